#pragma once

#include "core/access/access_tables.h"
#include "core/access/table_validation.h"
#include "core/shell/catalogue_message.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class TextCatalogue;

// One grid of an access file as a spreadsheet file: a header line of the
// column titles and one line per table row, RFC 4180 quoting, UTF-8 with a
// byte-order mark so that spreadsheets open accents correctly.

// The largest spreadsheet file read: far above a full table (about 300 KB).
inline constexpr qint64 Max_Csv_File_Size = qint64(16) * 1024 * 1024;

// The grid's column titles in a catalogue's language (without the row numbers).
QStringList gridTitles(const GridSchema &schema, const TextCatalogue &catalogue);

// The rows up to the table's end; ";" is what spreadsheets on comma-decimal
// locales expect, "," the other common choice.
QByteArray exportGridCsv(const AccessTables &tables, int gridIndex, const QStringList &titles, QChar separator = u';');

enum class CsvMode { Replace, Append };

// Where an import went wrong: the file's line and column (1-based; column 0
// when the line as a whole is wrong; line 0 for a row of the table the import
// did not bring), and what is wrong.
struct CsvProblem {
    int line = 0;
    int column = 0;
    CatalogueMessage message;

    QString text(const TextCatalogue &catalogue) const;  // "line N, column C: message"
    bool operator==(const CsvProblem &) const = default;
};

struct CsvImport {
    AccessTables tables;        // the file's tables with the grid replaced or extended
    int rowsImported = 0;
    QList<CsvProblem> problems;  // empty: the tables may be saved

    bool ok() const { return problems.isEmpty(); }
};

// Reads a spreadsheet file into a grid. The separator (";", "," or tab) is
// the one the header line uses most outside quotes. Columns are matched by
// title, in any of the given languages' titles, when every header cell names
// a column; otherwise by position. Every cell of the resulting tables then
// goes through the table's own validation; each failure, and each line that
// cannot be read, is a problem, and with any problem nothing should change.
CsvImport importGridCsv(const QByteArray &bytes, const AccessTables &tables, int gridIndex, CsvMode mode,
                        const QList<QStringList> &titleSets, QChar decimalMark);
