/*
 * Edits the general parameters file in a form with fixed pixel positions. The form holds four
 * foldable groups (BACnet type, BACnet, BACnet serial, Modbus TCP master) stacked in a vertical
 * scroll area, with OK and Cancel below it. The constructor builds every control, records each
 * caption's catalogue entry in m_captions for Set_Lang, and connects every edit, list and check to
 * the change flag. exec loads the file through FormShow first. OK collects the values, runs
 * Controllo_Dati, and writes the file only when that passes; otherwise it focuses the field of the
 * first failing entry. RePosition_Objects restacks the groups after a fold, a type change, a load
 * and a show.
 */
#include "gui/communication/tf_par_gen.h"

#include "gui/shell/octet_edit.h"

#include "core/communication/par_gen_file.h"
#include "core/communication/par_gen_validation.h"
#include "core/shell/app_state.h"
#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"
#include "core/shell/text_catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int Exit_Without_Saving = 267;  // "Do you want to exit without saving changes?"

// The fixed layout, in pixels of the client area.
constexpr int Client_Width = 312;
// The header panel is a child of m_groups at 0,0, so it scrolls with the groups. The first group
// starts 2 pixels below it.
constexpr int Header_Height = 68;
constexpr int Type_Group_Top = 70;
constexpr int Type_Group_Height = 58;
constexpr int Group_Left = 8;
constexpr int Group_Width = 296;
constexpr int Group_Gap = 6;
constexpr int Collapsed_Height = 26;    // only the caption strip
constexpr int Group_Bottom_Margin = 15;  // below a group's last control
constexpr int Buttons_Gap = 13;
constexpr int Buttons_Bottom = 41;      // from the buttons' top to the client bottom
constexpr int Edit_Height = 21;
constexpr int Label_Height = 16;
constexpr int Check_Height = 17;
constexpr int List_Width = 192;
constexpr int Number_Width = 126;
constexpr int Name_Width = 258;
constexpr int Octet_Width = 60;
// The octets stand 66 pixels apart and are 60 wide. That leaves a 6-pixel gap, which addOctetRow
// fills with a dot label.
constexpr std::array<int, 4> Octet_Lefts{16, 82, 148, 214};

// The device names' edit limits: what the device takes.
constexpr int Device_Name_Limit = 32;
constexpr int Serial_Device_Name_Limit = 31;

// Bottom edge in the parent's coordinates. Group heights are taken from the bottom of a group's
// last control.
int bottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

// As wide as its text, in whatever language: see fitCaptions.
QLabel *makeLabel(QWidget *parent, const QString &name, int x, int y)
{
    return placeControl<QLabel>(parent, name, QRect(x, y, 0, Label_Height));
}

QLineEdit *makeEdit(QWidget *parent, const QString &name, int x, int y, int width)
{
    return placeControl<QLineEdit>(parent, name, QRect(x, y, width, Edit_Height));
}

QCheckBox *makeCheck(QWidget *parent, const QString &name, int x, int y)
{
    return placeControl<QCheckBox>(parent, name, QRect(x, y, Name_Width, Check_Height));
}

template <std::size_t N>
QComboBox *makeList(QWidget *parent, const QString &name, int x, int y, const std::array<const char *, N> &items)
{
    // Items are added in array order, so a list index is a position in that array. showValues and
    // values exchange exactly these indices with ParGen.
    auto *list = placeControl<QComboBox>(parent, name, QRect(x, y, List_Width, Edit_Height));
    for (const char *item : items)
        list->addItem(QString::fromLatin1(item));
    return list;
}

// A longer text from a hand-edited file is kept whole; only typing is limited.
void setLimitedText(QLineEdit *edit, const QString &text, int limit)
{
    // QLineEdit cuts any text beyond maxLength, so the bound is raised first. Example: with limit
    // 32 and a 40-character name in the file, maxLength becomes 40 and all 40 characters stay.
    edit->setMaxLength(std::max(limit, int(text.size())));
    edit->setText(text);
}

// The edit takes at most limit characters by typing. A longer text from the
// file may only shrink: each edit lowers the bound to what is left, never
// below the limit, so typing never lengthens a name beyond it.
void limitTyping(QLineEdit *edit, int limit)
{
    edit->setMaxLength(limit);
    // textEdited fires only for user edits, not for setText. Example with limit 31 and a
    // 40-character name from the file: deleting 2 characters sets the bound to 38, and deleting
    // down to 30 sets it back to 31.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString &text) {
        edit->setMaxLength(std::max(limit, int(text.size())));
    });
}

template <typename Row>
void showOctets(const Row &edits, const ParGen::Octets &octets)
{
    // Edit i shows octet i, so the order of the edits is the order of the octets.
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(octets[i]);
}

template <typename Row>
ParGen::Octets octetsOf(const Row &edits)
{
    ParGen::Octets octets;
    for (std::size_t i = 0; i < edits.size(); ++i)
        octets[i] = edits[i]->text();
    return octets;
}

} // namespace

// m_groups has no parent until setWidget hands it to the scroll area, which then owns it. The
// header is a child of m_groups.
TFParGen::TFParGen(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_screenFit(new ScreenFit(this)),
      m_scroll(new QScrollArea(this)), m_groups(new QWidget), m_header(new HeaderPanel(m_groups))
{
    setObjectName(QStringLiteral("FParGen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    m_scroll->setObjectName(QStringLiteral("SB_Groups"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_groups->setObjectName(QStringLiteral("P_Groups"));
    m_scroll->setWidget(m_groups);
    m_header->setGeometry(0, 0, Client_Width, Header_Height);

    createTypeGroup();
    createBacnetGroup();
    createSerialGroup();
    createModbusGroup();
    createButtons();

    // Default choices for a form not yet loaded. They are set before watchChanges connects the
    // lists, so they neither mark a change nor trigger a reposition.
    CB_BACnet_Type->setCurrentIndex(Bacnet_Type_Ip);
    CB_BACnet_Ser_Baud->setCurrentIndex(5);
    // A QComboBox by default takes focus from the wheel. With StrongFocus it only takes focus by
    // click or Tab, which lets eventFilter tell a focused list from one the pointer merely passes.
    for (QComboBox *list : m_groups->findChildren<QComboBox *>()) {
        list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(this);
    }
    // Every box stays hidden until RePosition_Objects places and shows the boxes the current mode
    // uses. The serial box stays hidden in IP mode.
    for (Fold *fold : {&m_typeFold, &m_bacnetFold, &m_serialFold, &m_modbusFold})
        fold->box->hide();
    // Must follow the creation of all controls, because watchChanges finds them with findChildren.
    watchChanges();
    RePosition_Objects();
    Set_Lang();
}

// The lambdas capture fold by reference. This holds because every Fold is a member of the dialog
// and lives as long as it. The box starts at top 0 until RePosition_Objects gives it its place.
TFParGen::Fold &TFParGen::addFold(Fold &fold, const char *name)
{
    const QString groupName = QString::fromLatin1(name);
    fold.box = new QGroupBox(m_groups);
    fold.box->setObjectName(groupName);
    fold.box->setGeometry(Group_Left, 0, Group_Width, Collapsed_Height);

    fold.collapse = new QToolButton(fold.box);
    fold.collapse->setObjectName(QStringLiteral("Btn_%1_Collapse").arg(groupName));
    fold.collapse->setArrowType(Qt::UpArrow);
    fold.expand = new QToolButton(fold.box);
    fold.expand->setObjectName(QStringLiteral("Btn_%1_Expande").arg(groupName));
    fold.expand->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {fold.collapse, fold.expand}) {
        // Both arrows share one spot at the right of the caption strip; only one of them is
        // visible at a time.
        button->setGeometry(280, 10, 11, 11);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    // Set_Lang gives tool buttons their entry as a tooltip rather than as text.
    m_captions << Caption{fold.collapse, 204} << Caption{fold.expand, 205};

    // Every group starts expanded.
    fold.expanded = true;
    fold.expand->hide();
    connect(fold.collapse, &QToolButton::clicked, this, [this, &fold] { setFoldExpanded(fold, false); });
    connect(fold.expand, &QToolButton::clicked, this, [this, &fold] { setFoldExpanded(fold, true); });
    return fold;
}

TFParGen::OctetRow TFParGen::addOctetRow(QWidget *group, const QString &namePrefix, int top)
{
    OctetRow row{};
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Each edit is named by the prefix and a number from 1 to 4. The dot label takes the
        // prefix without its first two characters. Example: for prefix "E_IP" and i = 1, gap = 82
        // − 16 − 60 = 6, so the label "L_IP_Dot1" sits at x 76 and is 6 wide.
        row[i] = new OctetEdit(group);
        row[i]->setObjectName(namePrefix + QString::number(i + 1));
        row[i]->setGeometry(Octet_Lefts[i], top, Octet_Width, Edit_Height);
        if (i > 0) {
            // The point fills the gap between two octets.
            const int gap = Octet_Lefts[i] - Octet_Lefts[i - 1] - Octet_Width;
            auto *dot = placeControl<QLabel>(group, QStringLiteral("L_%1_Dot%2").arg(namePrefix.mid(2)).arg(i),
                                             QRect(Octet_Lefts[i] - gap, top, gap, Edit_Height));
            dot->setAlignment(Qt::AlignCenter);
            dot->setText(QStringLiteral("."));
        }
    }
    return row;
}

void TFParGen::createTypeGroup()
{
    QGroupBox *g = addFold(m_typeFold, "GB_BACnet_Type").box;
    m_captions << Caption{g, 140};
    QLabel *label = makeLabel(g, QStringLiteral("L_BACnet_Type_Type"), 16, 24);
    m_captions << Caption{label, 141};
    CB_BACnet_Type = makeList(g, QStringLiteral("CB_BACnet_Type"), 82, 21, bacnetTypeItems());
    // firstRow lists the widgets that setFoldExpanded hides when the group collapses and shows
    // again when it expands.
    m_typeFold.firstRow = {label, CB_BACnet_Type};
}

void TFParGen::createBacnetGroup()
{
    // Its caption follows the mode: see RePosition_Objects.
    QGroupBox *g = addFold(m_bacnetFold, "GB_BACnet").box;
    QLabel *ipLabel = makeLabel(g, QStringLiteral("L_BACnet_IP"), 16, 24);
    m_captions << Caption{ipLabel, 129};
    E_IP = addOctetRow(g, QStringLiteral("E_IP"), 43);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnet_SM"), 16, 79), 130};
    E_SM = addOctetRow(g, QStringLiteral("E_SM"), 98);
    CB_EN_GAT = makeCheck(g, QStringLiteral("CB_EN_GAT"), 16, 134);
    m_captions << Caption{CB_EN_GAT, 131};
    E_GAT = addOctetRow(g, QStringLiteral("E_GAT"), 154);
    chainOctets({E_IP[0], E_IP[1], E_IP[2], E_IP[3], E_SM[0], E_SM[1], E_SM[2], E_SM[3], E_GAT[0], E_GAT[1],
                 E_GAT[2], E_GAT[3]});

    L_BACnet_Port = makeLabel(g, QStringLiteral("L_BACnet_Port"), 16, 191);
    E_PORT = makeEdit(g, QStringLiteral("E_PORT"), 82, 188, List_Width);
    L_BACnet_Dev_Name = makeLabel(g, QStringLiteral("L_BACnet_Dev_Name"), 16, 223);
    E_BACnet_Name_Station = makeEdit(g, QStringLiteral("E_BACnet_Name_Station"), 16, 242, Name_Width);
    // The BACnet/IP station name may be typed up to 32 characters. The MS/TP name below allows 31.
    limitTyping(E_BACnet_Name_Station, Device_Name_Limit);
    L_BACnet_Dev_Ident = makeLabel(g, QStringLiteral("L_BACnet_Dev_Ident"), 16, 279);
    E_BACnet_Dev_Ide = makeEdit(g, QStringLiteral("E_BACnet_Dev_Ide"), 148, 276, Number_Width);
    CB_BACnet_IP_Desc_Limit = makeCheck(g, QStringLiteral("CB_BACnet_IP_Desc_Limit"), 16, 313);
    CB_BACnet_IP_EN_BBMD = makeCheck(g, QStringLiteral("CB_BACnet_IP_EN_BBMD"), 16, 347);
    CB_BACnet_IP_EN_FDR = makeCheck(g, QStringLiteral("CB_BACnet_IP_EN_FDR"), 16, 381);
    m_captions << Caption{L_BACnet_Port, 132} << Caption{L_BACnet_Dev_Name, 133} << Caption{L_BACnet_Dev_Ident, 134}
               << Caption{CB_BACnet_IP_Desc_Limit, 1152} << Caption{CB_BACnet_IP_EN_BBMD, 1920}
               << Caption{CB_BACnet_IP_EN_FDR, 1921};
    // Only the address label folds with the box; the octet edits below it are simply cut off by
    // the collapsed height.
    m_bacnetFold.firstRow = {ipLabel};
}

void TFParGen::createSerialGroup()
{
    QGroupBox *g = addFold(m_serialFold, "GB_BACnet_Serial").box;
    m_captions << Caption{g, 135};
    QLabel *baudLabel = makeLabel(g, QStringLiteral("L_BACnet_Serial_Baud"), 16, 24);
    CB_BACnet_Ser_Baud = makeList(g, QStringLiteral("CB_BACnet_Ser_Baud"), 82, 21, baudrateItems());
    m_serialFold.firstRow = {baudLabel, CB_BACnet_Ser_Baud};
    m_captions << Caption{baudLabel, 136};
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnet_Serial_Parity"), 16, 58), 137};
    CB_BACnet_Ser_Parity = makeList(g, QStringLiteral("CB_BACnet_Ser_Parity"), 82, 55, parityItems());
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnet_Serial_Dev_Name"), 16, 92), 139};
    E_BACnet_Ser_Name_Station = makeEdit(g, QStringLiteral("E_BACnet_Ser_Name_Station"), 16, 111, Name_Width);
    limitTyping(E_BACnet_Ser_Name_Station, Serial_Device_Name_Limit);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnet_Serial_MAC_Add"), 16, 148), 138};
    E_BACnet_Ser_ID = makeEdit(g, QStringLiteral("E_BACnet_Ser_ID"), 148, 145, Number_Width);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnetSer_MaxMaster"), 16, 182), 1051};
    E_BACnet_Ser_MaxMaster = makeEdit(g, QStringLiteral("E_BACnet_Ser_MaxMaster"), 148, 179, Number_Width);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnetSer_MaxInfoFrames"), 16, 216), 1052};
    E_BACnet_Ser_MaxInfoFrames = makeEdit(g, QStringLiteral("E_BACnet_Ser_MaxInfoFrames"), 148, 213, Number_Width);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnet_Ser_Dev_Ide"), 16, 250), 1049};
    E_BACnet_Ser_Dev_Ide = makeEdit(g, QStringLiteral("E_BACnet_Ser_Dev_Ide"), 148, 247, Number_Width);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_BACnet_Ser_Network"), 16, 284), 1055};
    E_BACnet_Ser_Network = makeEdit(g, QStringLiteral("E_BACnet_Ser_Network"), 148, 281, Number_Width);
    CB_BACnet_MSTP_Desc_Limit = makeCheck(g, QStringLiteral("CB_BACnet_MSTP_Desc_Limit"), 16, 318);
    m_captions << Caption{CB_BACnet_MSTP_Desc_Limit, 1153};
}

void TFParGen::createModbusGroup()
{
    QGroupBox *g = addFold(m_modbusFold, "GB_Modbus_TCP_Master").box;
    m_captions << Caption{g, 154};
    QLabel *ipLabel = makeLabel(g, QStringLiteral("L_Modbus_TCP_Master_IP"), 16, 24);
    m_captions << Caption{ipLabel, 1997};
    E_Modbus_IP = addOctetRow(g, QStringLiteral("E_Modbus_TCP_Master_IP"), 43);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_Modbus_TCP_Master_SM"), 16, 79), 1998};
    E_Modbus_SM = addOctetRow(g, QStringLiteral("E_Modbus_TCP_Master_SM"), 98);
    CB_Modbus_TCP_Master_GAT_En = makeCheck(g, QStringLiteral("CB_Modbus_TCP_Master_GAT_En"), 16, 134);
    m_captions << Caption{CB_Modbus_TCP_Master_GAT_En, 1999};
    E_Modbus_GAT = addOctetRow(g, QStringLiteral("E_Modbus_TCP_Master_GAT"), 154);
    chainOctets({E_Modbus_IP[0], E_Modbus_IP[1], E_Modbus_IP[2], E_Modbus_IP[3], E_Modbus_SM[0], E_Modbus_SM[1],
                 E_Modbus_SM[2], E_Modbus_SM[3], E_Modbus_GAT[0], E_Modbus_GAT[1], E_Modbus_GAT[2],
                 E_Modbus_GAT[3]});

    QLabel *timeoutLabel = makeLabel(g, QStringLiteral("L_Modbus_TCP_Master_TimeOut"), 16, 191);
    m_captions << Caption{timeoutLabel, 155};
    E_TO_Modbus_TCP_Master = makeEdit(g, QStringLiteral("E_TO_Modbus_TCP_Master"), 148, 188, Number_Width);
    m_captions << Caption{makeLabel(g, QStringLiteral("L_Modbus_TCP_Master_Cyclic_Delay"), 16, 225), 156};
    E_CD_Modbus_TCP_Master = makeEdit(g, QStringLiteral("E_CD_Modbus_TCP_Master"), 148, 222, Number_Width);
    // Collapsing this group also hides the timeout label and edit, along with the address label.
    m_modbusFold.firstRow = {ipLabel, timeoutLabel, E_TO_Modbus_TCP_Master};

    // The Modbus TCP port is not edited here; the hidden edit carries the
    // file's value back to the file.
    QLabel *portLabel = makeLabel(g, QStringLiteral("Label16"), 16, 259);
    portLabel->setText(QStringLiteral("Port"));
    portLabel->hide();
    E_Port_Modbus_TCP_Master = makeEdit(g, QStringLiteral("E_Port_Modbus_TCP_Master"), 85, 258, Number_Width);
    E_Port_Modbus_TCP_Master->hide();
}

void TFParGen::createButtons()
{
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_OK->setGeometry(74, 0, 112, 28);
    Btn_Cancel->setGeometry(192, 0, 112, 28);
    // Enter acts as OK: the form holds no control that needs the key itself.
    Btn_OK->setDefault(true);
    m_captions << Caption{Btn_OK, 125} << Caption{Btn_Cancel, 126};
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
}

void TFParGen::watchChanges()
{
    // findChildren searches the whole tree, so every group's edits, including the octets and the
    // hidden Modbus port edit, mark a change. textChanged also fires on setText, which is why
    // FormShow clears the flag after loading.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    for (QComboBox *list : findChildren<QComboBox *>())
        connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, &TFParGen::On_Change);
    // Connected after On_Change, so a type change both marks the form changed and restacks the
    // groups.
    connect(CB_BACnet_Type, &QComboBox::currentIndexChanged, this, &TFParGen::RePosition_Objects);
}

void TFParGen::On_Change()
{
    Is_Change = true;
}

void TFParGen::Set_Lang()
{
    setWindowTitle(m_catalogue[123]);
    m_header->setDescription(m_catalogue[124]);
    for (const Caption &c : m_captions) {
        const QString &text = m_catalogue[c.entry];
        // The order of the casts matters. A QToolButton is also a QAbstractButton, so it is tested
        // first to get a tooltip; check boxes and push buttons fall through to setText.
        if (auto *group = qobject_cast<QGroupBox *>(c.widget)) {
            group->setTitle(text);
        } else if (auto *tool = qobject_cast<QToolButton *>(c.widget)) {
            tool->setToolTip(text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(c.widget)) {
            button->setText(text);
        } else if (auto *label = qobject_cast<QLabel *>(c.widget)) {
            label->setText(text);
        }
    }
    // The BACnet group's caption depends on the mode: entry 128 in IP mode, 127 otherwise.
    // RePosition_Objects sets it again whenever the mode changes.
    m_bacnetFold.box->setTitle(m_catalogue[CB_BACnet_Type->currentIndex() == Bacnet_Type_Ip ? 128 : 127]);
    // The ranges the check holds the numbers to, where a user may not know them.
    const std::pair<QLineEdit *, int> ranges[] = {
        {E_PORT, 2572},
        {E_BACnet_Dev_Ide, 2573},
        {E_BACnet_Ser_Dev_Ide, 2573},
        {E_BACnet_Ser_ID, 2574},
        {E_BACnet_Ser_MaxMaster, 2575},
        {E_BACnet_Ser_MaxInfoFrames, 2576},
        {E_BACnet_Ser_Network, 2577},
        {E_TO_Modbus_TCP_Master, 2578},
        {E_CD_Modbus_TCP_Master, 2579},
    };
    for (const auto &[edit, entry] : ranges)
        edit->setToolTip(m_catalogue[entry]);
    // Runs after all texts are set, so the labels created with width 0 are sized for the current
    // language.
    fitCaptions(this);
}

void TFParGen::setFoldExpanded(Fold &fold, bool expanded)
{
    // The flag is stored before RePosition_Objects runs, because place reads it to choose between
    // the full height and the caption strip.
    fold.expanded = expanded;
    for (QWidget *w : fold.firstRow)
        w->setVisible(expanded);
    fold.collapse->setVisible(expanded);
    fold.expand->setVisible(!expanded);
    RePosition_Objects();
}

void TFParGen::RePosition_Objects()
{
    // Returns the bottom of the placed box; the next group starts Group_Gap below it.
    const auto place = [](const Fold &fold, int top, int expandedHeight) {
        fold.box->setGeometry(Group_Left, top, Group_Width, fold.expanded ? expandedHeight : Collapsed_Height);
        fold.box->show();
        return bottomOf(fold.box);
    };

    const bool ipMode = CB_BACnet_Type->currentIndex() == Bacnet_Type_Ip;
    // Worked example with all groups expanded in IP mode: type 70..128; BACnet top 134, height 381
    // + 17 + 15 = 413, bottom 547; Modbus top 553, height 222 + 21 + 15 = 258, bottom 811. The
    // groups are then 824 high and the wanted size is 312 × 865.
    const int typeBottom = place(m_typeFold, Type_Group_Top, Type_Group_Height);
    int bacnetTop = 0;
    int bacnetHeight = 0;
    if (ipMode) {
        m_serialFold.box->hide();
        bacnetTop = typeBottom + Group_Gap;
        bacnetHeight = bottomOf(CB_BACnet_IP_EN_FDR) + Group_Bottom_Margin;
    } else {
        // In MS/TP mode the serial group takes the place under the type group: height 318 + 17 +
        // 15 = 350, bottom 134 + 350 = 484, so the BACnet group starts at 490.
        const int serialBottom = place(m_serialFold, typeBottom + Group_Gap,
                                       bottomOf(CB_BACnet_MSTP_Desc_Limit) + Group_Bottom_Margin);
        bacnetTop = serialBottom + Group_Gap;
        // In MS/TP mode only the address, mask and gateway rows stay in view.
        bacnetHeight = bottomOf(E_GAT[0]) + Group_Bottom_Margin;
    }
    m_bacnetFold.box->setTitle(m_catalogue[ipMode ? 128 : 127]);
    // The BACnet/IP rows; hidden rather than only cut off, so the Tab key
    // never lands on a control that cannot be seen.
    for (QWidget *w : std::initializer_list<QWidget *>{L_BACnet_Port, E_PORT, L_BACnet_Dev_Name,
                                                       E_BACnet_Name_Station, L_BACnet_Dev_Ident, E_BACnet_Dev_Ide,
                                                       CB_BACnet_IP_Desc_Limit, CB_BACnet_IP_EN_BBMD,
                                                       CB_BACnet_IP_EN_FDR})
        w->setVisible(ipMode);
    const int bacnetBottom = place(m_bacnetFold, bacnetTop, bacnetHeight);
    const int modbusBottom =
        place(m_modbusFold, bacnetBottom + Group_Gap, bottomOf(E_CD_Modbus_TCP_Master) + Group_Bottom_Margin);

    const int groupsHeight = modbusBottom + Buttons_Gap;
    m_groups->resize(Client_Width, groupsHeight);
    QSize wanted(Client_Width, groupsHeight + Buttons_Bottom);
    // Where the screen is too low for the groups they scroll, with the scroll bar beside them.
    if (m_screenFit->fittedSize(wanted).height() < wanted.height())
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll->verticalScrollBar());
    m_screenFit->setWantedSize(wanted);
    placeScrollAndButtons();
}

void TFParGen::placeScrollAndButtons()
{
    // Works from the size the dialog actually got, which may be smaller than wanted. The scroll
    // area fills everything above the buttons.
    const int buttonsTop = height() - Buttons_Bottom;
    m_scroll->setGeometry(0, 0, width(), buttonsTop);
    for (QPushButton *button : {Btn_OK, Btn_Cancel})
        button->move(button->x(), buttonsTop);
}

void TFParGen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A resize by the user or by the window system keeps the buttons at the bottom and the scroll
    // area above them.
    placeScrollAndButtons();
}

void TFParGen::showValues(const ParGen &p)
{
    showOctets(E_IP, p.ip);
    showOctets(E_SM, p.mask);
    showOctets(E_GAT, p.gateway);
    CB_EN_GAT->setChecked(p.gatewayEnabled);
    E_PORT->setText(p.port);
    setLimitedText(E_BACnet_Name_Station, p.deviceName, Device_Name_Limit);
    E_BACnet_Dev_Ide->setText(p.deviceInstance);
    CB_BACnet_IP_Desc_Limit->setChecked(p.ipDescLimit);
    CB_BACnet_IP_EN_BBMD->setChecked(p.enableBbmd);
    CB_BACnet_IP_EN_FDR->setChecked(p.acceptFdr);
    // Changing the type emits currentIndexChanged, which restacks the groups. Setting the same
    // index emits nothing.
    CB_BACnet_Type->setCurrentIndex(p.bacnetType);

    CB_BACnet_Ser_Baud->setCurrentIndex(p.serBaudrate);
    CB_BACnet_Ser_Parity->setCurrentIndex(p.serParity);
    E_BACnet_Ser_ID->setText(p.serMac);
    setLimitedText(E_BACnet_Ser_Name_Station, p.serDeviceName, Serial_Device_Name_Limit);
    E_BACnet_Ser_MaxMaster->setText(p.serMaxMaster);
    E_BACnet_Ser_MaxInfoFrames->setText(p.serMaxInfoFrames);
    E_BACnet_Ser_Dev_Ide->setText(p.serDeviceInstance);
    E_BACnet_Ser_Network->setText(p.serNetwork);
    CB_BACnet_MSTP_Desc_Limit->setChecked(p.mstpDescLimit);

    showOctets(E_Modbus_IP, p.modbusIp);
    showOctets(E_Modbus_SM, p.modbusMask);
    showOctets(E_Modbus_GAT, p.modbusGateway);
    CB_Modbus_TCP_Master_GAT_En->setChecked(p.modbusGatewayEnabled);
    E_Port_Modbus_TCP_Master->setText(p.modbusPort);
    E_TO_Modbus_TCP_Master->setText(p.modbusTimeout);
    E_CD_Modbus_TCP_Master->setText(p.modbusCyclic);
}

ParGen TFParGen::values() const
{
    ParGen p;
    p.ip = octetsOf(E_IP);
    p.mask = octetsOf(E_SM);
    p.gateway = octetsOf(E_GAT);
    p.gatewayEnabled = CB_EN_GAT->isChecked();
    p.port = E_PORT->text();
    p.deviceName = E_BACnet_Name_Station->text();
    p.deviceInstance = E_BACnet_Dev_Ide->text();
    p.ipDescLimit = CB_BACnet_IP_Desc_Limit->isChecked();
    p.enableBbmd = CB_BACnet_IP_EN_BBMD->isChecked();
    p.acceptFdr = CB_BACnet_IP_EN_FDR->isChecked();
    p.bacnetType = CB_BACnet_Type->currentIndex();

    p.serBaudrate = CB_BACnet_Ser_Baud->currentIndex();
    p.serParity = CB_BACnet_Ser_Parity->currentIndex();
    p.serMac = E_BACnet_Ser_ID->text();
    p.serDeviceName = E_BACnet_Ser_Name_Station->text();
    p.serMaxMaster = E_BACnet_Ser_MaxMaster->text();
    p.serMaxInfoFrames = E_BACnet_Ser_MaxInfoFrames->text();
    p.serDeviceInstance = E_BACnet_Ser_Dev_Ide->text();
    p.serNetwork = E_BACnet_Ser_Network->text();
    p.mstpDescLimit = CB_BACnet_MSTP_Desc_Limit->isChecked();

    p.modbusIp = octetsOf(E_Modbus_IP);
    p.modbusMask = octetsOf(E_Modbus_SM);
    p.modbusGateway = octetsOf(E_Modbus_GAT);
    p.modbusGatewayEnabled = CB_Modbus_TCP_Master_GAT_En->isChecked();
    p.modbusPort = E_Port_Modbus_TCP_Master->text();
    p.modbusTimeout = E_TO_Modbus_TCP_Master->text();
    p.modbusCyclic = E_CD_Modbus_TCP_Master->text();
    return p;
}

bool TFParGen::FormShow()
{
    const Result<ParGen> read = readParGen(m_state.fileParGen);
    if (!read) {
        // The form is not shown yet, so the error goes to the parent window.
        m_dialogs.error(parentWidget(), read.error().text(m_catalogue));
        return false;
    }
    showValues(*read);
    // Needed even when the type index did not change, because then no signal restacks the groups.
    RePosition_Objects();
    // Loading raised change signals; they are not the user's changes.
    Is_Change = false;
    return true;
}

int TFParGen::exec()
{
    if (!FormShow()) {
        // Sets the result too, so result() reports Rejected even though the dialog never opened.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void TFParGen::Btn_OKClick()
{
    const ParGen current = values();
    if (const std::optional<CatalogueMessage> failure = Controllo_Dati(current)) {
        m_dialogs.error(this, failure->text(m_catalogue));
        // An empty entry list yields 0, which no table matches, so no field takes the focus.
        focusField(failure->entries().value(0));
        return;
    }
    // The file is written only after the check passes. A write error keeps the form open with the
    // values as typed.
    if (const Result<void> written = writeParGen(current, m_state.fileParGen); !written.ok()) {
        m_dialogs.error(this, written.error().text(m_catalogue));
        return;
    }
    accept();
}

QLineEdit *TFParGen::fieldOf(int entry) const
{
    // Each check has its own message; an octet row takes four in a row.
    const std::pair<int, const OctetRow *> octetRows[] = {
        {206, &E_IP}, {210, &E_SM}, {214, &E_GAT}, {2300, &E_Modbus_IP}, {2304, &E_Modbus_SM}, {2308, &E_Modbus_GAT},
    };
    for (const auto &[first, row] : octetRows) {
        if (entry >= first && entry < first + 4)
            return (*row)[std::size_t(entry - first)];
    }
    const std::pair<int, QLineEdit *> fields[] = {
        {218, E_PORT},
        {220, E_BACnet_Dev_Ide},
        {222, E_BACnet_Ser_ID},
        {1053, E_BACnet_Ser_MaxMaster},
        {1054, E_BACnet_Ser_MaxInfoFrames},
        {1050, E_BACnet_Ser_Dev_Ide},
        {1056, E_BACnet_Ser_Network},
        {245, E_TO_Modbus_TCP_Master},
        {246, E_CD_Modbus_TCP_Master},
    };
    for (const auto &[e, field] : fields) {
        if (e == entry)
            return field;
    }
    // An entry that has no edit of its own leaves the focus where it is.
    return nullptr;
}

void TFParGen::focusField(int entry)
{
    QLineEdit *field = fieldOf(entry);
    if (!field)
        return;
    // A collapsed group shows its field again first.
    for (Fold *fold : {&m_typeFold, &m_bacnetFold, &m_serialFold, &m_modbusFold}) {
        // Expanding a fold restacks the groups before the visibility check below.
        if (!fold->expanded && fold->box->isAncestorOf(field))
            setFoldExpanded(*fold, true);
    }
    // A field can still be hidden after that: the BACnet/IP rows are hidden in MS/TP mode, and
    // such a field is not focused.
    if (!field->isVisible())
        return;
    // Scrolls the groups until the field is in view, then selects its text so typing replaces it.
    m_scroll->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void TFParGen::Btn_CancelClick()
{
    // The question comes only after a change; any answer other than Yes keeps the form open.
    if (Is_Change && m_dialogs.question(this, m_catalogue[Exit_Without_Saving], Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    reject();
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolls the groups; a list the pointer passes over keeps its
    // value, which would otherwise change unnoticed. A list with the focus takes it.
    if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window's frame is known now: the screen may hold more, or less, of
    // the groups than the estimate said.
    if (!event->spontaneous())
        RePosition_Objects();
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves as Cancel does, asking first when something changed; the
    // close box alone leaves without a question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
