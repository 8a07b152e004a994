/*
 * Implements spreadsheet-style find and replace over a CellTable. It matches one cell, searches
 * with wrap-around for the next match inside a set of rectangles, and replaces all matches as one
 * block. Scopes are first clipped to the table, so later indexing stays within its rows and
 * columns. findCell walks the scope's bounding rectangle as one linear index and skips cells
 * outside the rectangles. replaceAll scans the whole table and records the changed cells. It then
 * copies their bounding rectangle and rewrites only those cells within it.
 */
#include "core/access/find_replace.h"

#include <algorithm>
#include <climits>

namespace {

Qt::CaseSensitivity sensitivity(const FindOptions &options)
{
    return options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The scope cut to the table: rectangles outside it would match nothing anyway.
QList<CellRect> clipped(const CellTable &table, const QList<CellRect> &scope)
{
    QList<CellRect> result;
    for (CellRect rect : scope) {
        rect.top = std::max(rect.top, 0);
        rect.left = std::max(rect.left, 0);
        rect.bottom = std::min(rect.bottom, table.rowCount() - 1);
        rect.right = std::min(rect.right, table.columns - 1);
        if (rect.top <= rect.bottom && rect.left <= rect.right)
            result.append(rect);
    }
    return result;
}

bool inScope(const QList<CellRect> &scope, int row, int column)
{
    return std::any_of(scope.begin(), scope.end(), [&](const CellRect &rect) { return rect.contains(row, column); });
}

} // namespace

bool cellMatches(const QString &cell, const FindOptions &options)
{
    if (options.wholeCell)
        return cell.compare(options.text, sensitivity(options)) == 0;
    // A within-cell search for an empty text matches nothing, whereas a whole-cell search for an
    // empty text matches exactly the empty cells.
    return !options.text.isEmpty() && cell.contains(options.text, sensitivity(options));
}

QString replacedCell(const QString &cell, const FindOptions &options, const QString &replacement)
{
    if (options.wholeCell)
        return cellMatches(cell, options) ? replacement : cell;
    // Mirrors cellMatches: an empty search text outside whole-cell mode leaves the cell unchanged.
    if (options.text.isEmpty())
        return cell;
    QString result = cell;
    return result.replace(options.text, replacement, sensitivity(options));
}

std::optional<CellPosition> findCell(const CellTable &table, const QList<CellRect> &scope,
                                     const FindOptions &options, CellPosition from, bool backwards)
{
    const QList<CellRect> rects = clipped(table, scope);
    if (rects.isEmpty())
        return std::nullopt;
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const CellRect &rect : rects) {
        top = std::min(top, rect.top);
        bottom = std::max(bottom, rect.bottom);
        left = std::min(left, rect.left);
        right = std::max(right, rect.right);
    }
    // Reading order over the bounding rectangle, starting next to `from`.
    const qint64 width = right - left + 1;
    const qint64 cells = (bottom - top + 1) * width;
    const int fromRow = std::clamp(from.row, top, bottom);
    const int fromColumn = std::clamp(from.column, left, right);
    // Example: with bounding rows 2..4 and columns 1..3 (width 3, 9 cells), a `from` of row 3,
    // column 2 gives start 4. Forwards, the first index visited is 5 (row 3, column 3), then 6
    // (row 4, column 1).
    const qint64 start = (fromRow - top) * width + (fromColumn - left);
    for (qint64 step = 1; step <= cells; ++step) {
        // A backward step can make the index negative, and adding cells before the second % brings
        // it back into 0..cells-1. The last step equals cells, so `from` itself is tested only
        // after every other cell.
        const qint64 at = ((backwards ? start - step : start + step) % cells + cells) % cells;
        const int row = top + int(at / width);
        const int column = left + int(at % width);
        // The bounding rectangle can include gaps between the scope rectangles, so each visited
        // cell must also lie in one of them.
        if (inScope(rects, row, column) && cellMatches(table.rows[std::size_t(row)][column], options))
            return CellPosition{row, column};
    }
    return std::nullopt;
}

Replacement replaceAll(const CellTable &table, const QList<CellRect> &scope, const FindOptions &options,
                       const QString &replacement)
{
    Replacement result;
    const QList<CellRect> rects = clipped(table, scope);
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList &cells = table.rows[std::size_t(row)];
        for (int column = 0; column < table.columns; ++column) {
            if (!inScope(rects, row, column) || !cellMatches(cells[column], options))
                continue;
            // A match whose replacement leaves the text as it was, such as replacing "a" by "a",
            // is neither counted nor put in the block.
            if (replacedCell(cells[column], options, replacement) == cells[column])
                continue;
            result.cells.append(CellPosition{row, column});
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    result.count = int(result.cells.size());
    if (result.cells.isEmpty())
        return result;
    result.block.top = top;
    result.block.left = left;
    // Each row's slice is copied from left to right, so cells of the rectangle that did not match
    // keep their text when the block is set.
    for (int row = top; row <= bottom; ++row)
        result.block.rows.append(table.rows[std::size_t(row)].mid(left, right - left + 1));
    for (const CellPosition &cell : result.cells) {
        // Recorded positions are in table coordinates; subtracting top and left maps them into the
        // block.
        QString &text = result.block.rows[cell.row - top][cell.column - left];
        text = replacedCell(text, options, replacement);
    }
    return result;
}
