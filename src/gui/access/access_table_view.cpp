#include "gui/access/access_table_view.h"

#include "gui/access/access_delegate.h"
#include "gui/access/access_table_model.h"
#include "gui/access/tab_separated.h"

#include "core/access/fill_series.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

namespace {

// Room for the text's margins, and for the arrow of a list's drop-down.
constexpr int Text_Padding = 12;
constexpr int List_Padding = 26;
constexpr int Minimum_Text_Width = 56;

} // namespace

AccessTableView::AccessTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    // The table view fits a column on every double click of its header
    // border; here that is the user's option.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
        if (m_autoSize)
            resizeColumnToContents(column);
    });
}

void AccessTableView::setAccessModel(AccessTableModel *model)
{
    m_model = model;
    setModel(model);
    setItemDelegate(new AccessDelegate(model->schema(), this));
    connect(model, &AccessTableModel::revealRequested, this, &AccessTableView::showRange);
    fitColumnWidths();
}

void AccessTableView::fitColumnWidths()
{
    if (!m_model)
        return;
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = header.horizontalAdvance(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                    + Text_Padding;
        const GridColumn *info = m_model->gridColumnAt(column);
        if (!info) {
            width = std::max(width, cells.horizontalAdvance(QString::number(m_model->rowCount())) + Text_Padding);
        } else if (info->editor == EditorKind::List) {
            for (const QString &item : listItems(info->items))
                width = std::max(width, cells.horizontalAdvance(item) + List_Padding);
        } else if (info->editor == EditorKind::Text) {
            width = std::max(width, Minimum_Text_Width);
        }
        setColumnWidth(column, width);
    }
}

CellBlock AccessTableView::selectedBlock() const
{
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    if (bottom < 0 && currentIndex().isValid()) {
        top = bottom = currentIndex().row();
        left = right = currentIndex().column();
    }
    left = std::max(left, 1);
    CellBlock block;
    if (!m_model || bottom < 0 || right < left)
        return block;
    block.top = top;
    block.left = AccessTableModel::dataColumn(left);
    for (int r = top; r <= bottom; ++r) {
        const QStringList &cells = m_model->table().rows[std::size_t(r)];
        block.rows.append(cells.mid(block.left, right - left + 1));
    }
    return block;
}

void AccessTableView::copySelection() const
{
    const CellBlock block = selectedBlock();
    if (!block.rows.isEmpty())
        QApplication::clipboard()->setText(toTabSeparated(block.rows));
}

void AccessTableView::cutSelection()
{
    copySelection();
    clearSelectedCells();
}

void AccessTableView::clearSelectedCells()
{
    CellBlock block = selectedBlock();
    for (QStringList &row : block.rows)
        row.fill(QString());
    if (!block.rows.isEmpty())
        m_model->editCells(block);
}

void AccessTableView::paste()
{
    const QList<QStringList> rows = parseTabSeparated(QApplication::clipboard()->text());
    CellBlock target = selectedBlock();
    if (rows.isEmpty() || target.rows.isEmpty())
        return;
    if (rows.size() == 1 && rows.front().size() == 1) {
        // One value fills the whole selection, as spreadsheets do.
        for (QStringList &row : target.rows)
            row.fill(rows.front().front());
    } else {
        target.rows = rows;
    }
    m_model->editCells(target);
    const int height = std::min(int(target.rows.size()), m_model->table().rowCount() - target.top);
    const int width = std::min(int(target.rows.front().size()), m_model->table().columns - target.left);
    selectBlock(target.top, target.left, height, width);
}

void AccessTableView::fillDown()
{
    CellBlock block = selectedBlock();
    if (block.rows.isEmpty())
        return;
    if (block.rows.size() == 1) {
        // A single row takes the row above it.
        if (block.top == 0)
            return;
        block.rows.front() =
            m_model->table().rows[std::size_t(block.top - 1)].mid(block.left, block.rows.front().size());
    } else {
        const QStringList first = block.rows.front();
        for (QStringList &row : block.rows)
            row = first;
    }
    m_model->editCells(block);
}

void AccessTableView::fillDownSeries()
{
    const CellBlock block = selectedBlock();
    if (block.rows.isEmpty() || block.rows.front().size() != 1)
        return;
    const int bottom = block.top + int(block.rows.size()) - 1;
    if (const std::optional<CellBlock> series =
            fillSeries(m_model->table(), m_model->schema(), block.top, bottom, block.left))
        m_model->editCells(*series);
}

void AccessTableView::showCell(int row, int dataColumn)
{
    const QModelIndex cell = model()->index(row, AccessTableModel::modelColumn(dataColumn));
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
    setFocus();
}

void AccessTableView::showRange(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    scrollTo(topLeft);
}

void AccessTableView::selectBlock(int top, int left, int rowCount, int columnCount)
{
    if (rowCount > 0 && columnCount > 0)
        showRange(model()->index(top, AccessTableModel::modelColumn(left)),
                  model()->index(top + rowCount - 1, AccessTableModel::modelColumn(left + columnCount - 1)));
}

bool AccessTableView::isPickerCell(const QModelIndex &index) const
{
    return m_pickerColumn >= 0 && index.isValid() && AccessTableModel::dataColumn(index.column()) == m_pickerColumn;
}

bool AccessTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == DoubleClicked && isPickerCell(index)) {
        emit pickerRequested(index.row(), m_pickerColumn);
        return true;
    }
    return QTableView::edit(index, trigger, event);
}

void AccessTableView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (state() != EditingState && m_model) {
        if (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier && isPickerCell(currentIndex())) {
            emit pickerRequested(currentIndex().row(), m_pickerColumn);
        } else if (event->matches(QKeySequence::Copy)) {
            copySelection();
        } else if (event->matches(QKeySequence::Cut)) {
            cutSelection();
        } else if (event->matches(QKeySequence::Paste)) {
            paste();
        } else if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            clearSelectedCells();
        } else if (event->key() == Qt::Key_D && modifiers == Qt::ControlModifier) {
            fillDown();
        } else if (event->key() == Qt::Key_D && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            fillDownSeries();
        } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            // Enter never reaches the dialog's buttons from the grid.
            if (m_jumpOnEnter)
                moveToNextField();
            else
                edit(currentIndex());
        } else {
            QTableView::keyPressEvent(event);
            return;
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void AccessTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid() || at.column() != 0 || !m_model) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A row number selects its row.
    const QModelIndex first = model()->index(at.row(), 1);
    const QModelIndex last = model()->index(at.row(), model()->columnCount() - 1);
    const bool adding = event->modifiers() & Qt::ControlModifier;
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(first, last),
                             adding ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    setFocus(Qt::MouseFocusReason);
}

QModelIndex AccessTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || next.column() != 0)
        return next;
    // The cursor never rests on a row number.
    if (cursorAction == MovePrevious && current.isValid() && current.row() > 0)
        return model()->index(current.row() - 1, model()->columnCount() - 1);
    return model()->index(next.row(), 1);
}

void AccessTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_jumpOnEnter) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextField();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void AccessTableView::moveToNextField()
{
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}
