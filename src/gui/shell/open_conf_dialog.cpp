/*
 * Builds a resizable dialog listing the configuration names found in the projects folder, with
 * Recover, OK and Cancel buttons. Selecting a row records its name in m_nameConf, which survives
 * between showings. Activating an item, or pressing OK, accepts. Recover rejects the dialog first
 * and then emits recoverRequested, so a caller running exec sees Cancel and handles recovery
 * through the signal. Each showing reloads the list and preselects the open configuration, or else
 * the first entry.
 */
#include "gui/shell/open_conf_dialog.h"

#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/screen_fit.h"
#include "core/shell/app_state.h"
#include "core/shell/configurations.h"
#include "core/shell/text_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Recover_From_Bank_Files = 1767;  // "Recover from bank files…"

} // namespace

TFOpenConf::TFOpenConf(const AppState &state, const TextCatalogue &catalogue, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("TFOpenConf"));
    applyCommonLook(this);
    resize(377, 351);
    new ScreenFit(this);

    m_header = new HeaderPanel(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_cancel->setAutoDefault(false);
    m_recover = new QPushButton(this);
    m_recover->setObjectName(QStringLiteral("Btn_Recover"));
    m_recover->setAutoDefault(false);

    // The list grows with the window.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_recover);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(m_header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->addWidget(m_label);
    body->addWidget(m_list, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list is cleared or has no current item; the guard keeps the last
        // chosen name then.
        if (row >= 0)
            m_nameConf = m_list->item(row)->text();  // ListBox1Click
    });
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_recover, &QPushButton::clicked, this, [this] {
        // Rejecting before the signal means the dialog's result is already Rejected and it is
        // hidden when the recovery handler runs.
        reject();
        emit recoverRequested();
    });
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(m_catalogue[33]);
    m_header->setDescription(m_catalogue[34]);
    m_label->setText(m_catalogue[35]);
    m_ok->setText(m_catalogue[36]);
    m_cancel->setText(m_catalogue[37]);
    m_recover->setText(m_catalogue[Recover_From_Bank_Files]);
    fitCaptions(this);
}

void TFOpenConf::Load_Existing_Configuration()
{
    m_names = listConfigurations(m_state.dirProjects);
    m_list->clear();
    m_list->addItems(m_names);
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    // The name is saved and restored around the reload, so signals fired while the list is rebuilt
    // cannot change the kept choice.
    const QString keep = m_nameConf;
    Load_Existing_Configuration();
    m_nameConf = keep;
    const QString prefix = m_state.dirProjects + u'/';
    // The open configuration's name is its path relative to the projects folder. For example,
    // folder "/p" and path "/p/A" give "A", while a path outside that folder gives an empty name.
    const QString current = m_state.pathProject.startsWith(prefix) ? m_state.pathProject.mid(prefix.size()) : QString();
    const int found = Search_Open_Conf(m_names, current);
    if (found >= 0)
        m_list->setCurrentRow(found);
    else if (!m_names.isEmpty())
        m_list->setCurrentRow(0);
    // An empty list keeps the previous choice.
    m_list->setFocus();
    QDialog::showEvent(event);
}
