/*
 * A modal editor for one access file, shown as two grids on the read and write tabs of an
 * AccessTablesEditor. exec first runs FormShow, which loads the tables with loadTables, applies
 * the settings and restores size and column widths once a run. The buttons, menu entries and keys
 * all work on the active grid, and grid operations do nothing while a cell editor is open. Add
 * Device and Save as Template also read the other access file. Rows that Add Device brings for
 * that file wait in m_otherTables, under undo, until OK saves both files together. Cancel asks
 * before discarding unsaved edits, and done saves the window state on any close.
 */
#include "gui/access/access_table_dialog.h"

#include "gui/access/access_table_view.h"
#include "gui/access/find_replace_dialog.h"
#include "gui/access/import_preview_dialog.h"
#include "gui/access/tf_add_device.h"
#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"

#include "core/access/csv_table.h"
#include "core/access/csv_titles.h"
#include "core/access/device_template.h"
#include "core/access/template_placement.h"
#include "core/communication/par_gen_record.h"
#include "core/shell/app_state.h"
#include "core/shell/decimal.h"
#include "core/shell/file_io.h"
#include "core/shell/project_files.h"
#include "core/shell/text_catalogue.h"
#include "core/shell/window_state.h"
#include "xlsx/xlsx_table.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Fixed height of the header panel, in pixels.
constexpr int Header_Height = 68;
// Entry numbers of the text catalogue. They are looked up through m_catalogue or filled into a
// CatalogueMessage.
constexpr int Last_Row_Filled = 2552;
constexpr int Save_Incomplete_File = 2553;
constexpr int File_Exists = 21;
constexpr int Import_Button = 2563;
constexpr int Export_Button = 2564;
constexpr int Add_Device_Button = 1798;     // "Add Device"
constexpr int Save_Template_Button = 1805;  // "Save as Template…"
constexpr int Template_Name = 1806, Template_Maker = 1807, Template_Description = 1808;
constexpr int Template_Exists = 1809;       // "A template named "%1" exists already; replace it?"
constexpr int Nothing_Imported = 2566;
constexpr int Discard_Changes = 1362;
constexpr int Delete_Selected_Rows = 1365;  // "Delete the %1 selected rows?"
constexpr int Go_To_Row = 1382, Row_Of = 1383;
constexpr int Fill_Series = 1384, Series_Start = 1385, Series_Step = 1386, Series_Packs = 1387;
constexpr int Undo_Text = 1388, Redo_Text = 1389, Cut_Text = 1390, Copy_Text = 1391, Paste_Text = 1392,
              Clear_Text = 1393, Insert_Rows_Text = 1394, Delete_Rows_Text = 1395, Fill_Down_Text = 1396,
              Fill_Series_Text = 1397, Find_Text = 1398, Go_To_Row_Text = 1399, Replace_Title = 1366;

// Workbooks first: their cells stay text in any spreadsheet's locale.
QString spreadsheetFilter()
{
    return QStringLiteral("Excel (*.xlsx);;CSV (*.csv)");
}

// The choice rests on the extension alone, with letter case ignored. Any other name, with or
// without .csv, is read and written as CSV.
bool isWorkbook(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(112, 28);
    // Enter belongs to the grid, never to a button; a click leaves the focus
    // where it was, so Space after a click does not press the button again.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Builds a named action with its keys. Texts and tooltips are set later by retranslateActions.
QAction *makeAction(QObject *parent, const char *name, const QList<QKeySequence> &keys = {})
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // With this context a key works only while the focus is inside the widget the action is added
    // to, so the keys of another window do not collide with it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

} // namespace

// Set_Lang must be called after construction to give the buttons and actions their texts. Its
// tool-button sizing also relies on createActions having run here.
AccessTableDialog::AccessTableDialog(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs,
                                     const Names &names, const Texts &texts, const AccessTables &blank,
                                     AccessTablesEditor::Validation everyFailure, QSize clientSize, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_texts(texts),
      m_header(new HeaderPanel(this)),
      m_editor(new AccessTablesEditor(blank, catalogue, names.grids, std::move(everyFailure), this)),
      m_status(new QLabel(this)), m_buttons(new QHBoxLayout), Btn_OK(makeButton(this, "Btn_OK")), Btn_Cancel(makeButton(this, "Btn_Cancel")),
      Btn_InsRow(makeButton(this, "Btn_InsRow")), Btn_DelRow(makeButton(this, "Btn_DelRow")),
      Btn_Import(makeButton(this, "Btn_Import")), Btn_Export(makeButton(this, "Btn_Export")),
      Btn_SaveTemplate(new QAction(this)), Btn_AddDevice(new QAction(this))
{
    setObjectName(QString::fromLatin1(names.form));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    m_editor->setObjectName(QString::fromLatin1(names.pages));
    m_status->setObjectName(QString::fromLatin1(names.status));
    m_header->setFixedHeight(Header_Height);

    // The button row is kept as a member so that addButton can insert more buttons after Export.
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
    // In the grids' edit menu: the button row is full at the dialogs' sizes.
    Btn_SaveTemplate->setObjectName(QStringLiteral("Btn_SaveTemplate"));
    Btn_AddDevice->setObjectName(QStringLiteral("Btn_AddDevice"));
    // Like every entry of the edit menu, each has its key.
    Btn_SaveTemplate->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Btn_AddDevice->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    for (QAction *action : {Btn_SaveTemplate, Btn_AddDevice}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    connect(Btn_SaveTemplate, &QAction::triggered, this, &AccessTableDialog::saveAsTemplate);
    connect(Btn_AddDevice, &QAction::triggered, this, &AccessTableDialog::addDevice);
    // Every change to the tables refreshes the status line with its count and colour.
    connect(m_editor, &AccessTablesEditor::tablesChanged, this, &AccessTableDialog::showStatus);
    // Space on Insert Row would add rows unseen; the grid's keys do it instead.
    Btn_InsRow->setFocusPolicy(Qt::NoFocus);
    // Grid actions are added after createActions. editMenu is built only on first use, so the grid
    // actions always end up in its last section.
    createActions();
    addGridAction(Btn_SaveTemplate);
    addGridAction(Btn_AddDevice);
}

// Disconnecting first keeps a late tablesChanged from reaching showStatus and its already
// destroyed label.
AccessTableDialog::~AccessTableDialog()
{
    // A cell editor still open commits as the window goes: the status line is gone by then.
    m_editor->disconnect(this);
}

void AccessTableDialog::createActions()
{
    QUndoStack *stack = m_editor->undoStack();
    // Undo and Redo live on the dialog: after Import, Ctrl+Z works wherever the
    // focus is (an open cell editor keeps its own).
    A_Undo = makeAction(this, "A_Undo", {QKeySequence::Undo});
    A_Redo = makeAction(this, "A_Redo",
                        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The actions start disabled because canUndoChanged and canRedoChanged fire only on a change.
    A_Undo->setEnabled(false);
    A_Redo->setEnabled(false);
    connect(A_Undo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(A_Redo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, A_Undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, A_Redo, &QAction::setEnabled);
    // The grid handles these keys itself; the actions show them in the menu.
    A_Cut = makeAction(this, "A_Cut", {QKeySequence::Cut});
    A_Copy = makeAction(this, "A_Copy", {QKeySequence::Copy});
    A_Paste = makeAction(this, "A_Paste", {QKeySequence::Paste});
    A_Clear = makeAction(this, "A_Clear", {QKeySequence(Qt::Key_Delete)});
    A_Fill_Down = makeAction(this, "A_Fill_Down", {QKeySequence(Qt::CTRL | Qt::Key_D)});
    // These work from anywhere in the dialog.
    A_Insert_Rows = makeAction(this, "A_Insert_Rows", {QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    A_Delete_Rows = makeAction(this, "A_Delete_Rows", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    A_Fill_Series = makeAction(this, "A_Fill_Series", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    A_Find = makeAction(this, "A_Find", {QKeySequence(Qt::CTRL | Qt::Key_F)});
    A_Replace = makeAction(this, "A_Replace", {QKeySequence(Qt::CTRL | Qt::Key_H)});
    A_Go_To_Row = makeAction(this, "A_Go_To_Row", {QKeySequence(Qt::CTRL | Qt::Key_G)});
    // Only these actions are added to the dialog, so only their keys act from anywhere in it. The
    // keys of Cut, Copy, Paste, Clear and Fill Down reach the grid itself, and those actions fire
    // only from the menu.
    for (QAction *action : {A_Undo, A_Redo, A_Insert_Rows, A_Delete_Rows, A_Fill_Series, A_Find, A_Replace,
                            A_Go_To_Row})
        addAction(action);

    // Wraps a grid operation so that it runs on the active grid, and is skipped while that grid
    // has an open cell editor.
    const auto onGrid = [this](QAction *action, auto function) {
        connect(action, &QAction::triggered, this, [this, function] {
            if (AccessTableView *view = idleGrid())
                function(view);
        });
    };
    onGrid(A_Cut, [](AccessTableView *view) { view->cutSelection(); });
    onGrid(A_Copy, [](AccessTableView *view) { view->copySelection(); });
    // paste returns the reason it refused, and the reason is shown as an error. A refusal
    // signalled later through pasteRefused is shown the same way.
    onGrid(A_Paste, [this](AccessTableView *view) {
        if (const std::optional<CatalogueMessage> refused = view->paste())
            m_dialogs.error(this, refused->text(m_catalogue));
    });
    onGrid(A_Clear, [](AccessTableView *view) { view->clearSelectedCells(); });
    onGrid(A_Fill_Down, [](AccessTableView *view) { view->fillDown(); });
    connect(A_Insert_Rows, &QAction::triggered, this, &AccessTableDialog::insertRows);
    connect(A_Delete_Rows, &QAction::triggered, this, &AccessTableDialog::deleteRows);
    connect(A_Fill_Series, &QAction::triggered, this, &AccessTableDialog::fillSeries);
    connect(A_Find, &QAction::triggered, this, [this] { findReplace(false); });
    connect(A_Replace, &QAction::triggered, this, [this] { findReplace(true); });
    connect(A_Go_To_Row, &QAction::triggered, this, &AccessTableDialog::goToRow);

    // Undo and Redo also appear as tool buttons in the tabs' top-right corner, driven by the same
    // actions, so both stay enabled or disabled together.
    Btn_Undo = new QToolButton(this);
    Btn_Undo->setObjectName(QStringLiteral("Btn_Undo"));
    A_Undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    A_Redo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    Btn_Undo->setDefaultAction(A_Undo);
    Btn_Redo = new QToolButton(this);
    Btn_Redo->setObjectName(QStringLiteral("Btn_Redo"));
    Btn_Redo->setDefaultAction(A_Redo);
    auto *corner = new QWidget(this);
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 0, 0);
    cornerLayout->setSpacing(2);
    // Without focus, a click on these buttons leaves the focus in the grid, so editing keys keep
    // working.
    for (QToolButton *button : {Btn_Undo, Btn_Redo}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        cornerLayout->addWidget(button);
    }
    m_editor->setCornerWidget(corner, Qt::TopRightCorner);

    // Grid 0 is the read tab and grid 1 is the write tab. Each grid opens the shared edit menu at
    // the point of its right click.
    for (int g = 0; g < 2; ++g) {
        AccessTableView *view = m_editor->view(g);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint &at) { showGridMenu(g, at); });
        connect(view, &AccessTableView::pasteRefused, this,
                [this](const CatalogueMessage &reason) { m_dialogs.error(this, reason.text(m_catalogue)); });
    }
}

void AccessTableDialog::retranslateActions()
{
    // Sets an action's text from the catalogue and its tooltip as the text with the key in
    // brackets, for example "Undo (Ctrl+Z)". shortcut() gives only the first key, so Redo shows
    // Ctrl+Y.
    const auto set = [this](QAction *action, int entry) {
        action->setText(m_catalogue[entry]);
        action->setToolTip(m_catalogue[entry] + QStringLiteral(" (") +
                           action->shortcut().toString(QKeySequence::NativeText) + u')');
    };
    set(A_Undo, Undo_Text);
    set(A_Redo, Redo_Text);
    set(A_Cut, Cut_Text);
    set(A_Copy, Copy_Text);
    set(A_Paste, Paste_Text);
    set(A_Clear, Clear_Text);
    set(A_Insert_Rows, Insert_Rows_Text);
    set(A_Delete_Rows, Delete_Rows_Text);
    set(A_Fill_Down, Fill_Down_Text);
    set(A_Fill_Series, Fill_Series_Text);
    set(A_Find, Find_Text);
    set(A_Replace, Replace_Title);
    set(A_Go_To_Row, Go_To_Row_Text);
    // The find dialog exists only once it has been opened, and only then needs its texts.
    if (m_findReplace)
        m_findReplace->Set_Lang();
}

// Built on first use. Replace is not in the menu and is reached only by its key.
QMenu *AccessTableDialog::editMenu()
{
    if (!m_editMenu) {
        m_editMenu = new QMenu(this);
        m_editMenu->setObjectName(QStringLiteral("PM_Grid"));
        m_editMenu->addActions({A_Undo, A_Redo});
        m_editMenu->addSeparator();
        m_editMenu->addActions({A_Cut, A_Copy, A_Paste, A_Clear});
        m_editMenu->addSeparator();
        m_editMenu->addActions({A_Insert_Rows, A_Delete_Rows});
        m_editMenu->addSeparator();
        m_editMenu->addActions({A_Fill_Down, A_Fill_Series});
        m_editMenu->addSeparator();
        m_editMenu->addActions({A_Find, A_Go_To_Row});
        // Grid actions that were registered before the menu existed go in here, after a separator.
        if (!m_gridActions.isEmpty()) {
            m_editMenu->addSeparator();
            m_editMenu->addActions(m_gridActions);
        }
    }
    return m_editMenu;
}

// Registers an extra entry for the edit menu and the dialog's keys. It can be called before or
// after the menu is first built.
void AccessTableDialog::addGridAction(QAction *action)
{
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
    m_gridActions.append(action);
    // Once the menu has been built, the entry is appended directly; otherwise editMenu picks it up
    // from m_gridActions.
    if (m_editMenu) {
        m_editMenu->addAction(action);
    }
}

void AccessTableDialog::showGridMenu(int grid, const QPoint &at)
{
    AccessTableView *view = m_editor->view(grid);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport.
    editMenu()->popup(view->viewport()->mapToGlobal(at));
}

// Null while the active grid has an open cell editor. Callers then do nothing, so they never act
// beneath an uncommitted edit.
AccessTableView *AccessTableDialog::idleGrid() const
{
    AccessTableView *view = m_editor->view(m_editor->activeGrid());
    return view->isEditing() ? nullptr : view;
}

// Sets every visible text of the dialog from the catalogue. m_texts gives the entry numbers that
// differ between access files.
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
    Btn_SaveTemplate->setText(m_catalogue[Save_Template_Button]);
    Btn_AddDevice->setText(m_catalogue[Add_Device_Button]);
    if (m_addDevice)
        m_addDevice->Set_Lang();
    m_editor->setTabText(0, m_catalogue[m_texts.readTab]);
    m_editor->setTabText(1, m_catalogue[m_texts.writeTab]);
    m_editor->retranslate();
    retranslateActions();
    // The buttons beside the tabs stay within the tab bar's height.
    const int tabHeight = m_editor->tabBar()->sizeHint().height();
    // Example: a tab bar 24 pixels high gives buttons 24 wide and 22 high. The height never drops
    // below 16.
    for (QToolButton *button : {Btn_Undo, Btn_Redo})
        button->setFixedSize(tabHeight, std::max(16, tabHeight - 2));
    showStatus();
    fitCaptions(this);
}

// Called by exec before the dialog is shown, so the tables are reloaded from loadTables on every
// exec.
void AccessTableDialog::FormShow()
{
    const TableLoad load = loadTables();
    // Rows for the other file left by an earlier add are dropped, so each run starts from what is
    // on disk.
    m_otherTables.reset();
    m_editor->setJumpOnEnter(m_state.settings.enableJumpFieldTables);
    m_editor->setAutoSizeOnDoubleClick(m_state.settings.enableAutoSize);
    m_editor->setTables(load.tables);
    restoreWindowState();
    // The start cell set by setStartCell is used once and then cleared, so a later exec starts at
    // the default cell.
    if (m_startCell) {
        m_editor->showCell(m_startCell->first, m_startCell->second, 0);
        m_startCell.reset();
    }
    // A file shown only in part is told now, and OK asks before replacing it.
    const Result<void> incomplete = load.incompleteness();
    // Remembered so that OK asks before a partly shown file is overwritten.
    m_fileIncomplete = !incomplete.ok();
    if (!incomplete.ok())
        m_dialogs.error(isVisible() ? this : parentWidget(), incomplete.error().text(m_catalogue));
}

QPushButton *AccessTableDialog::addButton(const char *name)
{
    QPushButton *button = makeButton(this, name);
    // Each new button goes directly after Export. Adding A and then B gives Export, B, A.
    m_buttons->insertWidget(m_buttons->indexOf(Btn_Export) + 1, button);
    return button;
}

int AccessTableDialog::exec()
{
    FormShow();
    return QDialog::exec();
}

// Grid and row for the next FormShow to bring into view.
void AccessTableDialog::setStartCell(GridId grid, GridRow row)
{
    m_startCell = std::pair{grid, row};
}

// Only the first failure is reported. Its cell is made current so that the user can correct it at
// once.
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

// Counts the rows before tableEnd whose key is filled. Rows with an empty key inside that range
// are not counted.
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

// Saving comes only after validation, confirmSave, and, for a partly loaded file, a Yes to the
// overwrite question. Any refusal or save failure leaves the dialog open.
void AccessTableDialog::Btn_OKClick()
{
    if (!Controllo_dati() || !confirmSave())
        return;
    if (m_fileIncomplete
        && m_dialogs.question(this, m_catalogue[Save_Incomplete_File], Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    // When Add Device left rows for the other file, both files are saved through saveTablePair;
    // otherwise only this one is saved.
    const Result<void> failed = m_otherTables ? saveTablePair(tables(), filePath(), *m_otherTables, otherFilePath())
                                              : saveAccessTables(tables(), filePath());
    if (!failed.ok()) {
        m_dialogs.error(this, failed.error().text(m_catalogue));
        return;
    }
    accept();
}

void AccessTableDialog::Btn_InsRowClick()
{
    insertRows();
}

void AccessTableDialog::Btn_DelRow_Click()
{
    deleteRows();
}

void AccessTableDialog::insertRows()
{
    if (!idleGrid())
        return;
    // When the last row already holds data there is no room to insert, so the user is told
    // instead.
    if (!m_editor->canInsertRows()) {
        m_dialogs.error(this, m_catalogue[Last_Row_Filled]);
        return;
    }
    m_editor->insertRows();
}

void AccessTableDialog::deleteRows()
{
    if (!idleGrid())
        return;
    const QList<int> rows = m_editor->selectedRows();
    if (rows.isEmpty())
        return;
    // One row gets the confirm text with its 1-based number appended, so row index 4 reads 5. More
    // rows get the count filled into a message.
    const QString question =
        rows.size() == 1
            ? m_catalogue[m_texts.confirmDelete] + QString::number(rows.front() + 1)
            : CatalogueMessage::filled(Delete_Selected_Rows, {QString::number(rows.size())}).text(m_catalogue);
    if (m_dialogs.question(this, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        m_editor->deleteRows();
}

// Asks for a row number between 1 and the grid's row count, offered from the current row, and
// clamps the answer again. Example: 10 shows model row 9, in the current column.
void AccessTableDialog::goToRow()
{
    AccessTableView *view = idleGrid();
    if (!view)
        return;
    const int rows = view->model()->rowCount();
    const QModelIndex current = view->currentIndex();
    const QString label = CatalogueMessage::filled(Row_Of, {QString::number(rows)}).text(m_catalogue);
    const std::optional<QVariantList> row =
        m_dialogs.values(this, m_catalogue[Go_To_Row],
                         {Dialogs::Field{label, qint64(m_editor->currentRow().value), 1, rows}});
    if (!row || row->isEmpty())
        return;
    const int wanted = int(std::clamp<qint64>(row->front().toLongLong(), 1, rows));
    // View column 0 is never chosen. Without a current cell, column 1 is used.
    const int column = current.isValid() ? std::max(current.column(), 1) : 1;
    view->showCell(wanted - 1, AccessTableModel::dataColumn(column));
}

// Asks for start and step, plus the pack choice when the series allows it, using the values the
// view proposes. It then fills the series down the selection. Nothing happens when the view
// proposes no series.
void AccessTableDialog::fillSeries()
{
    AccessTableView *view = idleGrid();
    if (!view)
        return;
    std::optional<SeriesSteps> steps = view->proposedSeries();
    if (!steps)
        return;
    // Both fields are limited to -2147483647 through 2147483647.
    QList<Dialogs::Field> fields{{m_catalogue[Series_Start], steps->start, -2147483647, 2147483647},
                                 {m_catalogue[Series_Step], steps->step, -2147483647, 2147483647}};
    if (steps->packable)
        fields.append(Dialogs::Field{m_catalogue[Series_Packs], steps->pack});
    const std::optional<QVariantList> answer = m_dialogs.values(this, m_catalogue[Fill_Series], fields);
    // A cancelled box, or fewer than two answers, leaves the grid unchanged.
    if (!answer || answer->size() < 2)
        return;
    steps->start = answer->at(0).toLongLong();
    steps->step = answer->at(1).toLongLong();
    if (steps->packable && answer->size() > 2)
        steps->pack = answer->at(2).toBool();
    view->fillDownSeries(*steps);
}

void AccessTableDialog::findReplace(bool replace)
{
    if (!idleGrid())
        return;
    // Created once and reused, so it keeps its state between openings. start selects between find
    // and replace.
    if (!m_findReplace)
        m_findReplace = new FindReplaceDialog(m_catalogue, *m_editor, this);
    m_findReplace->start(replace);
}

// With edits since the clean state of the undo stack, the user chooses between Save, Discard and
// Cancel. Save goes through Btn_OKClick, which closes only when saving succeeds. Cancel, or
// closing the box, keeps the dialog open.
void AccessTableDialog::reject()
{
    if (!m_editor->undoStack()->isClean()) {
        switch (m_dialogs.question(this, m_catalogue[Discard_Changes], Dialogs::Buttons::SaveDiscardCancel)) {
        case Dialogs::Answer::Save:
            Btn_OKClick();
            return;
        case Dialogs::Answer::Discard:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

// Both accept and reject end here, so the find dialog is hidden and the window state is saved on
// every close.
void AccessTableDialog::done(int result)
{
    if (m_findReplace)
        m_findReplace->hide();
    saveWindowState();
    QDialog::done(result);
}

void AccessTableDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Ctrl+V, the arrows and Ctrl+Z work at once, and a row asked for (from
    // the data map) is in sight now that the grid has its size.
    if (!event->spontaneous()) {
        AccessTableView *view = m_editor->view(m_editor->activeGrid());
        view->setFocus(Qt::OtherFocusReason);
        view->scrollTo(view->currentIndex());
    }
}

// Empty when no program folder is known, which turns both restoring and saving the window state
// off.
QString AccessTableDialog::windowStateFile() const
{
    return m_state.dirProgram.isEmpty() ? QString() : windowStateFilePath(m_state.dirProgram);
}

void AccessTableDialog::restoreWindowState()
{
    // Once a run: afterwards the window keeps what the user gives it.
    if (m_windowStateRestored || windowStateFile().isEmpty())
        return;
    m_windowStateRestored = true;
    // The entry is keyed by the form's object name, so each kind of dialog keeps its own size and
    // widths.
    const std::optional<WindowState> saved = readWindowState(windowStateFile(), objectName());
    if (!saved)
        return;
    resize(saved->size);
    for (int g = 0; g < 2 && g < saved->columnWidths.size(); ++g) {
        AccessTableView *view = m_editor->view(g);
        const QList<int> &widths = saved->columnWidths[g];
        // Widths of another version's columns would fit nothing.
        if (widths.size() != view->model()->columnCount() - 1)
            continue;
        // The saved list leaves out view column 0, so saved width c goes to column c + 1.
        for (int c = 0; c < widths.size(); ++c)
            view->setColumnWidth(c + 1, widths[c]);
    }
}

// Mirrors restoreWindowState: for each of the two grids it saves the widths of columns 1 onward,
// together with the window size.
void AccessTableDialog::saveWindowState() const
{
    if (windowStateFile().isEmpty())
        return;
    WindowState state;
    state.size = size();
    for (int g = 0; g < 2; ++g) {
        AccessTableView *view = m_editor->view(g);
        QList<int> widths;
        for (int c = 1; c < view->model()->columnCount(); ++c)
            widths.append(view->columnWidth(c));
        state.columnWidths.append(widths);
    }
    writeWindowState(windowStateFile(), objectName(), state);
}

// Writes the active grid to a workbook or a CSV file, chosen by the extension of the name the user
// picks.
void AccessTableDialog::Btn_ExportClick()
{
    const int grid = m_editor->activeGrid();
    const QString tabText = m_catalogue[grid == 0 ? m_texts.readTab : m_texts.writeTab].trimmed();
    // Example: project "Plant" on tab "Read" suggests "Plant - Read.xlsx" in the project folder.
    const QString suggested = QDir(m_state.pathProject)
                                  .filePath(m_state.nameProject() + QStringLiteral(" - ") + tabText
                                            + QStringLiteral(".xlsx"));
    const QString fileName =
        m_dialogs.saveFileName(this, m_catalogue[Export_Button], suggested, spreadsheetFilter());
    if (fileName.isEmpty())
        return;
    // The dialog opens in the project folder: its own files are no place for a table.
    if (const Result<void> refused = project_files::refuseAsOutput(m_state.pathProject, fileName); !refused.ok()) {
        m_dialogs.error(this, refused.error().text(m_catalogue));
        return;
    }
    // The seam's save dialog leaves the overwrite question to the form.
    if (QFileInfo::exists(fileName)
        && m_dialogs.question(this, m_catalogue[File_Exists], Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    QByteArray bytes;
    // A workbook export can fail and report why. The CSV path always yields bytes.
    if (isWorkbook(fileName)) {
        const Result<QByteArray> book = exportGridXlsx(tables(), grid, m_catalogue);
        if (!book) {
            m_dialogs.error(this, book.error().text(m_catalogue));
            return;
        }
        bytes = *book;
    } else {
        bytes = exportGridCsv(tables(), grid, gridTitles(tables().schema(grid), m_catalogue));
    }
    // writeFileAtomically replaces the file only once all bytes are written.
    if (const Result<void> failed = writeFileAtomically(fileName, bytes); !failed.ok())
        m_dialogs.error(this, failed.error().text(m_catalogue));
}

void AccessTableDialog::setImportPreviewRunner(ImportPreviewRunner runner)
{
    m_previewRunner = std::move(runner);
}

// Reads a workbook or CSV file and previews it in both Replace and Append mode. The mode the user
// chooses then goes into the active grid's rows.
void AccessTableDialog::Btn_ImportClick()
{
    const int grid = m_editor->activeGrid();
    const QString fileName =
        m_dialogs.openFileName(this, m_catalogue[Import_Button], m_state.pathProject, spreadsheetFilter());
    if (fileName.isEmpty())
        return;
    // The CSV size limit applies to workbooks too.
    const Result<QByteArray> bytes = readRegularFile(fileName, Max_Csv_File_Size);
    if (!bytes) {
        m_dialogs.error(this, bytes.error().text(m_catalogue));
        return;
    }
    const GridSchema &schema = tables().schema(grid);
    // Titles and sheet names in every language let a file exported in any language map onto the
    // columns.
    const QList<QStringList> titleSets = titlesInEveryLanguage(m_state.dirLanguage, schema);
    const QStringList sheetNames = gridNamesInEveryLanguage(m_state.dirLanguage, schema);
    const bool workbook = isWorkbook(fileName);
    // One copy of the tables taken now, so that both modes import against the same state.
    const AccessTables current = tables();
    // Captures by reference, so it is valid only while this function runs, which the local preview
    // ensures.
    const auto importFor = [&](ImportMode mode) {
        return workbook ? importGridXlsx(*bytes, current, grid, mode, titleSets, Decimal_Separator(), sheetNames)
                        : importGridCsv(*bytes, current, grid, mode, titleSets, Decimal_Separator());
    };
    ImportPreviewDialog preview(importFor, gridTitles(schema, m_catalogue), m_catalogue, this);
    const TableImport &replacing = preview.import(ImportMode::Replace);
    // Nothing is imported only when both modes fail. The list then shows the problems of Replace.
    if (!replacing.ok() && !preview.import(ImportMode::Append).ok()) {
        // Nothing can come in: every problem, a long list shown in part with the rest in the box's details.
        QStringList lines{m_catalogue[Nothing_Imported]};
        for (const ImportProblem &problem : replacing.problems)
            lines.append(problem.text(m_catalogue));
        m_dialogs.error(this, lines.join(u'\n'));
        return;
    }
    // A runner set through setImportPreviewRunner takes the place of the modal exec.
    if (m_previewRunner)
        m_previewRunner(preview);
    else
        preview.exec();
    // Only the active grid's rows of the chosen import go into the model. The other grid stays as
    // it is.
    if (const std::optional<ImportMode> mode = preview.chosenMode())
        m_editor->model(grid)->editAllRows(preview.import(*mode).tables.grids[std::size_t(grid)].rows);
}

void AccessTableDialog::showStatus()
{
    m_status->setText(statusText());
    // More entries than the device takes: the counter turns red.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, overLimit() ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    m_status->setPalette(palette);
}

// This dialog edits one file, and the other is the one it does not edit: the BACnet access file
// when this one holds the requests, else the Modbus one.
QString AccessTableDialog::otherFilePath() const
{
    return tables().file == AccessFile::Requests ? m_state.fileBacnetAccess : m_state.fileModbusAccess;
}

Result<AccessTables> AccessTableDialog::otherTables() const
{
    // Rows pending from Add Device come first, so a later add or template sees them before they
    // are saved.
    if (m_otherTables)
        return *m_otherTables;
    const TableLoad load = tables().file == AccessFile::Requests
                               ? loadObjectTables(m_state.fileBacnetAccess, longObjectNamesOf(m_state.fileParGen))
                               : loadRequestTables(m_state.fileModbusAccess);
    // A file that loads only in part is returned as an error and is not used.
    if (const Result<void> incomplete = load.incompleteness(); !incomplete.ok())
        return incomplete.error();
    return load.tables;
}

// Writes the rows selected in the active grid, together with the rows of both files that
// withFedObjects or withFeedingRequests add, as a device template. Nothing is asked or written
// until the name, its path and the cut have all passed.
void AccessTableDialog::saveAsTemplate()
{
    const Result<AccessTables> other = otherTables();
    if (!other) {
        m_dialogs.error(this, other.error().text(m_catalogue));
        return;
    }
    const bool requestsHere = tables().file == AccessFile::Requests;
    const AccessTables &requests = requestsHere ? tables() : *other;
    const AccessTables &objects = requestsHere ? *other : tables();
    TemplateSelection selection;
    // The selection starts with only the active grid's rows, under the file this dialog edits.
    const auto grid = std::size_t(m_editor->activeGrid());
    (requestsHere ? selection.requestRows : selection.objectRows)[grid] = m_editor->selectedRows();
    selection = requestsHere ? withFedObjects(requests, objects, selection) : withFeedingRequests(requests, objects, selection);

    const std::optional<QVariantList> values =
        m_dialogs.values(this, m_catalogue[Save_Template_Button],
                         {{m_catalogue[Template_Name], QString()}, {m_catalogue[Template_Maker], QString()},
                          {m_catalogue[Template_Description], QString()}});
    // A cancelled box leaves everything unchanged.
    if (!values || values->size() != 3)
        return;
    DeviceTemplate texts;
    // The name is trimmed but not shortened here. templateFilePath decides whether it is usable.
    texts.name = values->at(0).toString().trimmed();
    // Maker and description are cut to Max_Template_Text characters.
    texts.maker = values->at(1).toString().left(Max_Template_Text);
    texts.description = values->at(2).toString().left(Max_Template_Text);
    const Result<QString> path = templateFilePath(m_state.dirTemplates, texts.name);
    if (!path) {
        m_dialogs.error(this, path.error().text(m_catalogue));
        return;
    }
    const Result<TemplateCut> cut = cutDeviceTemplate(requests, objects, selection, texts);
    if (!cut) {
        m_dialogs.error(this, cut.error().text(m_catalogue));
        return;
    }
    // The overwrite question comes only after the cut succeeds, so a refused cut never asks it.
    if (QFileInfo::exists(*path)
        && m_dialogs.question(this, CatalogueMessage::filled(Template_Exists, QStringList{texts.name}).text(m_catalogue),
                              Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    // The templates folder is created on first use.
    QDir().mkpath(m_state.dirTemplates);
    if (const Result<void> saved = saveDeviceTemplate(cut->deviceTemplate, *path); !saved) {
        m_dialogs.error(this, saved.error().text(m_catalogue));
        return;
    }
    // Rows that the cut left out are listed on a second line of the same message.
    QString text = templateSavedMessage(cut->deviceTemplate, *path).text(m_catalogue);
    if (!cut->objectsLeftOut.isEmpty())
        text += u'\n' + objectsLeftOutMessage(cut->objectsLeftOut).text(m_catalogue);
    m_dialogs.information(this, text);
}

namespace {

// The other file's rows an add brought: set on redo, put back on undo, so
// that undoing the add leaves nothing of it waiting for OK.
class PendingTablesCommand : public QUndoCommand {
public:
    // Carries the other file's tables from an addition, or nullopt.
    PendingTablesCommand(AccessTableDialog &dialog, std::optional<AccessTables> tables, QUndoCommand *parent)
        : QUndoCommand(parent), m_dialog(dialog), m_tables(std::move(tables))
    {
    }
    // Each call swaps the carried tables with the dialog's pending tables. Push runs redo, so the
    // addition becomes pending and the former value, often nullopt, is held. Undo swaps them back.
    void redo() override { swap(); }
    void undo() override { swap(); }

private:
    void swap()
    {
        std::optional<AccessTables> former = m_dialog.pendingOtherTables();
        m_dialog.setPendingOtherTables(std::move(m_tables));
        m_tables = std::move(former);
    }

    AccessTableDialog &m_dialog;
    std::optional<AccessTables> m_tables;
};

} // namespace

// Runs the add-device dialog on both files' tables. Its result goes in as one undo step: the other
// file's tables are held pending and this file's two grids are replaced.
void AccessTableDialog::addDevice()
{
    const Result<AccessTables> other = otherTables();
    if (!other) {
        m_dialogs.error(this, other.error().text(m_catalogue));
        return;
    }
    const bool requestsHere = tables().file == AccessFile::Requests;
    // Created once and kept, so Set_Lang can retranslate it and it keeps its state between uses.
    if (!m_addDevice)
        m_addDevice = new TFAddDevice(m_state, m_catalogue, m_dialogs, this);
    m_addDevice->setTables(requestsHere ? tables() : *other, requestsHere ? *other : tables());
    // With a runner, FormShow is called here and the runner takes the place of exec.
    if (m_addDeviceRunner) {
        m_addDevice->FormShow();
        m_addDeviceRunner(*m_addDevice);
    } else {
        m_addDevice->exec();
    }
    // A cancelled dialog, or one with no addition, changes nothing.
    if (m_addDevice->result() != QDialog::Accepted || !m_addDevice->addition())
        return;
    const DeviceAddition &addition = *m_addDevice->addition();
    const AccessTables &mine = requestsHere ? addition.requests : addition.objects;
    QUndoStack *stack = m_editor->undoStack();
    // The macro makes the pending tables and both grids' edits one entry, named after the button,
    // so a single undo removes all of them.
    stack->beginMacro(m_catalogue[Add_Device_Button]);
    stack->push(new PendingTablesCommand(*this, requestsHere ? addition.objects : addition.requests, nullptr));
    for (int g = 0; g < 2; ++g)
        m_editor->model(g)->editAllRows(mine.grids[std::size_t(g)].rows);
    stack->endMacro();
    // The add dialog's report is shown after the change, whatever was added.
    m_dialogs.information(this, m_addDevice->report());
}
