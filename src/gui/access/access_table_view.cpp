/*
 * Turns keys, mouse actions and clipboard text into edits of the AccessTableModel's CellTable,
 * handing each edit to the model as one CellBlock in data coordinates so that it becomes one
 * undoable step. The model's column 0 holds row numbers and stays hidden, so the selection helpers
 * clamp every selection to model column 1 and later, and subtract one to get data columns.
 * moveCursor keeps the cursor off that column and adds Ctrl+arrow, Ctrl+Home and Ctrl+End jumps,
 * which read the CellTable directly. After an undo or redo, the model's revealRequested signal
 * reaches showRange, which selects the changed cells. setAccessModel must come first, because the
 * edit helpers rely on m_model.
 */
#include "gui/access/access_table_view.h"

#include "gui/access/access_delegate.h"
#include "gui/access/access_table_model.h"
#include "core/access/tab_separated.h"

#include "core/access/fill_series.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {

// Room for the text's margins, and for the arrow of a list's drop-down.
constexpr int Text_Padding = 12;
constexpr int List_Padding = 26;
constexpr int Minimum_Text_Width = 56;
// Lists with more items than this are sized by their longest item alone.
constexpr int Items_Measured = 64;

constexpr int Paste_Too_Many_Rows = 1363;     // "The copied block has %1 rows, … %3 rows would not fit."
constexpr int Paste_Too_Many_Columns = 1364;  // "The copied block has %1 columns, …"

// Whitespace-only text counts as empty here, so a cell holding only spaces is treated as a gap by
// the Ctrl+arrow jumps.
bool isFilled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// The keys for which selectionCommand lets Ctrl+Shift extend the selection.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// The caret after the text, nothing selected: the way spreadsheets open a cell to edit.
void caretToEnd(QWidget *editor)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(editor);
    // Only an editable combo box has a line edit; for any other editor `line` stays null and
    // nothing moves.
    if (auto *list = qobject_cast<QComboBox *>(editor))
        line = list->lineEdit();
    if (line) {
        line->deselect();
        line->end(false);
    }
}

} // namespace

AccessTableView::AccessTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed opens the editor on a typed key, and that key replaces the text;
    // EditKeyPressed is the F2 path, which edit() sends to caretToEnd.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // The row numbers are the vertical header: they never scroll away sideways,
    // and a click (with Shift or Ctrl) selects rows as in a spreadsheet.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Row height is the font height plus 6 pixels of room.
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
    // The delegate gets the view as its parent, so it lives as long as the view.
    setItemDelegate(new AccessDelegate(model->schema(), this));
    connect(model, &AccessTableModel::revealRequested, this, &AccessTableView::showRange);
    // The model's own row-number column gives way to the header.
    setColumnHidden(0, true);
    // Hiding is applied again after every model reset, so the row-number column does not come back
    // after a reload.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { setColumnHidden(0, true); });
    fitColumnWidths();
}

// Each column is at least as wide as its header text plus Text_Padding. The row-number column also
// fits the digits of the row count, so 1000 rows reserves the width of "1000". List columns fit
// their items plus List_Padding, text columns get at least Minimum_Text_Width, and other editors
// fit only their header.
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
            // A long list (the 1439 positions) is measured by its longest item
            // alone; shaping every item would cost more than opening the grid.
            const QStringList &items = listItems(info->items);
            if (items.size() > Items_Measured) {
                // Compares character counts rather than pixel widths, so the item chosen is an
                // approximation of the widest.
                const auto longest = std::max_element(items.begin(), items.end(), [](const QString &a,
                                                                                     const QString &b) {
                    return a.size() < b.size();
                });
                width = std::max(width, cells.horizontalAdvance(*longest) + List_Padding);
            } else {
                for (const QString &item : items)
                    width = std::max(width, cells.horizontalAdvance(item) + List_Padding);
            }
        } else if (info->editor == EditorKind::Text) {
            width = std::max(width, Minimum_Text_Width);
        }
        setColumnWidth(column, width);
    }
}

// Returns the bounding rectangle of all selection ranges, filled with the table's current texts.
// With rows 2–3 of model column 1 and row 7 of model column 4 selected, top is 2 and left is data
// column 0, giving 6 rows of 4 cells each, including the unselected cells inside the rectangle.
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
    // Pulls a selection that includes the row-number column onto the first data column. A
    // selection of column 0 alone leaves right < left and yields an empty block.
    left = std::max(left, 1);
    CellBlock block;
    if (!m_model || bottom < 0 || right < left)
        return block;
    block.top = top;
    block.left = AccessTableModel::dataColumn(left);
    for (int r = top; r <= bottom; ++r) {
        const QStringList &cells = m_model->table().rows[std::size_t(r)];
        // mid() starts at the data column and takes as many texts as the rectangle has model
        // columns.
        block.rows.append(cells.mid(block.left, right - left + 1));
    }
    return block;
}

// Unlike selectedBlock, each range stays its own rectangle. Ranges lying wholly in column 0 are
// dropped.
QList<CellRect> AccessTableView::selectedRects() const
{
    QList<CellRect> rects;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const int left = std::max(range.left(), 1);
        if (range.right() >= left)
            rects.append(CellRect{range.top(), AccessTableModel::dataColumn(left), range.bottom(),
                                  AccessTableModel::dataColumn(range.right())});
    }
    if (rects.isEmpty() && currentIndex().isValid() && currentIndex().column() > 0) {
        const int row = currentIndex().row();
        const int column = AccessTableModel::dataColumn(currentIndex().column());
        rects.append(CellRect{row, column, row, column});
    }
    return rects;
}

// Rows selected through any column count, including the row-number column. The QSet removes rows
// that several ranges share.
QList<int> AccessTableView::selectedRows() const
{
    QSet<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    }
    if (rows.isEmpty() && currentIndex().isValid())
        rows.insert(currentIndex().row());
    QList<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void AccessTableView::copySelection() const
{
    const CellBlock block = selectedBlock();
    if (!block.rows.isEmpty())
        QApplication::clipboard()->setText(toTabSeparated(block.rows));
}

// The cells are emptied through the model as one undoable step; the clipboard keeps the copied
// text even if that step is undone.
void AccessTableView::cutSelection()
{
    copySelection();
    clearSelectedCells();
}

void AccessTableView::clearSelectedCells()
{
    // The whole bounding rectangle is blanked, so the edit has the same shape as the selection's
    // block.
    CellBlock block = selectedBlock();
    for (QStringList &row : block.rows)
        row.fill(QString());
    if (!block.rows.isEmpty())
        m_model->editCells(block);
}

// The clipboard is parsed as tab-separated rows. A single value is copied into every cell of the
// target; any other block is anchored at the target's top-left cell whatever the selection's size.
// Nothing is written unless the whole block fits.
std::optional<CatalogueMessage> AccessTableView::paste()
{
    const QList<QStringList> rows = parseTabSeparated(QApplication::clipboard()->text());
    CellBlock target = selectedBlock();
    if (rows.isEmpty() || target.rows.isEmpty())
        return std::nullopt;
    if (rows.size() == 1 && rows.front().size() == 1) {
        // One value fills the whole selection, as spreadsheets do.
        for (QStringList &row : target.rows)
            row.fill(rows.front().front());
    } else {
        // Cells cut off at the table's edges would be lost without a word.
        const int rowsLeft = m_model->table().rowCount() - target.top;
        const int columnsLeft = m_model->table().columns - target.left;
        const int height = int(rows.size());
        // The width is taken from the first copied row only.
        const int width = int(rows.front().size());
        if (height > rowsLeft)
            return CatalogueMessage::filled(Paste_Too_Many_Rows, {QString::number(height), QString::number(rowsLeft),
                                                                  QString::number(height - rowsLeft)});
        if (width > columnsLeft)
            return CatalogueMessage::filled(Paste_Too_Many_Columns,
                                            {QString::number(width), QString::number(columnsLeft)});
        target.rows = rows;
    }
    m_model->editCells(target);
    // Selects the cells just written, clamped to the table's edges, so the pasted area is
    // highlighted and scrolled into view.
    const int height = std::min(int(target.rows.size()), m_model->table().rowCount() - target.top);
    const int width = std::min(int(target.rows.front().size()), m_model->table().columns - target.left);
    selectBlock(target.top, target.left, height, width);
    return std::nullopt;
}

// With one selected row, the selected columns are copied from the row above; the top row has
// nothing above it, so nothing happens there. With several rows, the first row is copied into all
// of them. Both cases are one editCells step.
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

std::optional<SeriesSteps> AccessTableView::proposedSeries() const
{
    const CellBlock block = selectedBlock();
    // Series work on a single column only; the selection's rows give the range from top to bottom.
    if (block.rows.isEmpty() || block.rows.front().size() != 1)
        return std::nullopt;
    const int bottom = block.top + int(block.rows.size()) - 1;
    return seriesDefaults(m_model->table(), m_model->schema(), block.top, bottom, block.left);
}

// Returns true whenever the selection is one column wide, even when fillSeries yields no block and
// nothing is written.
bool AccessTableView::fillDownSeries(const SeriesSteps &steps)
{
    const CellBlock block = selectedBlock();
    if (block.rows.isEmpty() || block.rows.front().size() != 1)
        return false;
    const int bottom = block.top + int(block.rows.size()) - 1;
    if (const std::optional<CellBlock> series =
            fillSeries(m_model->table(), m_model->schema(), block.top, bottom, block.left, steps))
        m_model->editCells(*series);
    return true;
}

void AccessTableView::showCell(int row, int dataColumn, bool takeFocus)
{
    const QModelIndex cell = model()->index(row, AccessTableModel::modelColumn(dataColumn));
    // ClearAndSelect makes the cell both the current cell and the only selected one.
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
    if (takeFocus)
        setFocus();
}

void AccessTableView::showRange(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // NoUpdate moves the cursor without touching the selection, so the select call that follows
    // alone decides what is selected.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    scrollTo(topLeft);
}

void AccessTableView::selectBlock(int top, int left, int rowCount, int columnCount)
{
    // A block with no rows or no columns leaves the selection unchanged.
    if (rowCount > 0 && columnCount > 0)
        showRange(model()->index(top, AccessTableModel::modelColumn(left)),
                  model()->index(top + rowCount - 1, AccessTableModel::modelColumn(left + columnCount - 1)));
}

bool AccessTableView::isPickerCell(const QModelIndex &index) const
{
    // A picker column of -1 matches no cell.
    return m_pickerColumn >= 0 && index.isValid() && AccessTableModel::dataColumn(index.column()) == m_pickerColumn;
}

bool AccessTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Returning true tells the view the trigger was handled, so no cell editor opens on a picker
    // cell.
    if (trigger == DoubleClicked && isPickerCell(index)) {
        emit pickerRequested(index.row(), m_pickerColumn);
        return true;
    }
    const bool opened = QTableView::edit(index, trigger, event);
    // F2 (and Enter) continue the text; a typed key replaces it.
    if (opened && (trigger == EditKeyPressed || trigger == AllEditTriggers))
        caretToEnd(indexWidget(index));
    return opened;
}

void AccessTableView::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is removed so that the keypad's Enter and Delete count as unmodified keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // While an editor is open, every key goes to the base class so that the editor gets it.
    if (state() != EditingState && m_model) {
        if (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier && isPickerCell(currentIndex())) {
            emit pickerRequested(currentIndex().row(), m_pickerColumn);
        } else if (event->matches(QKeySequence::Copy)) {
            copySelection();
        } else if (event->matches(QKeySequence::Cut)) {
            cutSelection();
        } else if (event->matches(QKeySequence::Paste)) {
            if (const std::optional<CatalogueMessage> refused = paste())
                emit pasteRefused(*refused);
        } else if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            clearSelectedCells();
        } else if (event->key() == Qt::Key_D && modifiers == Qt::ControlModifier) {
            fillDown();
        } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            // Enter never reaches the dialog's buttons from the grid.
            if (m_jumpOnEnter)
                moveToNextField();
            else
                edit(currentIndex());
        } else {
            // Arrows, Tab and typed text fall through to the base class, which moves the cursor
            // or, through AnyKeyPressed, opens an editor.
            QTableView::keyPressEvent(event);
            return;
        }
        // Handled keys are accepted so they do not propagate to the enclosing dialog.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex AccessTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // The Ctrl jumps need a valid current cell; without one the base class handles the move.
    if (m_model && (modifiers & Qt::ControlModifier) && current.isValid()) {
        switch (cursorAction) {
        case MoveHome:
            // Ctrl+Home goes to row 0 of the first data column, not to the hidden row-number
            // column.
            return model()->index(0, 1);
        case MoveEnd:
            return model()->index(lastFilledRow(), model()->columnCount() - 1);
        case MoveUp:
        case MoveDown:
        case MoveLeft:
        case MoveRight:
            return edgeFrom(current, cursorAction);
        default:
            break;
        }
    }
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    // Any move that lands on column 0 is corrected below. Shift+Tab from the first data column
    // wraps to the last column of the row above; every other move, including Shift+Tab on row 0,
    // goes to column 1 of the same row.
    if (!next.isValid() || next.column() != 0)
        return next;
    // The cursor never rests on a row number.
    if (cursorAction == MovePrevious && current.isValid() && current.row() > 0)
        return model()->index(current.row() - 1, model()->columnCount() - 1);
    return model()->index(next.row(), 1);
}

void AccessTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // SubmitModelCache is the hint Qt's item delegates send when Enter commits. It is replaced by
    // NoHint so the base class does not act on it before moving on to the next field.
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_jumpOnEnter) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextField();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void AccessTableView::moveToNextField()
{
    // MoveNext goes through this class's moveCursor, so the row-number column is skipped. At the
    // table's end the result is invalid and the cursor stays where it is.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

QItemSelectionModel::SelectionFlags AccessTableView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    // Ctrl+Shift+arrow or End extends the selection, as in a spreadsheet
    // (the item view would only move the cursor).
    if (event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        // With both Ctrl and Shift held, SelectCurrent widens the current selection to the jump's
        // target instead of replacing it.
        if ((key->modifiers() & both) == both && isNavigationKey(key->key()))
            return QItemSelectionModel::SelectCurrent;
    }
    return QTableView::selectionCommand(index, event);
}

int AccessTableView::lastFilledRow() const
{
    const CellTable &table = m_model->table();
    // Scans from the bottom; row 0 is returned when no later row holds text, whether or not row 0
    // does.
    for (int r = table.rowCount() - 1; r > 0; --r) {
        if (!table.rowIsEmpty(r))
            return r;
    }
    return 0;
}

// Spreadsheet-style jump along one axis. If the current cell and its neighbour are filled, the
// cursor runs to the last filled cell of that run. Otherwise it crosses empty cells and stops on
// the first filled one, or on the table's edge cell even if that is empty. With rows 0–4 filled in
// a column, Down from row 1 stops at row 4, and Down from row 4 goes to the next filled row or to
// the last row.
QModelIndex AccessTableView::edgeFrom(const QModelIndex &current, CursorAction action) const
{
    const int dr = action == MoveDown ? 1 : action == MoveUp ? -1 : 0;
    const int dc = action == MoveRight ? 1 : action == MoveLeft ? -1 : 0;
    const CellTable &table = m_model->table();
    const auto inside = [&](int r, int c) { return r >= 0 && r < table.rowCount() && c >= 1 && c <= table.columns; };
    const auto filled = [&](int r, int c) {
        return isFilled(table.rows[std::size_t(r)][AccessTableModel::dataColumn(c)]);
    };
    int r = current.row();
    int c = std::max(current.column(), 1);
    // Already at the edge in this direction: the cursor stays put, moved onto column 1 if it was
    // on the row-number column.
    if (!inside(r + dr, c + dc))
        return model()->index(r, c);
    if (filled(r, c) && filled(r + dr, c + dc)) {
        // Along the filled cells to the last of them.
        while (inside(r + dr, c + dc) && filled(r + dr, c + dc)) {
            r += dr;
            c += dc;
        }
        return model()->index(r, c);
    }
    // Over the empty cells to the next filled one, or to the table's edge.
    r += dr;
    c += dc;
    while (inside(r + dr, c + dc) && !filled(r, c)) {
        r += dr;
        c += dc;
    }
    return model()->index(r, c);
}
