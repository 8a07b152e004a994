#include "gui/access/access_table_dialog.h"

#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"

#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Header_Height = 68;
constexpr int Last_Row_Filled = 2552;
constexpr int Save_Incomplete_File = 2553;

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(112, 28);
    // Enter belongs to the grid, never to a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

AccessTableDialog::AccessTableDialog(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs,
                                     const Names &names, const Texts &texts, const AccessTables &blank,
                                     AccessTablesEditor::Validation everyFailure, QSize clientSize, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_texts(texts),
      m_header(new HeaderPanel(this)),
      m_editor(new AccessTablesEditor(blank, catalogue, names.grids, std::move(everyFailure), this)),
      m_status(new QLabel(this)), Btn_OK(makeButton(this, "Btn_OK")), Btn_Cancel(makeButton(this, "Btn_Cancel")),
      Btn_InsRow(makeButton(this, "Btn_InsRow")), Btn_DelRow(makeButton(this, "Btn_DelRow"))
{
    setObjectName(QString::fromLatin1(names.form));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    m_editor->setObjectName(QString::fromLatin1(names.pages));
    m_status->setObjectName(QString::fromLatin1(names.status));
    m_header->setFixedHeight(Header_Height);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_InsRow);
    buttons->addWidget(Btn_DelRow);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 8);
    body->setSpacing(4);
    body->addWidget(m_editor, 1);
    body->addWidget(m_status);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(body, 1);
    // The grid grows with the window; the size the user gives it stays for the run.
    resize(clientSize);

    connect(Btn_OK, &QPushButton::clicked, this, &AccessTableDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_InsRow, &QPushButton::clicked, this, &AccessTableDialog::Btn_InsRowClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &AccessTableDialog::Btn_DelRow_Click);
    connect(m_editor, &AccessTablesEditor::tablesChanged, this, &AccessTableDialog::showStatus);
}

void AccessTableDialog::Set_Lang()
{
    setWindowTitle(m_catalogue[m_texts.caption]);
    m_header->setDescription(m_catalogue[m_texts.description]);
    Btn_OK->setText(m_catalogue[m_texts.ok]);
    Btn_Cancel->setText(m_catalogue[m_texts.cancel]);
    Btn_DelRow->setText(m_catalogue[m_texts.deleteRow]);
    Btn_InsRow->setText(m_catalogue[m_texts.insertRow]);
    m_editor->setTabText(0, m_catalogue[m_texts.readTab]);
    m_editor->setTabText(1, m_catalogue[m_texts.writeTab]);
    m_editor->retranslate();
    showStatus();
}

void AccessTableDialog::FormShow()
{
    const TableLoad load = loadTables();
    m_editor->setJumpOnEnter(m_state.settings.enableJumpFieldTables);
    m_editor->setAutoSizeOnDoubleClick(m_state.settings.enableAutoSize);
    m_editor->setTables(load.tables);
    if (m_startCell) {
        m_editor->showCell(m_startCell->first, m_startCell->second, 0);
        m_startCell.reset();
    }
    // A file shown only in part is told now, and OK asks before replacing it.
    const Status incomplete = load.incompleteness();
    m_fileIncomplete = bool(incomplete);
    if (incomplete)
        m_dialogs.error(isVisible() ? this : parentWidget(), incomplete->message);
}

int AccessTableDialog::exec()
{
    FormShow();
    return QDialog::exec();
}

void AccessTableDialog::setStartCell(GridId grid, GridRow row)
{
    m_startCell = std::pair{grid, row};
}

bool AccessTableDialog::Controllo_dati()
{
    const QList<CellFailure> first = firstFailure();
    if (first.isEmpty())
        return true;
    const CellFailure &failure = first.front();
    m_dialogs.error(this, failure.message.text(m_catalogue));
    m_editor->showCell(failure.grid, failure.row, failure.column);
    return false;
}

int AccessTableDialog::filledRowCount(int grid) const
{
    const CellTable &table = tables().grids[std::size_t(grid)];
    const GridSchema &schema = tables().schema(grid);
    const int end = tableEnd(table, schema);
    int count = 0;
    for (int r = 0; r < end; ++r)
        count += keyIsEmpty(table, schema, r) ? 0 : 1;
    return count;
}

void AccessTableDialog::Btn_OKClick()
{
    if (!Controllo_dati() || !confirmSave())
        return;
    if (m_fileIncomplete
        && m_dialogs.question(this, m_catalogue[Save_Incomplete_File], Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    if (const Status failed = saveAccessTables(tables(), filePath())) {
        m_dialogs.error(this, failed->message);
        return;
    }
    accept();
}

void AccessTableDialog::Btn_InsRowClick()
{
    if (!m_editor->canInsertRow()) {
        m_dialogs.error(this, m_catalogue[Last_Row_Filled]);
        return;
    }
    m_editor->insertRow();
}

void AccessTableDialog::Btn_DelRow_Click()
{
    const QString question = m_catalogue[m_texts.confirmDelete] + QString::number(m_editor->currentRow().value);
    if (m_dialogs.question(this, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        m_editor->deleteRow();
}

void AccessTableDialog::showStatus()
{
    m_status->setText(statusText());
}
