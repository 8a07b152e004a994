/*
 * A Qt table model over a CellTable whose column 0 shows row numbers while the columns after it
 * show the schema's columns through dataColumn. Every change from views or callers goes through
 * editCells, editRow, editRows or editAllRows. With an undo stack set, these push commands;
 * without one, they call the apply methods directly. The apply and revert methods change the table
 * and emit dataChanged so views repaint. Failures and warnings are per-cell marks keyed by
 * cellKey, shown as background colours and tooltips, and a reload clears them.
 */
#include "gui/access/access_table_model.h"

#include "gui/access/table_commands.h"

#include "core/shell/comparable_text.h"
#include "core/shell/text_catalogue.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>

#include <algorithm>

namespace {

// Backgrounds for a cell with a failure, a cell with only a warning, and the row-number column.
const QColor Invalid_Cell(255, 205, 205);
const QColor Warning_Cell(255, 240, 170);
const QColor Row_Number_Cell(236, 233, 216);

// The texts a check-box column shows only as a tick; any other text in such a column is shown as
// text.
bool isPlainCheckText(const QString &text)
{
    return text.isEmpty() || text == u"Y" || text == u"N";
}

} // namespace

AccessTableModel::AccessTableModel(const GridSchema &schema, CellTable &table, const TextCatalogue &catalogue,
                                   QObject *parent)
    : QAbstractTableModel(parent), m_schema(schema), m_table(table), m_catalogue(catalogue)
{
}

// Null when dataColumn's result falls outside the schema; data, headerData and flags treat such a
// column as the row-number column.
const GridColumn *AccessTableModel::gridColumnAt(int column) const
{
    const int c = dataColumn(column);
    return c >= 0 && c < m_schema.columnCount() ? &m_schema.columns[std::size_t(c)] : nullptr;
}

void AccessTableModel::reload()
{
    // A reset drops all marks, since the rows they point at may now hold other entries.
    beginResetModel();
    m_failures.clear();
    m_warnings.clear();
    endResetModel();
}

void AccessTableModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The key keeps the row in its high 32 bits. The repaint spans the rows of both the old and the
// new marks, so cleared marks lose their colour too. For example, old marks on row 3 and new ones
// on row 7 repaint rows 3 to 7 from column 1. Equal hashes emit nothing.
template <typename Mark>
void AccessTableModel::replaceMarks(QHash<quint64, Mark> &marks, QHash<quint64, Mark> replacement)
{
    if (replacement == marks)
        return;
    // One repaint over the rows whose marks may have changed.
    int first = rowCount();
    int last = -1;
    for (const auto *cells : {&marks, &replacement}) {
        for (auto it = cells->keyBegin(); it != cells->keyEnd(); ++it) {
            const int row = int(*it >> 32);
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    marks = std::move(replacement);
    if (last >= first)
        emit dataChanged(index(first, 1), index(last, columnCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

// Failures of other grids are skipped; for two failures on one cell, QHash insert keeps the later
// one.
void AccessTableModel::setFailures(const QList<CellFailure> &failures)
{
    QHash<quint64, CatalogueMessage> mine;
    for (const CellFailure &f : failures) {
        if (f.grid == m_schema.id)
            mine.insert(cellKey(f.row.index(), f.column), f.message);
    }
    replaceMarks(m_failures, std::move(mine));
}

// Warnings on the same cell are joined in the order given, one per line, through operator[]
// creating an empty message first.
void AccessTableModel::setWarnings(const QList<CellWarning> &warnings)
{
    QHash<quint64, CatalogueMessage> mine;
    for (const CellWarning &w : warnings) {
        if (w.grid != m_schema.id)
            continue;
        CatalogueMessage &message = mine[cellKey(w.row.index(), w.column)];
        if (!message.pieces.isEmpty())
            message.append(QStringLiteral("\n"));
        message.append(w.message);
    }
    replaceMarks(m_warnings, std::move(mine));
}

// The pointer lives in m_failures and is valid only until the next setFailures or reload.
const CatalogueMessage *AccessTableModel::failureAt(int row, int column) const
{
    const auto it = m_failures.constFind(cellKey(row, column));
    return it == m_failures.cend() ? nullptr : &*it;
}

void AccessTableModel::editCells(const CellBlock &block)
{
    // A step that changes nothing is not worth an undo.
    bool changes = false;
    for (qsizetype i = 0; i < block.rows.size() && !changes; ++i) {
        const int r = block.top + int(i);
        // Rows past the table stop the check; columns outside it are ignored, so a block lying
        // wholly outside counts as no change.
        if (r < 0 || r >= m_table.rowCount())
            break;
        const QStringList &values = block.rows[i];
        for (qsizetype j = 0; j < values.size() && !changes; ++j) {
            const int c = block.left + int(j);
            changes = c >= 0 && c < m_table.columns && m_table.rows[std::size_t(r)][c] != values[j];
        }
    }
    if (!changes)
        return;
    // The follow-up block is computed from the table before this edit is applied.
    const CellBlock following = m_followingEdit ? m_followingEdit(m_table, block) : CellBlock{};
    if (!m_undoStack) {
        applyCells(block);
        applyCells(following);
        return;
    }
    // Without a follow-up, the edit is a single command and needs no macro.
    if (following.rows.isEmpty()) {
        m_undoStack->push(new SetCellsCommand(*this, block));
        return;
    }
    // One step: undo takes back the edit and what it brought along.
    m_undoStack->beginMacro(QString());
    m_undoStack->push(new SetCellsCommand(*this, block));
    m_undoStack->push(new SetCellsCommand(*this, following));
    m_undoStack->endMacro();
}

void AccessTableModel::editRow(RowEdit edit, GridRow row)
{
    if (m_undoStack)
        m_undoStack->push(new RowCommand(*this, edit, row));
    else
        applyRowEdit(edit, row);
}

void AccessTableModel::editRows(RowEdit edit, const QList<GridRow> &rows)
{
    // A single row, or no undo stack, needs no macro; each row still goes through editRow.
    if (rows.size() == 1 || !m_undoStack) {
        for (const GridRow &row : rows)
            editRow(edit, row);
        return;
    }
    m_undoStack->beginMacro(QString());
    for (const GridRow &row : rows)
        editRow(edit, row);
    m_undoStack->endMacro();
}

void AccessTableModel::editAllRows(std::vector<QStringList> rows)
{
    // Identical rows leave the table alone and add no undo step.
    if (rows == m_table.rows)
        return;
    if (m_undoStack)
        m_undoStack->push(new AllRowsCommand(*this, std::move(rows)));
    else
        applyAllRows(std::move(rows));
}

CellBlock AccessTableModel::applyCells(const CellBlock &block)
{
    // setCells returns the values the block replaced, so the caller can restore them. The repaint
    // covers that block's rectangle, mapped to model columns; an empty result emits nothing.
    CellBlock former = setCells(m_table, block);
    if (!former.rows.isEmpty() && !former.rows.front().isEmpty()) {
        const int bottom = former.top + int(former.rows.size()) - 1;
        const int right = former.left + int(former.rows.front().size()) - 1;
        emit dataChanged(index(former.top, modelColumn(former.left)), index(bottom, modelColumn(right)));
    }
    return former;
}

QStringList AccessTableModel::applyRowEdit(RowEdit edit, GridRow row)
{
    // The displaced text is kept so revertRowEdit can put it back. Every row from the edited one
    // to the end shifts, so all of them repaint.
    QStringList displaced = edit == RowEdit::Insert ? ::insertRow(m_table, row) : ::deleteRow(m_table, row);
    rowsChanged(row.index(), m_table.rowCount() - 1);
    return displaced;
}

void AccessTableModel::revertRowEdit(RowEdit edit, GridRow row, const QStringList &displaced)
{
    if (edit == RowEdit::Insert)
        undoInsertRow(m_table, row, displaced);
    else
        undoDeleteRow(m_table, row, displaced);
    rowsChanged(row.index(), m_table.rowCount() - 1);
}

std::vector<QStringList> AccessTableModel::applyAllRows(std::vector<QStringList> rows)
{
    // The grid's size is fixed: the same rows change, the views keep their layout.
    Q_ASSERT(rows.size() == m_table.rows.size());
    // The swap leaves the former rows in rows, which are returned so the command can restore them.
    std::swap(m_table.rows, rows);
    rowsChanged(0, m_table.rowCount() - 1);
    return rows;
}

void AccessTableModel::reveal(int top, int left, int rows, int columns)
{
    // An empty area asks views to reveal nothing.
    if (rows <= 0 || columns <= 0)
        return;
    emit revealRequested(index(top, modelColumn(left)), index(top + rows - 1, modelColumn(left + columns - 1)));
}

void AccessTableModel::rowsChanged(int first, int last)
{
    // Callers pass rowCount() - 1 as last, so an empty table gives last = -1 and no signal.
    if (first >= 0 && last >= first)
        emit dataChanged(index(first, 1), index(last, columnCount() - 1));
}

int AccessTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int AccessTableModel::columnCount(const QModelIndex &parent) const
{
    // One extra column for the row numbers ahead of the schema's columns.
    return parent.isValid() ? 0 : m_schema.columnCount() + 1;
}

QVariant AccessTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const GridColumn *info = gridColumnAt(index.column());
    if (!info) {
        switch (role) {
        // Row numbers are one-based: table row 0 shows 1.
        case Qt::DisplayRole: return row + 1;
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::BackgroundRole: return QBrush(Row_Number_Cell);
        case Qt::ForegroundRole: return QBrush(Qt::black);
        default: return {};
        }
    }
    const int column = dataColumn(index.column());
    const QString &text = m_table.rows[std::size_t(row)][column];
    switch (role) {
    case Qt::DisplayRole:
        // A check box shows its tick; any other text (from a file or a paste) shows as it is.
        if (info->editor == EditorKind::CheckBox && isPlainCheckText(text))
            return {};
        return text;
    case Qt::EditRole:
    case RawTextRole:
        return text;
    case Qt::CheckStateRole:
        if (info->editor != EditorKind::CheckBox)
            return {};
        // isYes decides the tick, so text other than Y or N may still show as checked.
        return int(isYes(text) ? Qt::Checked : Qt::Unchecked);
    case Qt::BackgroundRole:
        if (failureAt(row, column))
            return QBrush(Invalid_Cell);
        if (m_warnings.contains(cellKey(row, column)))
            return QBrush(Warning_Cell);
        return {};
    case Qt::ToolTipRole: {
        QStringList lines;
        if (const CatalogueMessage *failure = failureAt(row, column))
            lines.append(failure->text(m_catalogue));
        if (const auto warning = m_warnings.constFind(cellKey(row, column)); warning != m_warnings.cend())
            lines.append(warning->text(m_catalogue));
        // The column's note, when the callback gives one, comes after the failure and warning
        // lines.
        if (m_cellNote) {
            if (const QString note = m_cellNote(column, text); !note.isEmpty())
                lines.append(note);
        }
        if (lines.isEmpty())
            return {};
        return lines.join(u'\n');
    }
    default:
        return {};
    }
}

QVariant AccessTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Header tooltips come only from m_headerTip and only for schema columns; an empty tip gives
    // no tooltip.
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && m_headerTip && gridColumnAt(section)) {
        const QString tip = m_headerTip(dataColumn(section));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return m_catalogue[m_schema.rowNumberHeaderEntry];
    const GridColumn *info = gridColumnAt(section);
    return info ? m_catalogue[info->headerEntry] : QString();
}

Qt::ItemFlags AccessTableModel::flags(const QModelIndex &index) const
{
    const GridColumn *info = gridColumnAt(index.column());
    // Row numbers are neither selected nor edited, and the cursor passes them by.
    if (!index.isValid() || !info)
        return Qt::NoItemFlags;
    const Qt::ItemFlags cell = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check-box columns are toggled through their check state rather than a text editor.
    return info->editor == EditorKind::CheckBox ? cell | Qt::ItemIsUserCheckable : cell | Qt::ItemIsEditable;
}

bool AccessTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GridColumn *info = gridColumnAt(index.column());
    if (!index.isValid() || !info)
        return false;
    QString text;
    if (role == Qt::CheckStateRole && info->editor == EditorKind::CheckBox)
        text = Qt::CheckState(value.toInt()) == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    else if (role == Qt::EditRole || role == RawTextRole)
        text = value.toString();
    else
        return false;
    // Even a one-cell edit goes through editCells, so it gets the no-change check, the follow-up
    // edit and the undo step.
    editCells(CellBlock{index.row(), dataColumn(index.column()), {QStringList{text}}});
    return true;
}
