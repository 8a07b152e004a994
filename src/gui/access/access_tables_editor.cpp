/*
 * Shows the two grids of an AccessTables copy as two tabs. Each tab has an AccessTableModel
 * referring to one of m_tables' grids in place, plus an AccessTableView, and both models share one
 * undo stack. Each push, undo or redo moves the stack's index, which reruns the validation
 * callback over all tables and hands the failures to both models. Warnings are computed at once or
 * deferred through a zero-interval single-shot timer. Row insertions and deletions turn the active
 * view's selected rows into ordered lists of 1-based GridRow values for the model.
 */
#include "gui/access/access_tables_editor.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"

#include <QUndoStack>
#include <QVBoxLayout>

AccessTablesEditor::AccessTablesEditor(const AccessTables &blank, const TextCatalogue &catalogue,
                                       std::array<GridNames, 2> names, Validation validation, QWidget *parent)
    : QTabWidget(parent), m_tables(blank), m_validation(std::move(validation)), m_undoStack(new QUndoStack(this))
{
    for (int g = 0; g < 2; ++g) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(names[std::size_t(g)].tab));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The model refers to the grid inside m_tables, so those grids must stay where they are
        // for the models' whole lifetime.
        auto *model = new AccessTableModel(m_tables.schema(g), m_tables.grids[std::size_t(g)], catalogue, this);
        model->setUndoStack(m_undoStack);
        auto *view = new AccessTableView(page);
        view->setObjectName(QString::fromLatin1(names[std::size_t(g)].grid));
        view->setAccessModel(model);
        layout->addWidget(view);
        addTab(page, QString());
        m_models[std::size_t(g)] = model;
        m_views[std::size_t(g)] = view;
        // An undo or redo in the other grid shows that grid.
        connect(model, &AccessTableModel::revealRequested, this, [this, g] { setCurrentIndex(g); });
    }
    // Every change of the history index, including those from push, undo and redo, revalidates the
    // tables.
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this] { revalidate(); });
    // A zero-interval single shot runs once control returns to the event loop; restarting it
    // before then merges several requests into one check.
    m_warningsLater.setSingleShot(true);
    m_warningsLater.setInterval(0);
    connect(&m_warningsLater, &QTimer::timeout, this, &AccessTablesEditor::checkWarnings);
}

AccessTablesEditor::~AccessTablesEditor()
{
    // The history empties itself on destruction, after the tables are gone.
    m_undoStack->disconnect(this);
}

void AccessTablesEditor::setTables(const AccessTables &tables)
{
    // The history is cleared first so that no command is left that would undo into the replaced
    // contents.
    m_undoStack->clear();
    // The models refer to the grids in place: copy the cells, not the array.
    for (std::size_t g = 0; g < m_tables.grids.size(); ++g)
        m_tables.grids[g] = tables.grids[g];
    // Only the cells and longObjectNames are taken over; the schemas stay as they are.
    m_tables.longObjectNames = tables.longObjectNames;
    for (int g = 0; g < 2; ++g) {
        m_models[std::size_t(g)]->reload();
        m_views[std::size_t(g)]->scrollToTop();
        // Puts the cursor on the first data cell of each grid.
        m_views[std::size_t(g)]->showCell(0, 0);
    }
    setCurrentIndex(0);
    // AfterShowing defers the warning check to the timer.
    revalidate(Warnings::AfterShowing);
}

void AccessTablesEditor::retranslate()
{
    for (int g = 0; g < 2; ++g) {
        m_models[std::size_t(g)]->retranslate();
        m_views[std::size_t(g)]->fitColumnWidths();
    }
}

void AccessTablesEditor::setJumpOnEnter(bool on)
{
    for (AccessTableView *view : m_views)
        view->setJumpOnEnter(on);
}

void AccessTablesEditor::setAutoSizeOnDoubleClick(bool on)
{
    for (AccessTableView *view : m_views)
        view->setAutoSizeOnDoubleClick(on);
}

GridRow AccessTablesEditor::currentRow() const
{
    const QModelIndex current = view(activeGrid())->currentIndex();
    // Converts the 0-based view row to a 1-based GridRow; with no current cell this is row 1.
    return GridRow{current.isValid() ? current.row() + 1 : 1};
}

QList<int> AccessTablesEditor::selectedRows() const
{
    return view(activeGrid())->selectedRows();
}

bool AccessTablesEditor::canInsertRows() const
{
    return ::canInsertRows(m_tables.grids[std::size_t(activeGrid())], int(selectedRows().size()));
}

// Selected rows 2, 3 and 7 (0-based) form runs [7] and [2,3], which give GridRow 8 and then
// GridRow 3 twice. Each run receives as many inserts as it has rows, all at the run's first row.
void AccessTablesEditor::insertRows()
{
    const QList<int> rows = selectedRows();
    // Runs from the bottom up, so that the rows above keep their places.
    QList<GridRow> edits;
    for (qsizetype end = rows.size(); end > 0;) {
        qsizetype start = end - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        for (qsizetype i = start; i < end; ++i)
            edits.append(GridRow{rows[start] + 1});
        end = start;
    }
    model(activeGrid())->editRows(RowEdit::Insert, edits);
}

void AccessTablesEditor::deleteRows()
{
    const QList<int> rows = selectedRows();
    // From the bottom up, so that each row is still where it was selected.
    QList<GridRow> edits;
    // Selected rows 2 and 5 give GridRow 6 and then GridRow 3.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        edits.append(GridRow{*it + 1});
    model(activeGrid())->editRows(RowEdit::Delete, edits);
}

void AccessTablesEditor::showCell(GridId grid, GridRow row, int dataColumn)
{
    const int g = gridIndex(grid);
    setCurrentIndex(g);
    view(g)->showCell(row.index(), dataColumn);
}

int AccessTablesEditor::gridIndex(GridId grid) const
{
    // Any grid that is not grid 1 maps to tab 0.
    return m_tables.gridId(1) == grid ? 1 : 0;
}

// Failures are computed for every grid and given to both models, each of which keeps its own.
// tablesChanged is emitted on every call, whether or not anything failed.
void AccessTablesEditor::revalidate(Warnings when)
{
    m_failures = m_validation(m_tables);
    for (AccessTableModel *model : m_models)
        model->setFailures(m_failures);
    if (when == Warnings::Now)
        checkWarnings();
    else if (m_warningCheck)
        m_warningsLater.start();
    emit tablesChanged();
}

void AccessTablesEditor::checkWarnings()
{
    // Stops a pending deferred check so that a direct call does not run twice. Without a warning
    // check, an empty list clears every warning.
    m_warningsLater.stop();
    const QList<CellWarning> warnings = m_warningCheck ? m_warningCheck(m_tables) : QList<CellWarning>{};
    for (AccessTableModel *model : m_models)
        model->setWarnings(warnings);
}
