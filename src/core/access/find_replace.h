#pragma once

#include "core/access/table_edits.h"

#include <QList>
#include <QString>

#include <optional>

// Find and replace over the cell texts of a grid, as spreadsheets do it:
// a text within a cell or the whole cell, with or without letter case, over
// a set of cell rectangles (the selection, a column or the whole grid).

struct FindOptions {
    QString text;
    bool wholeCell = false;
    bool matchCase = false;
};

// Rows top..bottom and columns left..right, data coordinates, inclusive.
struct CellRect {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;

    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool operator==(const CellRect &) const = default;
};

struct CellPosition {
    int row = 0;
    int column = 0;

    bool operator==(const CellPosition &) const = default;
};

bool cellMatches(const QString &cell, const FindOptions &options);
// The cell with every match replaced (the whole cell when wholeCell).
QString replacedCell(const QString &cell, const FindOptions &options, const QString &replacement);

// The next matching cell of the scope after `from` in reading order (row by
// row), wrapping around; backwards the one before it. `from` itself counts
// only when nothing else matches. None when no cell of the scope matches.
std::optional<CellPosition> findCell(const CellTable &table, const QList<CellRect> &scope,
                                     const FindOptions &options, CellPosition from, bool backwards);

struct Replacement {
    CellBlock block;  // the changed cells within their bounding rectangle, other cells as they are
    int count = 0;    // cells changed
    QList<CellPosition> cells;
};

// Every matching cell of the scope replaced, as one block to set in one step.
Replacement replaceAll(const CellTable &table, const QList<CellRect> &scope, const FindOptions &options,
                       const QString &replacement);
