/*
 * A dialog that lists the device templates of the templates folder, lets the user filter them and
 * set where the devices go, then places them into its copies of the given tables. FormShow, run by
 * each exec, rebuilds m_templates and the list model together, so an item's Template_Role value is
 * an index into m_templates. OK parses the port and calls addDevices. Only on success does it
 * store the addition and close the dialog. report turns that stored addition into the message for
 * the user.
 */
#include "gui/access/tf_add_device.h"

#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"

#include "core/shell/app_state.h"
#include "core/shell/decimal.h"
#include "core/shell/integer_parse.h"
#include "core/shell/text_catalogue.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int Caption = 1798, Subtitle = 1799, Search = 1800, Prefix = 1801, Devices = 1802, Step_Unit = 1803,
              Step_Ip = 1804;
constexpr int Slave_Ip = 486, Port = 487, Slave_Id = 488, Ok_Text = 479, Cancel_Text = 480;
constexpr int Port_Refused = 512;  // "!! [Modbus Read] Port must be between 0 and 65535"
constexpr int Template_Role = Qt::UserRole + 1;  // index into m_templates; -1 for a file that cannot be read
// The error text of a template file that could not be read, shown in place of a description.
constexpr int Problem_Role = Qt::UserRole + 2;

} // namespace

TFAddDevice::TFAddDevice(const AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_requests(blankRequestTables()),
      m_objects(blankObjectTables(false)), m_header(new HeaderPanel(this)), m_model(new QStandardItemModel(this)),
      m_filter(new QSortFilterProxyModel(this)), E_Search(new QLineEdit(this)), LV_Templates(new QListView(this)),
      L_Description(new QLabel(this)), L_IP(new QLabel(this)), L_Port(new QLabel(this)), L_Unit(new QLabel(this)),
      L_Prefix(new QLabel(this)), L_Count(new QLabel(this)), E_IP(new QLineEdit(this)), E_Port(new QLineEdit(this)),
      E_Unit(new QSpinBox(this)), E_Prefix(new QLineEdit(this)), E_Count(new QSpinBox(this)), CB_Step(new QComboBox(this)),
      Btn_OK(new QPushButton(this)), Btn_Cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFAddDevice"));
    applyCommonLook(this);
    // Object names of the editable widgets and the list; the labels and the header get none here.
    const std::pair<QWidget *, const char *> names[] = {
        {E_Search, "E_Search"}, {LV_Templates, "LV_Templates"}, {L_Description, "L_Description"}, {E_IP, "E_IP"},
        {E_Port, "E_Port"}, {E_Unit, "E_Unit"}, {E_Prefix, "E_Prefix"}, {E_Count, "E_Count"}, {CB_Step, "CB_Step"},
        {Btn_OK, "Btn_OK"}, {Btn_Cancel, "Btn_Cancel"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1StringView(name));

    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setFilterRole(Qt::ToolTipRole);  // name, maker and description
    LV_Templates->setModel(m_filter);
    LV_Templates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    L_Description->setWordWrap(true);
    L_Description->setMinimumHeight(48);
    L_Description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Five characters bound only the length; the 0 to 65535 range is checked on OK.
    E_Port->setMaxLength(5);
    E_Unit->setRange(0, 255);
    E_Unit->setValue(1);
    E_Count->setRange(1, Max_Device_Count);
    // Two blank items whose texts Set_Lang fills: index 0 steps the unit id between copies, index
    // 1 steps the IP address (see Btn_OKClick).
    CB_Step->addItems({QString(), QString()});

    auto *form = new QFormLayout;
    form->addRow(L_IP, E_IP);
    form->addRow(L_Port, E_Port);
    form->addRow(L_Unit, E_Unit);
    form->addRow(L_Prefix, E_Prefix);
    auto *count = new QHBoxLayout;
    count->addWidget(E_Count);
    count->addWidget(CB_Step, 1);
    form->addRow(L_Count, count);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto *body = new QVBoxLayout;
    body->addWidget(E_Search);
    body->addWidget(LV_Templates, 1);
    body->addWidget(L_Description);
    body->addLayout(form);
    body->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_header);
    outer->addLayout(body);
    body->setContentsMargins(8, 8, 8, 8);
    resize(480, 520);

    // A plain substring, not a pattern: characters such as '*' in the search are matched
    // literally.
    connect(E_Search, &QLineEdit::textChanged, m_filter, &QSortFilterProxyModel::setFilterFixedString);
    // The selection model exists only after the setModel call above, so this connection must come
    // after it.
    connect(LV_Templates->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showDescription(); });
    connect(Btn_OK, &QPushButton::clicked, this, &TFAddDevice::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFAddDevice::Set_Lang()
{
    setWindowTitle(m_catalogue[Caption]);
    m_header->setDescription(m_catalogue[Subtitle]);
    E_Search->setPlaceholderText(m_catalogue[Search]);
    L_IP->setText(m_catalogue[Slave_Ip]);
    L_Port->setText(m_catalogue[Port]);
    L_Unit->setText(m_catalogue[Slave_Id]);
    L_Prefix->setText(m_catalogue[Prefix]);
    L_Count->setText(m_catalogue[Devices]);
    CB_Step->setItemText(0, m_catalogue[Step_Unit]);
    CB_Step->setItemText(1, m_catalogue[Step_Ip]);
    Btn_OK->setText(m_catalogue[Ok_Text]);
    Btn_Cancel->setText(m_catalogue[Cancel_Text]);
}

void TFAddDevice::setTables(const AccessTables &requests, const AccessTables &objects)
{
    // Kept as copies, which each later OK takes as the starting point of its addition.
    m_requests = requests;
    m_objects = objects;
}

void TFAddDevice::FormShow()
{
    // Cleared so that a dialog closed with Cancel reports nothing and addition() is empty.
    m_addition.reset();
    setResult(QDialog::Rejected);
    m_templates.clear();
    m_model->clear();
    for (const TemplateFile &file : listDeviceTemplates(m_state.dirTemplates)) {
        auto *item = new QStandardItem;
        if (file.deviceTemplate) {
            const DeviceTemplate &t = *file.deviceTemplate;
            item->setText(t.maker.isEmpty() ? t.name : QStringLiteral("%1 — %2").arg(t.name, t.maker));
            item->setToolTip(t.name + u'\n' + t.maker + u'\n' + t.description);
            // Taken before the append, this is the template's position in m_templates: the third
            // readable file gets 2.
            item->setData(int(m_templates.size()), Template_Role);
            m_templates.append(t);
        } else {
            // An unreadable file is still listed, by its file name and greyed, so the user can see
            // why it cannot be used.
            item->setText(QFileInfo(file.path).fileName());
            item->setToolTip(item->text());
            item->setData(-1, Template_Role);
            item->setData(file.deviceTemplate.error().text(m_catalogue), Problem_Role);
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        m_model->appendRow(item);
    }
    // The search text is kept from the last use, so this picks the first row still shown; with
    // none shown, nothing is current and the description is blank.
    if (m_filter->rowCount() > 0)
        LV_Templates->setCurrentIndex(m_filter->index(0, 0));
    showDescription();
}

int TFAddDevice::exec()
{
    // Each showing rereads the templates folder before the modal loop starts.
    FormShow();
    return QDialog::exec();
}

const DeviceTemplate *TFAddDevice::chosenTemplate() const
{
    // With no current item, data() is invalid and toInt() gives 0, so the isValid test is what
    // keeps an empty selection from picking the first template.
    const int index = LV_Templates->currentIndex().data(Template_Role).toInt();
    return LV_Templates->currentIndex().isValid() && index >= 0 ? &m_templates[index] : nullptr;
}

void TFAddDevice::showDescription()
{
    const QModelIndex current = LV_Templates->currentIndex();
    if (const DeviceTemplate *t = chosenTemplate())
        L_Description->setText(t->description);
    else
        L_Description->setText(current.isValid() ? current.data(Problem_Role).toString() : QString());
}

void TFAddDevice::Btn_OKClick()
{
    const DeviceTemplate *t = chosenTemplate();
    // Nothing happens when no template is chosen or when the chosen file could not be read.
    if (!t)
        return;
    DevicePlacement placement;
    placement.ip = E_IP->text().trimmed();
    // A blank port leaves placement.port unset; '502' is taken, while '70000' or '-1' gives the
    // port error and keeps the dialog open.
    if (!E_Port->text().trimmed().isEmpty()) {
        const std::optional<int> port = parseInteger(E_Port->text().trimmed());
        if (!port || *port < 0 || *port > 65535) {
            m_dialogs.error(this, m_catalogue[Port_Refused]);
            return;
        }
        placement.port = port;
    }
    placement.unitId = E_Unit->value();
    placement.prefix = E_Prefix->text();
    placement.count = E_Count->value();
    placement.step = CB_Step->currentIndex() == 1 ? CopyStep::IpAddress : CopyStep::UnitId;
    // On failure the error is shown and the dialog stays open with its fields as typed.
    Result<DeviceAddition> added = addDevices(m_requests, m_objects, *t, placement, Decimal_Separator());
    if (!added) {
        m_dialogs.error(this, added.error().text(m_catalogue));
        return;
    }
    m_addition = std::move(*added);
    m_addedTemplate = t->name;
    accept();
}

QString TFAddDevice::report() const
{
    // Empty until an OK succeeds; after that, the addition's report followed by each name warning
    // on its own line.
    if (!m_addition)
        return QString();
    QString text = additionReport(*m_addition, m_addedTemplate).text(m_catalogue);
    for (const NameWarning &w : m_addition->nameWarnings)
        text += u'\n' + w.message.text(m_catalogue);
    return text;
}
