#include "gui/access/access_table_dialog.h"

#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"

#include "core/access/csv_table.h"
#include "core/access/csv_titles.h"
#include "core/shell/app_state.h"
#include "core/shell/decimal.h"
#include "core/shell/file_io.h"
#include "core/shell/project_files.h"
#include "core/shell/text_catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Header_Height = 68;
constexpr int Last_Row_Filled = 2552;
constexpr int Save_Incomplete_File = 2553;
constexpr int File_Exists = 21;
constexpr int Import_Button = 2563;
constexpr int Export_Button = 2564;
constexpr int Replace_Or_Append = 2565;
constexpr int Nothing_Imported = 2566;
constexpr int And_More_Before = 2567;  // "… and " N " more problems"
constexpr int And_More_After = 2568;

// A message box taller than the screen hides its buttons.
constexpr int Problems_Shown = 30;

QString csvFilter()
{
    return QStringLiteral("CSV (*.csv)");
}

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
      m_status(new QLabel(this)), m_buttons(new QHBoxLayout), Btn_OK(makeButton(this, "Btn_OK")), Btn_Cancel(makeButton(this, "Btn_Cancel")),
      Btn_InsRow(makeButton(this, "Btn_InsRow")), Btn_DelRow(makeButton(this, "Btn_DelRow")),
      Btn_Import(makeButton(this, "Btn_Import")), Btn_Export(makeButton(this, "Btn_Export"))
{
    setObjectName(QString::fromLatin1(names.form));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    m_editor->setObjectName(QString::fromLatin1(names.pages));
    m_status->setObjectName(QString::fromLatin1(names.status));
    m_header->setFixedHeight(Header_Height);

    QHBoxLayout *buttons = m_buttons;
    buttons->addWidget(Btn_InsRow);
    buttons->addWidget(Btn_DelRow);
    buttons->addWidget(Btn_Import);
    buttons->addWidget(Btn_Export);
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
    new ScreenFit(this);

    connect(Btn_OK, &QPushButton::clicked, this, &AccessTableDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_InsRow, &QPushButton::clicked, this, &AccessTableDialog::Btn_InsRowClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &AccessTableDialog::Btn_DelRow_Click);
    connect(Btn_Import, &QPushButton::clicked, this, &AccessTableDialog::Btn_ImportClick);
    connect(Btn_Export, &QPushButton::clicked, this, &AccessTableDialog::Btn_ExportClick);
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
    Btn_Import->setText(m_catalogue[Import_Button]);
    Btn_Export->setText(m_catalogue[Export_Button]);
    m_editor->setTabText(0, m_catalogue[m_texts.readTab]);
    m_editor->setTabText(1, m_catalogue[m_texts.writeTab]);
    m_editor->retranslate();
    showStatus();
    fitCaptions(this);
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
        m_dialogs.error(isVisible() ? this : parentWidget(), incomplete->text(m_catalogue));
}

QPushButton *AccessTableDialog::addButton(const char *name)
{
    QPushButton *button = makeButton(this, name);
    m_buttons->insertWidget(m_buttons->indexOf(Btn_Export) + 1, button);
    return button;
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
        m_dialogs.error(this, failed->text(m_catalogue));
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

void AccessTableDialog::Btn_ExportClick()
{
    const int grid = m_editor->activeGrid();
    const QString tabText = m_catalogue[grid == 0 ? m_texts.readTab : m_texts.writeTab].trimmed();
    const QString suggested = QDir(m_state.pathProject)
                                  .filePath(m_state.nameProject() + QStringLiteral(" - ") + tabText
                                            + QStringLiteral(".csv"));
    const QString fileName = m_dialogs.saveFileName(this, m_catalogue[Export_Button], suggested, csvFilter());
    if (fileName.isEmpty())
        return;
    // The dialog opens in the project folder: its own files are no place for a table.
    if (const Status refused = project_files::refuseAsOutput(m_state.pathProject, fileName)) {
        m_dialogs.error(this, refused->text(m_catalogue));
        return;
    }
    // The seam's save dialog leaves the overwrite question to the form.
    if (QFileInfo::exists(fileName)
        && m_dialogs.question(this, m_catalogue[File_Exists], Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    const QStringList titles = gridTitles(tables().schema(grid), m_catalogue);
    if (const Status failed = writeFileAtomically(fileName, exportGridCsv(tables(), grid, titles)))
        m_dialogs.error(this, failed->text(m_catalogue));
}

void AccessTableDialog::Btn_ImportClick()
{
    const int grid = m_editor->activeGrid();
    const QString fileName =
        m_dialogs.openFileName(this, m_catalogue[Import_Button], m_state.pathProject, csvFilter());
    if (fileName.isEmpty())
        return;
    const Result<QByteArray> bytes = readRegularFile(fileName, Max_Csv_File_Size);
    if (!bytes) {
        m_dialogs.error(this, bytes.error().text(m_catalogue));
        return;
    }
    const Dialogs::Answer answer =
        m_dialogs.question(this, m_catalogue[Replace_Or_Append], Dialogs::Buttons::YesNoCancel);
    if (answer == Dialogs::Answer::Cancel)
        return;
    const CsvMode mode = answer == Dialogs::Answer::Yes ? CsvMode::Replace : CsvMode::Append;
    const CsvImport imported = importGridCsv(*bytes, tables(), grid, mode,
                                             titlesInEveryLanguage(m_state.dirLanguage, tables().schema(grid)),
                                             Decimal_Separator());
    if (!imported.ok()) {
        QStringList lines{m_catalogue[Nothing_Imported]};
        for (qsizetype i = 0; i < imported.problems.size() && i < Problems_Shown; ++i)
            lines.append(imported.problems[i].text(m_catalogue));
        if (imported.problems.size() > Problems_Shown)
            lines.append(m_catalogue[And_More_Before] + QString::number(imported.problems.size() - Problems_Shown)
                         + m_catalogue[And_More_After]);
        m_dialogs.error(this, lines.join(u'\n'));
        return;
    }
    m_editor->model(grid)->editAllRows(imported.tables.grids[std::size_t(grid)].rows);
}

void AccessTableDialog::showStatus()
{
    m_status->setText(statusText());
}
