#include "gui/image/tf_boot_tcp.h"

#include "core/shell/catalogue_message.h"
#include "core/shell/integer_parse.h"

#include "core/image/update_job.h"
#include "core/shell/app_state.h"
#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/octet_edit.h"
#include "gui/shell/screen_fit.h"
#include "core/shell/product.h"
#include "core/shell/text_catalogue.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int Device_Not_Found = 72;  // "Device not found in network"

constexpr int Updater_Missing = 2569;  // "The updater Ethernet_Update is missing from the program folder "
constexpr int Updater_Missing_Then = 2570;  // ". Put it there and run the update again; the update job is written to "
constexpr int Firmware_Missing = 2571;  // "The MASTER folder lacks these firmware files the update job names: "
constexpr int Job_Written_Without_Updater = 1561;  // "The update job was written to %1; run the update again once the upd…"

// The fixed layout, in pixels of the client area.
constexpr int Client_Width = 350;
constexpr int Client_Height = 233;
constexpr int Header_Height = 60;
constexpr int Button_Panel_Height = 41;
constexpr int Left = 16;
constexpr int Indent = 20;
constexpr int Text_Width = Client_Width - 2 * Left;
constexpr int Label_Height = 16;
constexpr int Edit_Height = 21;
constexpr int Check_Height = 17;
constexpr int Button_Height = 25;
constexpr int Octet_Width = 60;
constexpr int Octet_Step = 80;

const QColor FoundColour(0, 128, 0);
const QColor NotFoundColour(255, 0, 0);

QLabel *makeLabel(QWidget *parent, const QString &name, QRect geometry)
{
    return placeControl<QLabel>(parent, name, geometry);
}

QPushButton *makeButton(QWidget *parent, const QString &name, QRect geometry)
{
    auto *button = placeControl<QPushButton>(parent, name, geometry);
    button->setAutoDefault(false);
    return button;
}

QCheckBox *makeCheck(QWidget *parent, const QString &name, QRect geometry)
{
    auto *box = placeControl<QCheckBox>(parent, name, geometry);
    box->setChecked(true);
    return box;
}

} // namespace

TFBootTCP::TFBootTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, Pinger &pinger,
                     QWidget *parent)
    : QDialog(parent),
      m_state(state),
      m_catalogue(catalogue),
      m_dialogs(dialogs),
      m_check(pinger),
      m_runner([](const QString &program) { return Start_Program(program, {}); }),
      m_header(new HeaderPanel(this)),
      P_Buttons(new QWidget(this))
{
    setObjectName(QStringLiteral("FBootTCP"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    setFixedSize(Client_Width, Client_Height);
    new ScreenFit(this);
    m_header->setGeometry(0, 0, Client_Width, Header_Height);
    P_Buttons->setObjectName(QStringLiteral("P_Buttons"));
    P_Buttons->setGeometry(0, Client_Height - Button_Panel_Height, Client_Width, Button_Panel_Height);

    // The address page.
    L_IP_Address = makeLabel(this, QStringLiteral("L_IP_Address"), {Left, 68, Text_Width, Label_Height});
    for (int i = 0; i < 4; ++i) {
        auto *edit = new OctetEdit(this);
        edit->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        edit->setGeometry(Left + i * Octet_Step, 88, Octet_Width, Edit_Height);
        connect(edit, &QLineEdit::textEdited, this, &TFBootTCP::forgetPing);
        E_IP[std::size_t(i)] = edit;
    }
    chainOctets({E_IP.begin(), E_IP.end()});
    for (int i = 0; i < 3; ++i) {
        QLabel *dot = makeLabel(this, QStringLiteral("L_Dot%1").arg(i + 1),
                                {Left + Octet_Width + i * Octet_Step, 88, Octet_Step - Octet_Width, Edit_Height});
        dot->setAlignment(Qt::AlignCenter);
        dot->setText(QStringLiteral("."));
        L_Dot[std::size_t(i)] = dot;
    }
    L_Ping = makeLabel(this, QStringLiteral("L_Ping"), {Left, 120, Text_Width, Label_Height});
    Btn_Ping = makeButton(this, QStringLiteral("Btn_Ping"), {Left, 140, 90, Button_Height});
    LPing = makeLabel(this, QStringLiteral("LPing"), {Left + 100, 144, Text_Width - 100, Label_Height});
    QFont bold = LPing->font();
    bold.setBold(true);
    LPing->setFont(bold);
    Btn_Cancel = makeButton(P_Buttons, QStringLiteral("Btn_Cancel"), {164, 8, 85, Button_Height});
    Btn_Next = makeButton(P_Buttons, QStringLiteral("Btn_Next"), {257, 8, 85, Button_Height});

    // The options page.
    L_Options = makeLabel(this, QStringLiteral("L_Options"), {Left, 68, Text_Width, Label_Height});
    CB_Firmware = makeCheck(this, QStringLiteral("CB_Firmware"), {Left, 90, Text_Width, Check_Height});
    CB_Read_Firm =
        makeCheck(this, QStringLiteral("CB_Read_Firm"), {Left + Indent, 110, Text_Width - Indent, Check_Height});
    CB_Conf = makeCheck(this, QStringLiteral("CB_Conf"), {Left, 134, Text_Width, Check_Height});
    CB_Read_Conf =
        makeCheck(this, QStringLiteral("CB_Read_Conf"), {Left + Indent, 154, Text_Width - Indent, Check_Height});
    Btn_Update = makeButton(P_Buttons, QStringLiteral("Btn_Update"), {112, 8, 230, Button_Height});

    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::Btn_PingClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::Btn_NextClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::Btn_UpdateClick);
    connect(&m_check, &PingCheck::finished, this, &TFBootTCP::onPingChecked);

    showAddressPage(true);
    Set_Lang();
}

void TFBootTCP::Set_Lang()
{
    setWindowTitle(m_catalogue[57]);
    m_header->setDescription(m_catalogue[57]);
    // The gateway's own code follows; the entry ends in a blank in English,
    // so one blank stands before the code whatever the language.
    QString ipCaption = m_catalogue[58];
    while (ipCaption.endsWith(u' '))
        ipCaption.chop(1);
    L_IP_Address->setText(ipCaption + u' ' + product::hardwareCode());
    L_Ping->setText(m_catalogue[59]);
    // While a check runs, Ping stops it.
    Btn_Ping->setText(m_catalogue[m_check.isRunning() ? 61 : 60]);
    Btn_Cancel->setText(m_catalogue[61]);
    Btn_Next->setText(m_catalogue[62]);
    L_Options->setText(m_catalogue[63]);
    CB_Firmware->setText(m_catalogue[64]);
    CB_Read_Firm->setText(m_catalogue[65]);
    CB_Conf->setText(m_catalogue[66]);
    CB_Read_Conf->setText(m_catalogue[67]);
    Btn_Update->setText(m_catalogue[68]);
    showPingResult(m_pingEntry);
    fitCaptions(this);
}

void TFBootTCP::FormShow()
{
    m_check.cancel();
    showAddressPage(true);
    if (const std::optional<Ipv4Octets> remembered = Valid_IP(m_state.settings.lastIpAddress)) {
        for (std::size_t i = 0; i < E_IP.size(); ++i)
            E_IP[i]->setText(remembered->texts[i]);
    }
    Set_Lang();
    Esegui_Ping = false;
    showPingResult(0);
    E_IP[0]->setFocus();
}

int TFBootTCP::exec()
{
    FormShow();
    return QDialog::exec();
}

QString TFBootTCP::ipAddressText() const
{
    QStringList octets;
    for (const OctetEdit *edit : E_IP)
        octets << edit->text();
    return octets.join(u'.');
}

UpdateChoices TFBootTCP::choices() const
{
    return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(), CB_Read_Conf->isChecked()};
}

void TFBootTCP::showAddressPage(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{L_IP_Address, L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        w->setVisible(shown);
    for (QWidget *w : E_IP)
        w->setVisible(shown);
    for (QWidget *w : L_Dot)
        w->setVisible(shown);
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf,
                                                       Btn_Update})
        w->setVisible(!shown);
}

void TFBootTCP::showPingResult(int entry)
{
    m_pingEntry = entry;
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText, entry == Waiting_For_Reply ? this->palette().color(QPalette::WindowText)
                                           : entry == 69              ? FoundColour
                                                                      : NotFoundColour);
    LPing->setPalette(palette);
    if (entry == Waiting_For_Reply)
        LPing->setText(m_catalogue[entry].arg(m_pingedAddress));  // "Waiting for the reply of %1…"
    else
        LPing->setText(entry ? m_catalogue[entry] : QString());
}

void TFBootTCP::Btn_PingClick()
{
    if (m_check.isRunning()) {
        // A silent device keeps the check going for ten seconds: the user may stop it.
        m_check.cancel();
        setChecking(false);
        showPingResult(0);
        return;
    }
    Esegui_Ping = false;
    // The check takes up to ten seconds; the window repaints meanwhile, says
    // what it waits for, and the address and Next wait for its result.
    m_pingedAddress = ipAddressText();
    setChecking(true);
    showPingResult(Waiting_For_Reply);
    m_check.start(m_pingedAddress);
}

void TFBootTCP::onPingChecked(const PingCheck::Result &result)
{
    setChecking(false);
    Esegui_Ping = result.outcome == PingCheck::Outcome::Found;
    switch (result.outcome) {
    case PingCheck::Outcome::Found:
        showPingResult(69);
        break;
    case PingCheck::Outcome::NotFound:
        showPingResult(70);
        break;
    case PingCheck::Outcome::InvalidAddress:
        showPingResult(71);
        focusInvalidOctet();
        break;
    case PingCheck::Outcome::Failed:
        // Not the address: the system would not send the echo. Say why.
        showPingResult(71);
        m_dialogs.error(this, result.error.text(m_catalogue));
        break;
    }
}

void TFBootTCP::focusInvalidOctet()
{
    // The cursor goes where the address needs correcting.
    for (QLineEdit *octet : E_IP) {
        const std::optional<int> value = parseInteger(octet->text().trimmed());
        if (!value || *value < 0 || *value > 255) {
            octet->setFocus(Qt::OtherFocusReason);
            octet->selectAll();
            return;
        }
    }
}

void TFBootTCP::setChecking(bool checking)
{
    for (QWidget *w : E_IP)
        w->setEnabled(!checking);
    Btn_Ping->setText(m_catalogue[checking ? 61 : 60]);
    Btn_Next->setEnabled(!checking);
}

void TFBootTCP::forgetPing()
{
    // The check proved the address it was run for, not the one now typed.
    Esegui_Ping = false;
    showPingResult(0);
}

void TFBootTCP::Btn_NextClick()
{
    if (!Esegui_Ping) {
        m_dialogs.error(this, m_catalogue[Device_Not_Found]);
        return;
    }
    showAddressPage(false);
    m_state.settings.lastIpAddress = ipAddressText();
}

void TFBootTCP::Btn_UpdateClick()
{
    if (m_updating)
        return;
    const UpdateJob job{ipAddressText(), m_bacnetType, choices(), m_state.dirMaster, m_state.pathProject};
    const QString jobPath = updateJobPath(m_state.dirProgram);
    // The bank files may have changed since the dialog opened (another
    // build): only a whole set of one build goes to the updater.
    if (const Result<void> failed = writeUpdateJob(job, jobPath); !failed.ok()) {
        m_dialogs.error(this, failed.error().text(m_catalogue));
        return;
    }
    // Said in words before trying: "No such file" would not tell the user
    // which program is missing, nor where it belongs.
    const QString updater = updaterPath(m_state.dirProgram);
    if (!QFileInfo(updater).isFile()) {
        CatalogueMessage message = CatalogueMessage::entry(Updater_Missing);
        message.append(QDir::toNativeSeparators(m_state.dirProgram)).appendEntry(Updater_Missing_Then);
        message.append(QDir::toNativeSeparators(jobPath) + u'.');
        if (const QStringList missing = missingFirmwareFiles(job); !missing.isEmpty())
            message.append(QStringLiteral("\n")).appendEntry(Firmware_Missing).append(missing.join(QStringLiteral(", ")));
        m_dialogs.error(this, message.text(m_catalogue));
        return;
    }
    // Up to 150 s: the window repaints but takes no input, and stays open.
    m_updating = true;
    setEnabled(false);
    const Result<ProgramRun> run = m_runner(updater);
    setEnabled(true);
    m_updating = false;
    if (!run) {
        // "The update job was written to %1; run the update again once the updater … is in the program folder."
        CatalogueMessage message = run.error().message;
        message.append(QStringLiteral("\n")).append(CatalogueMessage::filled(Job_Written_Without_Updater, QStringList{QDir::toNativeSeparators(jobPath)}));
        m_dialogs.error(this, message.text(m_catalogue));
    }
}

void TFBootTCP::reject()
{
    // The close box and Escape end here too; not while the updater runs.
    if (!m_updating)
        QDialog::reject();
}

void TFBootTCP::hideEvent(QHideEvent *event)
{
    // A check still under way when the dialog goes is abandoned.
    if (m_check.isRunning()) {
        m_check.cancel();
        setChecking(false);
        showPingResult(0);
    }
    QDialog::hideEvent(event);
}
