#pragma once

#include "core/access/access_tables.h"
#include "core/access/table_import.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TextCatalogue;

// The access tables as xlsx workbooks: one grid as one sheet, or both grids
// of a file as two sheets (read grid first). Titles and sheet names come from
// the catalogue; list columns offer their items as a drop-down. Texts a
// spreadsheet would take for formulas leave marked as text, as in a CSV.

Result<QByteArray> exportGridXlsx(const AccessTables &tables, int gridIndex, const TextCatalogue &catalogue);
Result<QByteArray> exportTablesXlsx(const AccessTables &tables, const TextCatalogue &catalogue);

// Reads one grid from a workbook: the sheet named like the grid (in any of
// sheetNames, or its English name), else in a workbook of two sheets the one
// at the grid's place, else the first. Then as importGridLines.
TableImport importGridXlsx(const QByteArray &bytes, const AccessTables &tables, int gridIndex, ImportMode mode,
                           const QList<QStringList> &titleSets, QChar decimalMark, const QStringList &sheetNames = {});
