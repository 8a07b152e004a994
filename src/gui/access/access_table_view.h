#pragma once

#include "core/access/table_edits.h"

#include <QTableView>

class AccessTableModel;

// The grid of an access table: a spreadsheet-like table view over an
// AccessTableModel. Typing starts editing, F2 edits, Tab and the arrow and
// page keys move; copy, cut and paste exchange tab-separated cell ranges with
// spreadsheets, Delete empties the selected cells, Ctrl+D fills the selection
// down from its first row, Ctrl+Shift+D fills a selection of one column down
// as a series (consecutive requests packed on a Position column). Each of these is one undoable step of the model.
class AccessTableView : public QTableView {
    Q_OBJECT
public:
    explicit AccessTableView(QWidget *parent = nullptr);
    using QTableView::edit;

    // Sets the model, its delegate and the column widths.
    void setAccessModel(AccessTableModel *model);
    AccessTableModel *accessModel() const { return m_model; }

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
    void copySelection() const;
    void cutSelection();
    void paste();
    void clearSelectedCells();
    void fillDown();
    void fillDownSeries();
    // Puts the cursor on a cell (data coordinates) and brings it into sight.
    void showCell(int row, int dataColumn);
    void showRange(const QModelIndex &topLeft, const QModelIndex &bottomRight);

signals:
    // A double click or F4 on a cell of the picker column (data coordinates).
    void pickerRequested(int row, int dataColumn);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveToNextField();
    bool isPickerCell(const QModelIndex &index) const;
    void selectBlock(int top, int left, int rowCount, int columnCount);

    AccessTableModel *m_model = nullptr;
    bool m_jumpOnEnter = false;
    bool m_autoSize = false;
    int m_pickerColumn = -1;
};
