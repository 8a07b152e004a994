/*
 * Builds a fixed-size dialog with a header, a label, a name edit and OK and Cancel buttons, all
 * captions taken from the text catalogue. Each showing refreshes the captions, empties the name
 * and gives it the focus. OK hands the name to createConfiguration under the projects folder. A
 * returned refusal is shown as a catalogue text and the dialog stays open; otherwise the new
 * configuration is opened in the shared state and the dialog accepts.
 */
#include "gui/shell/new_project_dialog.h"

#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"
#include "core/shell/app_state.h"
#include "core/shell/configurations.h"
#include "core/shell/text_catalogue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFNew_Project::TFNew_Project(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TFNew_Project"));
    applyCommonLook(this);
    setFixedSize(331, 162);
    new ScreenFit(this);

    m_header = new HeaderPanel(this);
    m_header->setGeometry(0, 0, 331, 62);
    m_label = placeControl<QLabel>(this, QStringLiteral("Label1"), QRect(16, 70, 300, 16));
    m_name = placeControl<QLineEdit>(this, QStringLiteral("E_New_Proj"), QRect(16, 90, 299, 22));
    m_ok = placeControl<QPushButton>(this, QStringLiteral("Btn_OK"), QRect(144, 124, 82, 28));
    m_cancel = placeControl<QPushButton>(this, QStringLiteral("Btn_Cancel"), QRect(233, 124, 82, 28));

    // Enter in the name acts as OK; the OK button is the default button.
    m_ok->setDefault(true);
    // With auto-default off, Enter while Cancel has the focus still presses OK rather than Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(m_catalogue[25]);
    m_header->setDescription(m_catalogue[26]);
    m_label->setText(m_catalogue[27]);
    m_ok->setText(m_catalogue[28]);
    m_cancel->setText(m_catalogue[29]);
    fitCaptions(this);
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    // The dialog is reused between showings, so the captions are set again in case the language
    // changed, and the last name is cleared.
    Set_Lang();
    m_name->clear();
    m_name->setFocus();
    QDialog::showEvent(event);
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = m_name->text();  // used as typed, not trimmed
    // The refusal doubles as the catalogue index of its message, and returning here keeps the
    // dialog open so the name can be corrected.
    if (const auto refusal = createConfiguration(m_state.dirProjects, name)) {
        m_dialogs.error(this, m_catalogue[int(*refusal)]);
        return;
    }
    // The configuration is opened only after creation succeeded, and before accept, so the state
    // already names it when exec returns.
    openProject(m_state, name);
    accept();
}
