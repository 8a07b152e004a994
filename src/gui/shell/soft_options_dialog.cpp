/*
 * Builds and drives the options dialog. The constructor places every control at fixed coordinates
 * on three tab pages and wires their signals, Set_Lang fills the texts from the catalogue, and
 * showEvent reloads the language list and copies the stored settings into the controls each time
 * the dialog opens. The language page shows the list a page at a time: the arrows step m_showPage
 * and Update_Lang_Page redraws it. Picking a language reloads the catalogue at once, but every
 * setting, the language included, reaches AppState only in Btn_OKClick, and Cancel writes none of
 * them back.
 */
#include "gui/shell/soft_options_dialog.h"

#include "gui/shell/caption_fit.h"
#include "gui/shell/clickable_label.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"
#include "core/shell/app_state.h"
#include "core/shell/language_list.h"
#include "core/shell/release_check.h"
#include "core/shell/text_catalogue.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Catalogue indices for the update-check result and for the language question, which is built from
// three of these texts around the two language names.
constexpr int New_Version_Available = 52;  // "New Version Available. Click Here for more Details"
constexpr int No_Update_Available = 53;
constexpr int Change_Language_From = 54;  // "Do you want to change the Language from "
constexpr int Change_Language_To = 55;  // " to "
constexpr int Question_Mark = 56;  // "?"

} // namespace

TFSoftOptions::TFSoftOptions(AppState &state, TextCatalogue &catalogue, Dialogs &dialogs, const QString &webBaseUrl,
                             QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_webBaseUrl(webBaseUrl),
      m_check(new ReleaseCheck(webBaseUrl, this))
{
    setObjectName(QStringLiteral("TFSoftOptions"));
    applyCommonLook(this);
    setFixedSize(509, 373);
    // This must come after setFixedSize. ScreenFit takes the form's current size, 509 by 373, as
    // the wanted size, and because minimum equals maximum it keeps the form fixed when it shrinks
    // it for a small screen. Its parent is the dialog, so it is deleted with the dialog.
    new ScreenFit(this);

    m_header = new HeaderPanel(this);
    m_header->setGeometry(0, 0, 509, 62);

    m_pages = placeControl<QTabWidget>(this, QStringLiteral("PC_Options"), QRect(8, 66, 493, 258));

    // The pages are made without a parent, and addTab below hands them to the tab widget.
    m_languagePage = new QWidget;
    m_languagePage->setObjectName(QStringLiteral("TS_Language"));
    m_selectedLanguage = placeControl<QLabel>(m_languagePage, QStringLiteral("L_Sel_Lang"), QRect(12, 12, 300, 18));
    m_pageLabel = placeControl<QLabel>(m_languagePage, QStringLiteral("L_Page_Lang"), QRect(200, 204, 100, 18));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_prev = placeControl<QPushButton>(m_languagePage, QStringLiteral("Btn_Prev"), QRect(12, 200, 90, 26));
    m_next = placeControl<QPushButton>(m_languagePage, QStringLiteral("Btn_Next"), QRect(385, 200, 90, 26));
    // Six slots in two columns of three. Slot i (0-based) sits at x 12 when i < 3, else at x 244,
    // with row top tops[i % 3]. For example, i = 4 puts slot 5 at (244, 94). Each name starts 56
    // px right of its flag and 15 px lower, which centres the 18-px label on the 48-px picture.
    const int tops[3] = {40, 94, 148};
    for (int i = 0; i < 6; ++i) {
        const int left = i < 3 ? 12 : 244;
        auto *flag = new ClickableLabel(m_languagePage);
        flag->setObjectName(QStringLiteral("I_L%1").arg(i + 1));
        flag->setGeometry(left, tops[i % 3], 48, 48);
        flag->setScaledContents(true);
        auto *name = new ClickableLabel(m_languagePage);
        name->setObjectName(QStringLiteral("L_L%1").arg(i + 1));
        name->setGeometry(left + 56, tops[i % 3] + 15, 170, 18);
        // i is captured by value, and both the flag and the name pass the same 1-based slot.
        connect(flag, &ClickableLabel::clicked, this, [this, i] { LangClick(i + 1); });
        connect(name, &ClickableLabel::clicked, this, [this, i] { LangClick(i + 1); });
        m_flags[std::size_t(i)] = flag;
        m_names[std::size_t(i)] = name;
    }
    // Both arrows share one handler, which keeps the page inside its range.
    connect(m_prev, &QPushButton::clicked, this, [this] { Btn_NextClick(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { Btn_NextClick(true); });

    m_connectionPage = new QWidget;
    m_connectionPage->setObjectName(QStringLiteral("TS_Con_Options"));
    m_internet = placeControl<QCheckBox>(m_connectionPage, QStringLiteral("CB_En_Con"), QRect(16, 20, 440, 20));
    m_update = placeControl<QCheckBox>(m_connectionPage, QStringLiteral("CB_Update"), QRect(16, 50, 440, 20));
    m_checkUpdate = placeControl<QPushButton>(m_connectionPage, QStringLiteral("Btn_Check_Update"), QRect(16, 88, 200, 28));
    m_checkResult = placeControl<QLabel>(m_connectionPage, QStringLiteral("LL_Check_Update"), QRect(16, 128, 440, 20));
    // The result label uses rich text so it can show a link, and the link opens through Dialogs
    // rather than by the label itself.
    m_checkResult->setTextFormat(Qt::RichText);
    connect(m_checkResult, &QLabel::linkActivated, this, [this](const QString &url) { m_dialogs.openUrl(url); });
    connect(m_checkUpdate, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(m_check, &ReleaseCheck::finished, this, &TFSoftOptions::showCheckResult);

    m_settingsPage = new QWidget;
    m_settingsPage->setObjectName(QStringLiteral("TS_Soft_Settings"));
    m_jumpTable = new QCheckBox(QStringLiteral("Jump into next field in the tables by pressing the Enter Key"), m_settingsPage);
    m_jumpTable->setObjectName(QStringLiteral("CB_Soft_Set_Jump_Table"));
    m_jumpTable->setGeometry(16, 20, 460, 20);
    m_autoSize = new QCheckBox(QStringLiteral("Enable Auto Size of Table Columns by Double Click"), m_settingsPage);
    m_autoSize->setObjectName(QStringLiteral("CB_DoubleClick_Auto_Size"));
    m_autoSize->setGeometry(16, 50, 460, 20);
    // All four boxes re-run the dependency check, although only the internet and update boxes
    // affect it.
    for (QCheckBox *box : {m_internet, m_update, m_jumpTable, m_autoSize})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

    // Tabs 0 and 1 get their captions by index in Set_Lang, so their order here matters. The third
    // caption stays fixed.
    m_pages->addTab(m_languagePage, QString());
    m_pages->addTab(m_connectionPage, QString());  // shown: this product's code is not above 2000
    m_pages->addTab(m_settingsPage, QStringLiteral("Software Settings"));

    m_ok = placeControl<QPushButton>(this, QStringLiteral("Btn_OK"), QRect(318, 334, 86, 28));
    // Cancel is not an auto-default button, so Enter triggers OK even when Cancel has focus.
    m_ok->setDefault(true);
    m_cancel = placeControl<QPushButton>(this, QStringLiteral("Btn_Cancel"), QRect(412, 334, 86, 28));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // This runs last because it writes into every control made above.
    Set_Lang();
}

// Rewrites every catalogue text in the dialog. It reads only the catalogue and the language page
// state, so it can run again after the catalogue changes.
void TFSoftOptions::Set_Lang()
{
    setWindowTitle(m_catalogue[38]);
    m_header->setDescription(m_catalogue[39]);
    m_pages->setTabText(0, m_catalogue[40]);
    m_pages->setTabText(1, m_catalogue[41]);
    m_selectedLanguage->setText(m_catalogue[42]);
    // Before the first showing no list is loaded, so the label reads page 1 of 1. Once showEvent
    // has set m_languageInUse, Update_Lang_Page below replaces this text and the bare
    // selected-language caption with real values.
    m_pageLabel->setText(m_catalogue[43] + u'1' + m_catalogue[44] + u'1');
    m_prev->setText(m_catalogue[45]);
    m_next->setText(m_catalogue[46]);
    m_internet->setText(m_catalogue[47]);
    m_update->setText(m_catalogue[48]);
    m_checkUpdate->setText(m_catalogue[49]);
    m_ok->setText(m_catalogue[50]);
    m_cancel->setText(m_catalogue[51]);
    // The open page keeps showing where it is.
    if (!m_languageInUse.isEmpty())
        Update_Lang_Page(m_showPage);
    fitCaptions(this);
}

// Each showing starts afresh: the list is read again from the language folder, page 1 is shown, an
// old check result is hidden, and the boxes are reset from the stored settings. Changes left from
// a cancelled visit are therefore lost.
void TFSoftOptions::showEvent(QShowEvent *event)
{
    m_languageInUse = m_state.settings.currentLanguage;
    m_languages = languages::Create_Lang_List(m_state.dirLanguage);
    m_showPage = 1;
    Update_Lang_Page(1);
    m_checkResult->hide();
    m_pages->setCurrentIndex(0);
    m_internet->setChecked(m_state.settings.enableInternet);
    m_update->setChecked(m_state.settings.enableUpdate);
    m_jumpTable->setChecked(m_state.settings.enableJumpFieldTables);
    m_autoSize->setChecked(m_state.settings.enableAutoSize);
    // Called directly because setChecked emits toggled only when the state changes, so a box that
    // is already in its stored state would leave the enabling stale.
    Update_CheckBox();
    QDialog::showEvent(event);
}

// Redraws a 1-based page. Prev is hidden on page 1, and next is hidden on the last page. With an
// empty list, pages is 0: next stays hidden and the label reads page 1 of 0.
void TFSoftOptions::Update_Lang_Page(int page)
{
    const int pages = languages::pageCount(int(m_languages.size()));
    m_selectedLanguage->setText(m_catalogue[42] + m_languageInUse);
    m_pageLabel->setText(m_catalogue[43] + QString::number(page) + m_catalogue[44] + QString::number(pages));
    m_prev->setVisible(page != 1);
    m_next->setVisible(page != pages && pages > 0);
    for (int slot = 1; slot <= 6; ++slot) {
        const QString name = languages::nameAtSlot(m_languages, page, slot);
        ClickableLabel *label = m_names[std::size_t(slot - 1)];
        ClickableLabel *flag = m_flags[std::size_t(slot - 1)];
        label->setVisible(!name.isEmpty());
        label->setText(name);
        // An empty slot hides both its name and its flag. A name without a picture keeps its label
        // but hides its flag. An empty pixmap clears the picture left from the previous page.
        const auto picture = name.isEmpty() ? std::nullopt : languages::flagPicture(m_state.dirLanguage, name);
        flag->setVisible(picture.has_value());
        flag->setPixmap(picture ? QPixmap(*picture) : QPixmap());
    }
}

// Moves one page within 1..pages. At either end the page stays and is only redrawn.
void TFSoftOptions::Btn_NextClick(bool forward)
{
    const int pages = languages::pageCount(int(m_languages.size()));
    if (forward && m_showPage + 1 <= pages)
        ++m_showPage;
    else if (!forward && m_showPage - 1 >= 1)
        --m_showPage;
    Update_Lang_Page(m_showPage);
}

// The slot (1..6) is resolved against the page now shown. An empty slot does nothing, and a No
// answer changes nothing.
void TFSoftOptions::LangClick(int slot)
{
    const QString name = languages::nameAtSlot(m_languages, m_showPage, slot);
    if (name.isEmpty())
        return;
    const QString question =
        m_catalogue[Change_Language_From] + m_languageInUse + m_catalogue[Change_Language_To] + name + m_catalogue[Question_Mark];
    if (m_dialogs.question(this, question, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    // The catalogue and the shown name switch now. The setting is written only when the dialog
    // ends with OK.
    m_languageInUse = name;
    // The catalogue switches now; the setting only when the dialog ends with OK.
    QString language = name;
    Load_Language(m_catalogue, m_state.dirLanguage, language);
    emit languageChanged();
    // Only the selected-language line is refreshed here.
    m_selectedLanguage->setText(m_catalogue[42] + m_languageInUse);
}

// Update is enabled only while internet is ticked, and the check button only while update is both
// enabled and ticked. With internet off, both are disabled, though update keeps its tick.
void TFSoftOptions::Update_CheckBox()
{
    m_update->setEnabled(m_internet->isChecked());
    m_checkUpdate->setEnabled(m_update->isEnabled() && m_update->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // The answer arrives later through ReleaseCheck::finished, which calls showCheckResult.
    m_check->start();
}

void TFSoftOptions::showCheckResult(bool newerRelease)
{
    // A newer release becomes a link. Otherwise the plain text is escaped, because the label
    // renders rich text.
    m_checkResult->setText(newerRelease ? releaseLink(m_webBaseUrl, m_catalogue[New_Version_Available]) : m_catalogue[No_Update_Available].toHtmlEscaped());
    m_checkResult->show();
}

// Copies the dialog state into the settings, then closes the dialog as accepted.
void TFSoftOptions::Btn_OKClick()
{
    Settings &s = m_state.settings;
    s.currentLanguage = m_languageInUse;
    s.enableInternet = m_internet->isChecked();
    s.enableUpdate = m_update->isChecked();  // even when the box is disabled
    s.enableJumpFieldTables = m_jumpTable->isChecked();
    s.enableAutoSize = m_autoSize->isChecked();
    accept();
}
