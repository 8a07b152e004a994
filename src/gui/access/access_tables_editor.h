#pragma once

#include "gui/access/access_table_model.h"

#include "core/access/access_tables.h"
#include "core/access/table_validation.h"

#include <QTabWidget>
#include <QTimer>

#include <array>
#include <functional>

class AccessTableView;
class QUndoStack;
class TextCatalogue;

// The two grids of one access file, a tab each, with one undo history for
// both. It holds the tables being edited; after every edit, undo or redo it
// runs the validation once and marks every invalid cell.
class AccessTablesEditor : public QTabWidget {
    Q_OBJECT
public:
    // Control names of a grid and its tab.
    struct GridNames {
        const char *tab;
        const char *grid;
    };
    // Every failure of the tables, for the marks.
    using Validation = std::function<QList<CellFailure>(const AccessTables &)>;
    // Every warning of the tables, for marks of their own.
    using WarningCheck = std::function<QList<CellWarning>(const AccessTables &)>;

    AccessTablesEditor(const AccessTables &blank, const TextCatalogue &catalogue, std::array<GridNames, 2> names,
                       Validation validation, QWidget *parent = nullptr);
    ~AccessTablesEditor() override;

    // A load: the tables replace the grids, the history is emptied, the first
    // tab shows with the cursor on the first cell of each grid.
    void setTables(const AccessTables &tables);
    const AccessTables &tables() const { return m_tables; }
    // The failures of the last validation.
    const QList<CellFailure> &failures() const { return m_failures; }
    // Run with the validation after every edit, and just after a load once
    // the grids show, so that opening does not wait for it.
    void setWarningCheck(WarningCheck check) { m_warningCheck = std::move(check); }

    // Header texts from the catalogue, and column widths to fit them.
    void retranslate();
    void setJumpOnEnter(bool on);
    void setAutoSizeOnDoubleClick(bool on);

    AccessTableView *view(int grid) const { return m_views[std::size_t(grid)]; }
    AccessTableModel *model(int grid) const { return m_models[std::size_t(grid)]; }
    QUndoStack *undoStack() const { return m_undoStack; }

    // The grid of the active tab and the row of its cursor.
    int activeGrid() const { return currentIndex(); }
    GridRow currentRow() const;
    // The rows Insert Row and Delete Row act on: every row of the active
    // grid's selection, ascending (the cursor's row when nothing is selected).
    QList<int> selectedRows() const;
    // Inserting as many rows as are selected would push a filled row out of the active grid.
    bool canInsertRows() const;
    // Above each run of selected rows as many empty rows, one undoable step.
    void insertRows();
    // Every selected row, one undoable step.
    void deleteRows();

    // Shows the grid's tab and puts the cursor on the cell.
    void showCell(GridId grid, GridRow row, int dataColumn);

signals:
    // After a load and after every edit, undo or redo, once validated.
    void tablesChanged();

private:
    enum class Warnings { Now, AfterShowing };
    void revalidate(Warnings when = Warnings::Now);
    void checkWarnings();
    int gridIndex(GridId grid) const;

    AccessTables m_tables;
    Validation m_validation;
    WarningCheck m_warningCheck;
    QList<CellFailure> m_failures;
    QTimer m_warningsLater;
    QUndoStack *m_undoStack;
    std::array<AccessTableModel *, 2> m_models{};
    std::array<AccessTableView *, 2> m_views{};
};
