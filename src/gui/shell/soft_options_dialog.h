/*
 * Declares the options dialog. Its handlers and language page state are public, so they can be
 * driven and read without going through the controls, and languageChanged tells other forms to
 * reload their texts.
 */
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

struct AppState;
class ClickableLabel;
class Dialogs;
class HeaderPanel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ReleaseCheck;
class TextCatalogue;

// The user settings: language, internet and release check, table behaviour.
class TFSoftOptions : public QDialog {
    Q_OBJECT
public:
    TFSoftOptions(AppState &state, TextCatalogue &catalogue, Dialogs &dialogs, const QString &webBaseUrl,
                  QWidget *parent = nullptr);

    // Refills every visible text from the catalogue.
    void Set_Lang();

    // Language page state.
    const QStringList &languageFiles() const { return m_languages; }
    int shownPage() const { return m_showPage; }
    const QString &languageInUse() const { return m_languageInUse; }

    void Update_Lang_Page(int page);
    void Btn_NextClick(bool forward);
    void LangClick(int slot);  // 1..6
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

signals:
    // A language was picked: the catalogue holds it; every form must re-read its texts.
    void languageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCheckResult(bool newerRelease);

    AppState &m_state;
    TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    QString m_webBaseUrl;
    // Child of the dialog; its finished signal delivers the check result.
    ReleaseCheck *m_check;

    HeaderPanel *m_header;
    QTabWidget *m_pages;
    QWidget *m_languagePage;
    QWidget *m_connectionPage;
    QWidget *m_settingsPage;
    QLabel *m_selectedLanguage;
    QLabel *m_pageLabel;
    QPushButton *m_prev;
    QPushButton *m_next;
    // Slot n (1..6) is at index n-1 in both arrays; the constructor fills them.
    std::array<ClickableLabel *, 6> m_flags{};
    std::array<ClickableLabel *, 6> m_names{};
    QCheckBox *m_internet;
    QCheckBox *m_update;
    QPushButton *m_checkUpdate;
    QLabel *m_checkResult;
    QCheckBox *m_jumpTable;
    QCheckBox *m_autoSize;
    QPushButton *m_ok;
    QPushButton *m_cancel;

    QStringList m_languages;  // SL_Languages
    // 1-based page of the language list now shown, reset to 1 at each showing.
    int m_showPage = 1;
    // Language picked in the dialog: copied from the settings at each showing and written back
    // only by OK.
    QString m_languageInUse;
};
