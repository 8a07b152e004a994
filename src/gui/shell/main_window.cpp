/*
 * Runs the program's main window: a fixed-size form of step buttons, each click routed through
 * Btn_Click to the dialog or action for its step. The dialogs share one project state, text
 * catalogue and Dialogs seam; each is created on first use as a child of the window and kept for
 * later runs, and a language change reaches only those already built. Set_Lang writes the captions
 * from the catalogue and then refits them. Data_Map and Compare_With loop between a list and the
 * table a picked row belongs to, and settings are written when the options end with OK and at
 * every close.
 */
#include "gui/shell/main_window.h"

#include "gui/shell/about_dialog.h"
#include "core/access/ede_export.h"
#include "core/access/project_tables.h"
#include "core/communication/par_gen_record.h"
#include "gui/access/data_map_window.h"
#include "gui/access/tf_add_device.h"
#include "core/access/template_placement.h"
#include "gui/access/tf_bacnet_eng_unit.h"
#include "gui/access/tf_bacnet_set_access.h"
#include "gui/access/tf_set_access_tcp.h"
#include "gui/communication/tf_par_gen.h"
#include "core/image/bank_images.h"
#include "core/image/bank_recovery.h"
#include "core/image/compare.h"
#include "core/image/pinger.h"
#include "gui/image/compare_window.h"
#include "gui/image/tf_boot_tcp.h"
#include "gui/shell/caption_fit.h"
#include "gui/shell/clickable_label.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/new_project_dialog.h"
#include "gui/shell/open_conf_dialog.h"
#include "gui/shell/screen_fit.h"
#include "gui/shell/style_glyphs.h"
#include "gui/shell/soft_options_dialog.h"
#include "core/shell/product.h"
#include "core/shell/project_files.h"
#include "core/shell/release_check.h"
#include "core/shell/step_routing.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// Catalogue entries of the window; a namespace of their own, as steps
// of the same names are member functions.
namespace entry {
constexpr int Begin = 0;  // "Begin"
constexpr int No_Configuration_Open = 9;  // "None Configuration Opened"
constexpr int Use_Step_One = 10;  // "Use Step1 to open or create new configuration"
constexpr int Opened_Configuration = 11;  // "Opened Configuration of the Converter :"
constexpr int Information = 12;  // "Information"
constexpr int Options = 13;  // "Options"
constexpr int Close_Configurator = 14;  // "Close Configurator"
constexpr int New_Configuration = 15;  // "New Configuration"
constexpr int Open_Configuration = 16;  // "Open Configuration"
constexpr int Update_Device = 17;  // "Update Device"
constexpr int Project_Not_Valid = 18;  // "Error! Project not Valid"
constexpr int New_Version_Available = 19;  // "New Version Available. Click Here for more Details"
constexpr int Set_Communication = 20;  // "Set Communication"
constexpr int File_Exists_Overwrite = 21;  // "The File already exists! Do you want to overwrite the file?"
constexpr int Set_Modbus_Access = 93;  // "Set Modbus Access"
constexpr int Set_Bacnet_Access = 94;  // "Set BACnet Access"
constexpr int Bacnet_Ede_File = 1277;  // "BACnet EDE File"
constexpr int Full_Ede_Layout = 1668;  // "Full EDE layout: 16 columns … and a state-texts file beside it"
constexpr int Ede_Written = 1727;  // "EDE file written: %1 (%2 objects)."
constexpr int Banks_Written = 1728;  // "Bank files written to %1: %2."
constexpr int Compare_With = 1766;  // "Compare with…"
constexpr int Recover_From_Bank_Files = 1767;  // "Recover from bank files…"
constexpr int Add_Device = 1798;  // "Add Device"
constexpr int Data_Map = 2580;  // "Data Map"
} // namespace entry

// The right column of step buttons starts at 258, that is 80 + 170 + 8, leaving an 8 pixel gap
// after the left one.
constexpr int Step_Button_Width = 170;
constexpr int Step_Button_Height = 36;
const QRect Notice_Line(208, 19, 300, 18);  // between the product code and the icon buttons

// Grey and bold by default; a pixel size asks instead for large grey type that is not bold, as the
// product code uses.
void greyBold(QLabel *label, int pixelSize = 0)
{
    QFont f = label->font();
    f.setBold(true);
    if (pixelSize > 0) {
        f.setBold(false);
        f.setPixelSize(pixelSize);
    }
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(p);
}

} // namespace

TFTessivoreFirmWare::TFTessivoreFirmWare(const QString &dirProgram, Dialogs &dialogs, const QString &webBaseUrl,
                                         QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_webBaseUrl(webBaseUrl)
{
    setObjectName(QStringLiteral("TFTessivoreFirmWare"));
    applyCommonLook(this);
    // The controls must exist before the state read by startUp is shown in them and before
    // Set_Lang writes their captions.
    placeControls();
    new ScreenFit(this);

    // Folders, settings and the remembered configuration come first: every
    // dialog created below reads them.
    m_state = startUp(dirProgram);
    // The checks run only once updateReleaseTimer finds both internet and update enabled in the
    // settings just read.
    m_releaseCheck = new ReleaseCheck(m_webBaseUrl, this);
    m_releaseTimer = new ReleaseCheckTimer(m_releaseCheck, this);
    connect(m_releaseTimer, &ReleaseCheckTimer::checked, this, &TFTessivoreFirmWare::showReleaseNotice);
    updateReleaseTimer();

    setWindowTitle(product::title());
    m_code->setText(product::code());
    m_desc->setText(product::description());
    // The catalogue is filled before any label text is chosen, and the Qt translations follow the
    // same saved language.
    Load_Language(m_catalogue, m_state.dirLanguage, m_state.settings.currentLanguage);
    m_qtTranslations.switchTo(m_state.settings.currentLanguage);
    if (m_state.hasProject())
        showConfigurationLabels();
    else
        showNoConfiguration();
    // Last, so that fitCaptions inside it also measures the configuration labels' texts set just
    // above.
    Set_Lang();

}

TFTessivoreFirmWare::~TFTessivoreFirmWare() = default;

// Each getter here builds its dialog on the first call with this window as parent, so Qt deletes
// it with the window and later calls reuse it with whatever it holds.
TFNew_Project *TFTessivoreFirmWare::newProjectDialog()
{
    if (!m_newProject)
        m_newProject = new TFNew_Project(m_state, m_catalogue, m_dialogs, this);
    return m_newProject;
}

TFOpenConf *TFTessivoreFirmWare::openConfDialog()
{
    if (!m_openConf) {
        m_openConf = new TFOpenConf(m_state, m_catalogue, this);
        // A recovery request is only recorded; Open_Project acts on it once the dialog has closed.
        connect(m_openConf, &TFOpenConf::recoverRequested, this, [this] { m_recoverAsked = true; });
    }
    return m_openConf;
}

TFAbout *TFTessivoreFirmWare::aboutDialog()
{
    if (!m_about)
        m_about = new TFAbout(m_dialogs, m_webBaseUrl, this);
    return m_about;
}

TFBootTCP *TFTessivoreFirmWare::updateDialog()
{
    if (!m_bootTcp) {
        // The pinger is built together with the boot dialog, which takes it by reference; both are
        // children of this window.
        m_pinger = new IcmpPinger(this);
        m_bootTcp = new TFBootTCP(m_state, m_catalogue, m_dialogs, *m_pinger, this);
    }
    return m_bootTcp;
}

TFParGen *TFTessivoreFirmWare::parGenDialog()
{
    if (!m_parGen)
        m_parGen = new TFParGen(m_state, m_catalogue, m_dialogs, this);
    return m_parGen;
}

TFBACnet_Eng_Unit *TFTessivoreFirmWare::unitPickerDialog()
{
    if (!m_unitPicker)
        m_unitPicker = new TFBACnet_Eng_Unit(m_catalogue, this);
    return m_unitPicker;
}

TFBACnetSetAccess *TFTessivoreFirmWare::bacnetAccessDialog()
{
    // The BACnet access dialog takes the unit picker, so the picker is built first when needed.
    if (!m_bacnetAccess)
        m_bacnetAccess = new TFBACnetSetAccess(m_state, m_catalogue, m_dialogs, *unitPickerDialog(), this);
    return m_bacnetAccess;
}

TFSetAccessTCP *TFTessivoreFirmWare::setAccessTcpDialog()
{
    if (!m_setAccessTcp)
        m_setAccessTcp = new TFSetAccessTCP(m_state, m_catalogue, m_dialogs, this);
    return m_setAccessTcp;
}

TFSoftOptions *TFTessivoreFirmWare::optionsDialog()
{
    if (!m_options) {
        m_options = new TFSoftOptions(m_state, m_catalogue, m_dialogs, m_webBaseUrl, this);
        connect(m_options, &TFSoftOptions::languageChanged, this, &TFTessivoreFirmWare::Change_Language);
    }
    return m_options;
}

TFDataMap *TFTessivoreFirmWare::dataMapDialog()
{
    if (!m_dataMap) {
        m_dataMap = new TFDataMap(m_state, m_catalogue, m_dialogs, this);
        // Picking a row ends the map's exec as accepted; Data_Map then finds m_rowFromMap set and
        // opens that row.
        connect(m_dataMap, &TFDataMap::rowRequested, this, [this](GridId grid, GridRow row) {
            m_rowFromMap = TableRow{grid, row};
            m_dataMap->accept();
        });
    }
    return m_dataMap;
}

TFCompare *TFTessivoreFirmWare::compareDialog()
{
    if (!m_compare) {
        m_compare = new TFCompare(m_catalogue, this);
        // As for the data map: the row is kept and the list closed, so Compare_With can open it.
        connect(m_compare, &TFCompare::rowRequested, this, [this](GridId grid, GridRow row) {
            m_rowFromCompare = TableRow{grid, row};
            m_compare->accept();
        });
    }
    return m_compare;
}

QString TFTessivoreFirmWare::statusText() const
{
    return m_status->text();
}

// Buttons are registered under their objectName, the key Set_Lang finds them by; the click handler
// carries the button itself so Btn_Click can clear its hover state afterwards.
QPushButton *TFTessivoreFirmWare::addButton(const char *name, Step step, int x, int y, int w, int h)
{
    auto *b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, [this, b, step] { Btn_Click(b, step); });
    m_buttons[b->objectName()] = b;
    return b;
}

void TFTessivoreFirmWare::placeControls()
{
    m_code = placeControl<QLabel>(this, QStringLiteral("L_SW_Code"), QRect(16, 8, 180, 34));
    greyBold(m_code, 32);
    m_desc = placeControl<QLabel>(this, QStringLiteral("L_SW_Desc"), QRect(16, 42, 480, 16));
    greyBold(m_desc);

    QPushButton *info = addButton("Btn_Info", Step::About, 516, 8, 50, 50);
    info->setIcon(styleGlyph(style(), QStyle::SP_MessageBoxInformation));
    QPushButton *options = addButton("Btn_Opz", Step::Options, 574, 8, 50, 50);
    options->setIcon(styleGlyph(style(), QStyle::SP_FileDialogDetailedView));
    QPushButton *close = addButton("Btn_Close", Step::Close, 632, 8, 50, 50);
    close->setIcon(styleGlyph(style(), QStyle::SP_DialogCloseButton));
    for (QPushButton *b : {info, options, close})
        b->setIconSize(QSize(32, 32));

    // Hidden until a release check reports a newer release.
    m_updateNotice = placeControl<QLabel>(this, QStringLiteral("LL_Update"), Notice_Line);
    m_updateNotice->setTextFormat(Qt::RichText);
    m_updateNotice->hide();
    // The notice is rich text holding a link; following it goes through the Dialogs seam, as the
    // product page label below does.
    connect(m_updateNotice, &QLabel::linkActivated, this, [this](const QString &url) { m_dialogs.openUrl(url); });

    m_begin = placeControl<QLabel>(this, QStringLiteral("L_Begin"), QRect(16, 84, 60, 16));
    QFont bold = m_begin->font();
    bold.setBold(true);
    m_begin->setFont(bold);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Shape2"));
    frame->setFrameShape(QFrame::Box);
    // The box around the two configuration lines, which sit at 75 and 88, 13 pixels high each.
    frame->setGeometry(80, 70, 348, 36);
    m_nameConf = placeControl<QLabel>(this, QStringLiteral("L_Name_Conf"), QRect(87, 75, 336, 13));
    m_nameConfL2 = placeControl<QLabel>(this, QStringLiteral("L_Name_Conf_L2"), QRect(87, 88, 336, 13));
    m_nameConfL2->setFont(bold);

    // Five rows 44 pixels apart: a 36 pixel button and 8 pixels of gap.
    const int rows[5] = {112, 156, 200, 244, 288};
    for (int i = 0; i < 5; ++i) {
        m_steps[i] = new QLabel(this);
        m_steps[i]->setObjectName(QStringLiteral("L_Step_%1").arg(i + 1));
        m_steps[i]->setGeometry(16, rows[i] + 16, 62, 16);
        m_steps[i]->setFont(bold);
    }
    // Step buttons: flat, glyph and left-aligned caption, yellow when the mouse is over them.
    const struct {
        const char *name;
        Step step;
        int x, y;
        QStyle::StandardPixmap glyph;
    } stepButtons[] = {
        {"Btn_New", Step::NewConfiguration, 80, 112, QStyle::SP_FileIcon},
        {"Btn_Open", Step::OpenConfiguration, 258, 112, QStyle::SP_DirOpenIcon},
        {"Btn_Prm_Gen", Step::SetCommunication, 80, 156, QStyle::SP_DriveNetIcon},
        {"Btn_AddDevice", Step::AddDevice, 258, 156, QStyle::SP_FileDialogNewFolder},
        {"Btn_ModTCPM_SetAccess", Step::SetModbusAccess, 80, 200, QStyle::SP_FileDialogListView},
        {"Btn_ModTCPM_BACnet_SetAccess", Step::SetBacnetAccess, 258, 200, QStyle::SP_FileDialogListView},
        {"Btn_BACnet_EDE_File", Step::EdeFile, 80, 244, QStyle::SP_DialogSaveButton},
        {"Btn_Data_Map", Step::DataMap, 258, 244, QStyle::SP_FileDialogContentsView},
        {"Btn_CreateBin", Step::UpdateDevice, 80, 288, QStyle::SP_ArrowUp},
        {"Btn_Compare", Step::Compare, 258, 288, QStyle::SP_FileDialogDetailedView},
    };
    for (const auto &s : stepButtons) {
        QPushButton *b = addButton(s.name, s.step, s.x, s.y, Step_Button_Width, Step_Button_Height);
        b->setIcon(styleGlyph(style(), s.glyph));
        b->setIconSize(QSize(20, 20));
        b->setStyleSheet(QStringLiteral(
            "QPushButton { text-align: left; padding-left: 8px; padding-right: 8px; border: 1px solid #cfcab4;"
            " border-radius: 3px; background: #fffef7; }"
            "QPushButton:hover { background: #fff2a8; border-color: #d9b800; }"
            "QPushButton:focus { border-color: #5aa9e6; }"
            "QPushButton:pressed { background: #b9e1fa; }"));
    }

    auto *web = new ClickableLabel(this);
    web->setObjectName(QStringLiteral("L_Trevalon"));
    web->setText(product::webLabel());
    web->setFont(bold);
    // adjustSize gives the label its text's width; it is then placed by hand at x 565, level with
    // the last step label.
    web->adjustSize();
    web->move(565, rows[4] + 16);
    greyBold(web);
    connect(web, &ClickableLabel::clicked, this,
            [this] { m_dialogs.openUrl(product::productPageUrl(m_webBaseUrl)); });
    m_web = web;

    // Filled, not drawn as a line: a one-pixel line falls between the
    // device pixels at 125 or 150 % and vanishes; a filled pixel row covers one.
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Shape1"));
    // 51 pixels below the last row's top, 15 under its buttons; 674 wide, leaving 10 on each side
    // of the 694 pixel window.
    rule->setGeometry(10, 288 + 51, 674, 1);
    QPalette ruleColour = rule->palette();
    ruleColour.setColor(QPalette::Window, QColor(128, 128, 128));
    rule->setPalette(ruleColour);
    rule->setAutoFillBackground(true);

    // What the last step wrote, below the rule: a box would stop the update.
    m_status = placeControl<QLabel>(this, QStringLiteral("L_Status"), QRect(16, 288 + 60, 662, 16));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Fixed, as everything is placed in pixels: 694 by 440, with the status line ending at 364.
    setFixedSize(694, 288 + 152);
}

void TFTessivoreFirmWare::Set_Lang()
{
    m_begin->setText(m_catalogue[entry::Begin]);
    // Step labels take catalogue entries 1 to 5, one per row, between Begin and the entries named
    // above.
    for (int i = 0; i < 5; ++i)
        m_steps[i]->setText(m_catalogue[1 + i]);
    // The icon buttons carry their words as tooltips, the step buttons as captions.
    m_buttons.at(QStringLiteral("Btn_Info"))->setToolTip(m_catalogue[entry::Information]);
    m_buttons.at(QStringLiteral("Btn_Opz"))->setToolTip(m_catalogue[entry::Options]);
    m_buttons.at(QStringLiteral("Btn_Close"))->setToolTip(m_catalogue[entry::Close_Configurator]);
    m_buttons.at(QStringLiteral("Btn_New"))->setText(m_catalogue[entry::New_Configuration]);
    m_buttons.at(QStringLiteral("Btn_Open"))->setText(m_catalogue[entry::Open_Configuration]);
    m_buttons.at(QStringLiteral("Btn_Prm_Gen"))->setText(m_catalogue[entry::Set_Communication]);
    m_buttons.at(QStringLiteral("Btn_ModTCPM_SetAccess"))->setText(m_catalogue[entry::Set_Modbus_Access]);
    m_buttons.at(QStringLiteral("Btn_ModTCPM_BACnet_SetAccess"))->setText(m_catalogue[entry::Set_Bacnet_Access]);
    m_buttons.at(QStringLiteral("Btn_BACnet_EDE_File"))->setText(m_catalogue[entry::Bacnet_Ede_File]);
    m_buttons.at(QStringLiteral("Btn_Data_Map"))->setText(m_catalogue[entry::Data_Map]);
    m_buttons.at(QStringLiteral("Btn_CreateBin"))->setText(m_catalogue[entry::Update_Device]);
    m_buttons.at(QStringLiteral("Btn_Compare"))->setText(m_catalogue[entry::Compare_With]);
    m_buttons.at(QStringLiteral("Btn_AddDevice"))->setText(m_catalogue[entry::Add_Device]);
    // The Add Device window is switched here rather than in Change_Language's list, as soon as it
    // exists.
    if (m_addDevice)
        m_addDevice->Set_Lang();
    // After all texts are set, so each caption is widened to its new text and its neighbours
    // pushed along.
    fitCaptions(this);
}

void TFTessivoreFirmWare::Change_Language()
{
    // The two configuration labels keep the language they were set in. The
    // setting follows only when the options end with OK; the texts at once.
    m_qtTranslations.switchTo(optionsDialog()->languageInUse());
    Set_Lang();
    // Dialogs not built yet take the language when they are.
    const auto follow = [](auto *dialog) {
        if (dialog)
            dialog->Set_Lang();
    };
    // The about box is not in this list: its texts are fixed English.
    follow(m_newProject);
    follow(m_openConf);
    follow(m_options);
    follow(m_bootTcp);
    follow(m_parGen);
    follow(m_unitPicker);
    follow(m_bacnetAccess);
    follow(m_setAccessTcp);
    follow(m_dataMap);
    follow(m_compare);
}

void TFTessivoreFirmWare::showConfigurationLabels()
{
    // Called after a project is made, opened or recovered, and at start when the state holds one.
    m_nameConf->setText(m_catalogue[entry::Opened_Configuration]);
    m_nameConfL2->setText(m_state.nameProject());
}

void TFTessivoreFirmWare::showNoConfiguration()
{
    m_nameConf->setText(m_catalogue[entry::No_Configuration_Open]);
    m_nameConfL2->setText(m_catalogue[entry::Use_Step_One]);
}

void TFTessivoreFirmWare::updateReleaseTimer()
{
    // Both settings must be on; turning either off in the options stops the checks once the
    // options end with OK.
    m_releaseTimer->setEnabled(m_state.settings.enableInternet && m_state.settings.enableUpdate);
}

void TFTessivoreFirmWare::showReleaseNotice(bool newerRelease)
{
    if (newerRelease) {
        m_updateNotice->setText(releaseLink(m_webBaseUrl, m_catalogue[entry::New_Version_Available]));
        // The icon buttons leave the notice no more width: a longer
        // translation wraps, its lines raised to end where the one line ends.
        m_updateNotice->setWordWrap(false);
        m_updateNotice->setGeometry(Notice_Line);
        if (m_updateNotice->sizeHint().width() > Notice_Line.width()) {
            m_updateNotice->setWordWrap(true);
            const int height = m_updateNotice->heightForWidth(Notice_Line.width());
            // The one line ends at y 37 (19 + 18); a text wrapped to 30 pixels starts at 7, and
            // never above the window's top.
            m_updateNotice->setGeometry(Notice_Line.left(), std::max(0, Notice_Line.bottom() + 1 - height),
                                        Notice_Line.width(), height);
        }
    }
    // A check that finds no newer release hides a notice shown earlier.
    m_updateNotice->setVisible(newerRelease);
}

void TFTessivoreFirmWare::Btn_Click(QPushButton *button, Step step)
{
    // No button carries ProjectNotValid or None, so those cases come only from routeStep, which
    // picks the step to run from the one clicked and whether a project is open.
    switch (routeStep(step, m_state.hasProject())) {
    case Step::NewConfiguration:
        Create_New_Project();
        break;
    case Step::OpenConfiguration:
        Open_Project();
        break;
    case Step::Close:
        close();
        break;
    case Step::About:
        // "Configurations and settings are kept in %1"
        aboutDialog()->showDataFolder(
            CatalogueMessage::filled(1672, QStringList{QDir::toNativeSeparators(m_state.dirProgram)}).text(m_catalogue));
        aboutDialog()->exec();
        break;
    case Step::Options:
        if (optionsDialog()->exec() == QDialog::Accepted) {
            // Settings reach disk only when the options end with OK; a failed save is told and the
            // new values stay in use.
            if (const Result<void> failed = Save_Setting(m_state.settings, m_state.settingsFile()); !failed.ok())
                m_dialogs.error(this, failed.error().text(m_catalogue));
            updateReleaseTimer();
        }
        break;
    case Step::ProjectNotValid:
        m_dialogs.error(this, m_catalogue[entry::Project_Not_Valid]);
        break;
    case Step::SetCommunication:
        parGenDialog()->exec();
        break;
    case Step::SetModbusAccess:
        setAccessTcpDialog()->exec();
        break;
    case Step::SetBacnetAccess:
        bacnetAccessDialog()->exec();
        break;
    case Step::EdeFile:
        BACnet_EDE_File();
        break;
    case Step::DataMap:
        Data_Map();
        break;
    case Step::UpdateDevice:
        Update_Device();
        break;
    case Step::Compare:
        Compare_With();
        break;
    case Step::AddDevice:
        Add_Device();
        break;
    case Step::None:
        break;
    }
    // The mouse left the button while a dialog had it; without the leave
    // event the button would stay highlighted until the mouse comes back.
    if (button && !button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->update();
    }
}

void TFTessivoreFirmWare::Create_New_Project()
{
    // A cancelled dialog leaves the labels as they were.
    if (newProjectDialog()->exec() == QDialog::Accepted)
        showConfigurationLabels();
}

void TFTessivoreFirmWare::Open_Project()
{
    // Cleared before each run, so a request from an earlier run never starts a recovery.
    m_recoverAsked = false;
    if (openConfDialog()->exec() != QDialog::Accepted) {
        if (m_recoverAsked)
            Recover_Project();
        return;
    }
    // openProject may leave no project open, so the labels follow what the state holds afterwards.
    openProject(m_state, m_openConf->nameConf());
    if (m_state.hasProject())
        showConfigurationLabels();
    else
        showNoConfiguration();
}

void TFTessivoreFirmWare::BACnet_EDE_File()
{
    const QString chosen =
        m_dialogs.saveFileName(this, m_catalogue[entry::Bacnet_Ede_File], m_state.pathProject, QStringLiteral("CSV (MS-DOS) (*.csv)"));
    // Cancelling the file dialog writes nothing and leaves the layout setting alone.
    if (chosen.isEmpty())
        return;
    const QString fileName = edeFileName(chosen);
    // The layout: the reduced one the device maker's tools read, or the full
    // one workstations read by column number; the last choice is offered again.
    // "Full EDE layout: 16 columns for workstations that read by column number, and a state-texts file"
    const std::optional<QVariantList> layoutChoice =
        m_dialogs.values(this, m_catalogue[entry::Bacnet_Ede_File], {{m_catalogue[entry::Full_Ede_Layout], m_state.settings.edeFullLayout}});
    if (!layoutChoice)
        return;
    const bool full = layoutChoice->value(0).toBool();
    // Kept at once, so the next export offers it again even if this one stops at the overwrite
    // question; it reaches disk with the other settings.
    m_state.settings.edeFullLayout = full;
    // The file dialog does not confirm overwriting, so it is asked here, once for either existing
    // file; the state-texts file counts only for the full layout, and No or Cancel both stop.
    if ((QFileInfo::exists(fileName) || (full && QFileInfo::exists(edeStateTextsFileName(fileName))))
        && m_dialogs.question(this, m_catalogue[entry::File_Exists_Overwrite], Dialogs::Buttons::YesNoCancel) != Dialogs::Answer::Yes)
        return;
    // Filled by writeEdeFile with the number of objects written, for the status line.
    int objects = 0;
    if (const Result<void> failed = writeEdeFile(m_state.pathProject, m_state.nameProject(), fileName,
                                           QDateTime::currentDateTime(), &objects,
                                           full ? EdeLayout::Full : EdeLayout::Reduced); !failed.ok()) {
        m_dialogs.error(this, failed.error().text(m_catalogue));
        return;
    }
    // "EDE file written: %1 (%2 objects)."
    m_status->setText(m_catalogue[entry::Ede_Written].arg(QDir::toNativeSeparators(fileName), QString::number(objects)));
}

void TFTessivoreFirmWare::Data_Map()
{
    // A row asked for opens in its table; when that closes, the map comes
    // back, read again with whatever the table saved.
    for (;;) {
        // Reset before each exec: only a row picked in this run reopens a table, and closing the
        // map any other way ends the loop.
        m_rowFromMap.reset();
        dataMapDialog()->exec();
        if (!m_rowFromMap)
            return;
        openTableAt(*m_rowFromMap);
    }
}

TFAddDevice *TFTessivoreFirmWare::addDeviceDialog()
{
    if (!m_addDevice)
        m_addDevice = new TFAddDevice(m_state, m_catalogue, m_dialogs, this);
    return m_addDevice;
}

void TFTessivoreFirmWare::Add_Device()
{
    // Read from the access files on every call, so changes saved in the access dialogs are seen.
    const ProjectTables tables =
        loadProjectTables(m_state.fileModbusAccess, m_state.fileBacnetAccess, longObjectNamesOf(m_state.fileParGen));
    if (const Result<void> incomplete = tables.incompleteness(); !incomplete.ok()) {
        m_dialogs.error(this, incomplete.error().text(m_catalogue));
        return;
    }
    TFAddDevice *window = addDeviceDialog();
    window->setTables(tables.requests.tables, tables.objects.tables);
    // A dialog accepted without an addition counts as cancelled.
    if (window->exec() != QDialog::Accepted || !window->addition())
        return;
    if (const Result<void> saved = saveDeviceAddition(*window->addition(), m_state.fileModbusAccess, m_state.fileBacnetAccess);
        !saved) {
        m_dialogs.error(this, saved.error().text(m_catalogue));
        return;
    }
    // The window's report is shown only once the addition is saved to both access files.
    m_dialogs.information(this, window->report());
}

void TFTessivoreFirmWare::Compare_With()
{
    // "Compare with…": another configuration, or a bin folder for this one's.
    const QString other = m_dialogs.existingFolder(this, m_catalogue[entry::Compare_With], m_state.dirProjects);
    if (other.isEmpty())
        return;
    // comparedKind gives no value for a folder it cannot classify, which fails the check as any
    // other kind does.
    const std::optional<ComparedKind> kind = comparedKind(other);
    if (kind != ComparedKind::ProjectFolder && kind != ComparedKind::BinFolder) {
        // "%1 holds neither a configuration nor bank files."
        m_dialogs.error(this, CatalogueMessage::filled(1736, QStringList{QDir::toNativeSeparators(other)}).text(m_catalogue));
        return;
    }
    // Like is compared with like: a project folder with this project's folder, a bin folder with
    // this project's bin folder.
    const QString mine = *kind == ComparedKind::ProjectFolder ? m_state.pathProject : binFolder(m_state.pathProject);
    // As the data map: a row asked for opens in its table, then the list comes back, compared again.
    for (;;) {
        // Worked out again on every pass, so edits saved in a table opened from the list show in
        // the next one.
        const Result<Differences> differences = differencesBetween(*kind, other, mine);
        if (!differences) {
            m_dialogs.error(this, differences.error().text(m_catalogue));
            return;
        }
        // compareDialog() builds the dialog on the first pass; m_compare is used directly after
        // this call.
        compareDialog()->setDifferences(other, mine, *differences);
        m_rowFromCompare.reset();
        m_compare->exec();
        if (!m_rowFromCompare)
            return;
        openTableAt(*m_rowFromCompare);
    }
}

void TFTessivoreFirmWare::Recover_Project()
{
    // "Recover from bank files…": the bin folder, then the new configuration's name.
    const QString bin = m_dialogs.existingFolder(this, m_catalogue[entry::Recover_From_Bank_Files], m_state.dirProjects);
    if (bin.isEmpty())
        return;
    // Remembered before the new-project dialog runs, since recoverConfiguration then writes into
    // m_state.pathProject, the new configuration's folder.
    const QString previous = m_state.nameProject();
    if (newProjectDialog()->exec() != QDialog::Accepted)
        return;
    const Result<RecoveredProject> recovered = recoverConfiguration(bin, m_state.pathProject);
    if (!recovered) {
        // The configuration just made stays empty: it goes, the previous one comes back.
        QDir made(m_state.pathProject);
        // The bin folder goes first, since rmdir removes only an empty folder; anything left in
        // either keeps it in place.
        made.rmdir(QLatin1StringView(project_files::binFolder));
        QDir().rmdir(m_state.pathProject);
        openProject(m_state, previous);
        if (m_state.hasProject())
            showConfigurationLabels();
        else
            showNoConfiguration();
        // The error comes after the labels are restored, so the window behind it already shows the
        // previous project.
        m_dialogs.error(this, recovered.error().text(m_catalogue));
        return;
    }
    showConfigurationLabels();
    // What the bank files did not hold.
    QStringList lines;
    // Each note becomes one line of a single information box.
    for (const CatalogueMessage &note : recovered->notes)
        lines << note.text(m_catalogue);
    m_dialogs.information(this, lines.join(u'\n'));
}

void TFTessivoreFirmWare::openTableAt(const TableRow &row)
{
    // Modbus read and write grids belong to the TCP access dialog; every other grid goes to the
    // BACnet access dialog.
    if (row.grid == GridId::ModbusRead || row.grid == GridId::ModbusWrite) {
        setAccessTcpDialog()->setStartCell(row.grid, row.row);
        m_setAccessTcp->exec();
        return;
    }
    bacnetAccessDialog()->setStartCell(row.grid, row.row);
    m_bacnetAccess->exec();
}

void TFTessivoreFirmWare::Update_Device()
{
    // A refused build writes no bank file and goes no further.
    if (const Result<void> failed = buildProject(m_state.pathProject); !failed.ok()) {
        // A failed build also clears the status line, so no earlier success stays on show.
        m_status->clear();
        m_dialogs.error(this, failed.error().text(m_catalogue));
        return;
    }
    // "Bank files written to %1: %2."
    m_status->setText(m_catalogue[entry::Banks_Written]
                          .arg(QDir::toNativeSeparators(binFolder(m_state.pathProject)),
                               bankFileNames().join(QStringLiteral(", "))));
    // updateDialog() builds the boot dialog and its pinger on first use; the BACnet type read from
    // m_state.fileParGen is set before it runs.
    updateDialog()->setBACnetType(Get_Type_BACnet(m_state.fileParGen));
    m_bootTcp->exec();
}

void TFTessivoreFirmWare::closeEvent(QCloseEvent *event)
{
    // Settings are saved at every close; a failure is told, the program still ends.
    if (const Result<void> failed = Save_Setting(m_state.settings, m_state.settingsFile()); !failed.ok())
        m_dialogs.error(this, failed.error().text(m_catalogue));
    event->accept();
}
