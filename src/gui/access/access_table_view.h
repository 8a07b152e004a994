#pragma once

#include "core/access/fill_series.h"
#include "core/access/find_replace.h"
#include "core/access/table_edits.h"
#include "core/shell/catalogue_message.h"

#include <QTableView>

#include <optional>

class AccessTableModel;

// The grid of an access table: a spreadsheet-like table view over an
// AccessTableModel, the row numbers in its vertical header so that they stay
// in sight. Typing starts a fresh edit, F2 edits with the caret at the end,
// Tab and the arrow and page keys move, Ctrl+arrows jump to the edge of the
// filled cells and Ctrl+Home/End to the first and the last filled cell (with
// Shift each extends the selection); copy, cut and paste exchange
// tab-separated cell ranges with spreadsheets, Delete empties the selected
// cells, Ctrl+D fills the selection down from its first row. Each of these is
// one undoable step of the model.
class AccessTableView : public QTableView {
    Q_OBJECT
public:
    explicit AccessTableView(QWidget *parent = nullptr);
    using QTableView::edit;

    // Sets the model, its delegate and the column widths.
    void setAccessModel(AccessTableModel *model);
    AccessTableModel *accessModel() const { return m_model; }
    // A cell editor is open.
    bool isEditing() const { return state() == EditingState; }

    // "Jump into next field by pressing the Enter key": Enter moves to the next cell.
    void setJumpOnEnter(bool on) { m_jumpOnEnter = on; }
    // "Auto size of table columns by double click" on a header border.
    void setAutoSizeOnDoubleClick(bool on) { m_autoSize = on; }
    // Widths that fit each column's header and items.
    void fitColumnWidths();
    // A column whose cells a double click or F4 opens in a picker (through
    // pickerRequested) instead of the cell editor; -1 for none.
    void setPickerColumn(int dataColumn) { m_pickerColumn = dataColumn; }

    // The selected data cells as one rectangle in data coordinates (the
    // current cell when nothing is selected); rows empty when there is none.
    CellBlock selectedBlock() const;
    // The selection as rectangles of data cells (the current cell when nothing is selected).
    QList<CellRect> selectedRects() const;
    // The rows any selected cell lies in, ascending (the current row when nothing is selected).
    QList<int> selectedRows() const;
    void copySelection() const;
    void cutSelection();
    // A block that does not fit from the current cell to the table's edges
    // is refused whole: the reason, and nothing changes.
    std::optional<CatalogueMessage> paste();
    void clearSelectedCells();
    void fillDown();
    // The selection of one column filled with the series; false when the
    // selection spans more than one column.
    bool fillDownSeries(const SeriesSteps &steps);
    // The series a fill of the selection proposes; none when it spans more than one column.
    std::optional<SeriesSteps> proposedSeries() const;
    // Puts the cursor on a cell (data coordinates) and brings it into sight;
    // the focus comes along unless told otherwise.
    void showCell(int row, int dataColumn, bool takeFocus = true);
    void showRange(const QModelIndex &topLeft, const QModelIndex &bottomRight);

signals:
    // A double click or F4 on a cell of the picker column (data coordinates).
    void pickerRequested(int row, int dataColumn);
    // A paste from the keyboard was refused, for this reason.
    void pasteRefused(const CatalogueMessage &reason);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveToNextField();
    // The cell a Ctrl+arrow jump from `current` ends on, spreadsheet-style.
    QModelIndex edgeFrom(const QModelIndex &current, CursorAction action) const;
    int lastFilledRow() const;
    bool isPickerCell(const QModelIndex &index) const;
    void selectBlock(int top, int left, int rowCount, int columnCount);

    AccessTableModel *m_model = nullptr;
    bool m_jumpOnEnter = false;
    bool m_autoSize = false;
    int m_pickerColumn = -1;
};
