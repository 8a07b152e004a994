#pragma once

#include "core/access/access_tables.h"
#include "core/access/table_import.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class TextCatalogue;

// One grid of an access file as a spreadsheet file: a title line of the
// column titles and one line per table row, RFC 4180 quoting, UTF-8 with a
// byte-order mark so that spreadsheets open accents correctly.

// The largest spreadsheet file read: far above a full table (about 300 KB).
inline constexpr qint64 Max_Csv_File_Size = qint64(16) * 1024 * 1024;

// The grid's column titles in a catalogue's language (without the row numbers).
QStringList gridTitles(const GridSchema &schema, const TextCatalogue &catalogue);

// The rows up to the table's end; ";" is what spreadsheets on comma-decimal
// locales expect, "," the other common choice. Texts a spreadsheet would take
// for formulas leave marked as text (see spreadsheet_cells.h).
QByteArray exportGridCsv(const AccessTables &tables, int gridIndex, const QStringList &titles, QChar separator = u';');

using CsvMode = ImportMode;
using CsvProblem = ImportProblem;
using CsvImport = TableImport;

// Reads a spreadsheet file into a grid: UTF-8 with or without a byte-order
// mark, UTF-16 (with or without one, as "Unicode text" saves it) or the
// Windows code page. The separator (";", "," or tab) is the one the title
// line uses most outside quotes. The first line must name columns (see
// importGridLines); an empty file is refused. Lines beyond what the table
// can take are counted, not kept. With any problem nothing should change.
CsvImport importGridCsv(const QByteArray &bytes, const AccessTables &tables, int gridIndex, CsvMode mode,
                        const QList<QStringList> &titleSets, QChar decimalMark);
