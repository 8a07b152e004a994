#pragma once

#include "core/access/access_tables.h"
#include "core/access/separated_text.h"
#include "core/shell/catalogue_message.h"

#include <QList>
#include <QString>
#include <QStringList>

class TextCatalogue;

// What every spreadsheet format shares: a file's lines of cell texts become a
// grid, with a preview of the change. The format readers (CSV here, xlsx in
// its own library) only turn a file into lines of cell texts, the writers only
// write them.

enum class ImportMode { Replace, Append };

// Where an import went wrong: the file's line (the sheet's row) and column,
// 1-based; column 0 when the line as a whole is wrong; line 0 for the file as
// a whole or a row of the table the import did not bring.
struct ImportProblem {
    int line = 0;
    int column = 0;
    CatalogueMessage message;

    QString text(const TextCatalogue &catalogue) const;  // "line N, column C: message"
    // "FILE:LINE:COLUMN: message" (or "…: kind: message"), as compilers name
    // a place in a file.
    QString located(const QString &file, const TextCatalogue &catalogue, const QString &kind = {}) const;
    bool operator==(const ImportProblem &) const = default;
};


// One change the import makes to the grid.
struct GridChange {
    enum Kind { Added, Removed, Cell } kind = Cell;
    GridRow row;
    int column = -1;  // Cell only
    QString before;
    QString after;
    // A number that changed by a factor of 1000 or only in its form
    // ("0.001" to "1", "00123" to "123"): what spreadsheets do to numbers on
    // the way through another locale.
    bool likelyConversion = false;

    bool operator==(const GridChange &) const = default;
};

struct ImportPreview {
    int rowsInFile = 0;
    int rowsAdded = 0;
    int rowsRemoved = 0;
    int rowsChanged = 0;
    int cellsChanged = 0;
    int likelyConversions = 0;
    QList<GridChange> changes;  // rows in order; within a row, columns in order
};

// The line that heads a preview: "%1 rows in the file: %2 rows added, %3
// removed, %4 changed; %5 cells change".
CatalogueMessage previewSummary(const ImportPreview &preview);

// The note on a change that looks like a spreadsheet's conversion.
constexpr int Likely_Conversion_Note = 1624;  // "likely changed by a spreadsheet: check this number"

struct TableImport {
    AccessTables tables;  // the tables with the grid replaced or extended
    int rowsImported = 0;
    QList<ImportProblem> problems;  // any: nothing may change
    QList<ImportProblem> warnings;  // worth a look, never blocking
    ImportPreview preview;

    bool ok() const { return problems.isEmpty(); }
};

// The lines a grid leaves as: its titles, then every row up to the table's
// end, each cell marked as text where a spreadsheet would take it for a
// formula.
QList<QStringList> exportGridLines(const AccessTables &tables, int gridIndex, const QStringList &titles);

// The grid's rows a reader may keep, the title line included.
int importLineLimit(const AccessTables &tables, int gridIndex, ImportMode mode);

// Places the lines into a grid. The first line must name at least one column
// in any of the given languages' titles; columns are matched by title, a
// column the file lacks is left empty with a warning, a title the table lacks
// is left out with a warning. Every cell of the resulting tables then goes
// through the table's own validation; each failure is a problem.
TableImport importGridLines(const SheetLines &sheet, const AccessTables &tables, int gridIndex, ImportMode mode,
                            const QList<QStringList> &titleSets, QChar decimalMark);

// The preview of an import on its own: how `after` differs from `before` in
// that grid.
ImportPreview previewChange(const AccessTables &before, const AccessTables &after, int gridIndex);

// Problems of a file as a whole (unreadable, empty, ...).
TableImport refusedImport(const AccessTables &tables, const ImportProblem &problem);
