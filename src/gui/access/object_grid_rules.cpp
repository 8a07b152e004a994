/*
 * Rules specific to the object grids, applied on top of the shared table editing. One sets the
 * Length values to write when a Data Type edit changes a row's type; the other shows the core's
 * name warnings as marks on Mnemonic cells.
 */
#include "gui/access/object_grid_rules.h"

#include "core/access/table_validation.h"

#include <map>

namespace {

constexpr int Type = object_column::DataType;
constexpr int Length = object_column::Length;
constexpr int Mnemonic = object_column::Mnemonic;

} // namespace

CellBlock lengthsOnChoice(const CellTable &writeGrid, const CellBlock &edit)
{
    // The edit's width is taken from its first row; an edit with no rows covers no column.
    const int width = edit.rows.isEmpty() ? 0 : int(edit.rows.front().size());
    const auto covers = [&](int column) { return column >= edit.left && column < edit.left + width; };
    // Nothing is added when the edit misses Data Type, or when it writes Length itself, since its
    // own Length values stand.
    if (!covers(Type) || covers(Length))
        return {};
    std::map<int, QString> lengths;  // by row index
    for (qsizetype i = 0; i < edit.rows.size(); ++i) {
        const int r = edit.top + int(i);
        // The first row past the grid's end stops the scan.
        if (r < 0 || r >= writeGrid.rowCount())
            break;
        const QString &type = edit.rows[i][Type - edit.left];
        // A type equal to the grid's current type keeps its Length.
        if (type == writeGrid.rows[std::size_t(r)][Type])
            continue;
        if (const std::optional<int> length = lengthOnChoice(type))
            lengths[r] = QString::number(*length);
    }
    if (lengths.empty())
        return {};
    // One column from the first row to the last; the rows between keep their Length.
    CellBlock block{lengths.begin()->first, Length, {}};
    // Example: new lengths for rows 3 and 6 give a block from row 3 to row 6, with rows 4 and 5
    // rewritten with their current Length.
    for (int r = block.top; r <= lengths.rbegin()->first; ++r) {
        const auto fixed = lengths.find(r);
        block.rows.append(QStringList{fixed != lengths.end() ? fixed->second : writeGrid.rows[std::size_t(r)][Length]});
    }
    return block;
}

QList<CellWarning> objectNameMarks(const AccessTables &tables)
{
    QList<CellWarning> marks;
    // Each row of each warning gets its own mark on the Mnemonic column, so a name shared by three
    // rows gives three marks.
    for (const NameWarning &warning : objectNameWarnings(tables)) {
        for (const TableRow &place : warning.rows)
            marks.append({place.grid, place.row, Mnemonic, warning.message});
    }
    return marks;
}
