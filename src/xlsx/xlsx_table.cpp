/*
 * Turns access grids into XlsxSheetOut sheets for writeXlsxBook, and reads one grid back through
 * readXlsxSheet and importGridLines.
 */
#include "xlsx/xlsx_table.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"
#include "xlsx/xlsx_book.h"

namespace {

XlsxSheetOut gridSheet(const AccessTables &tables, int gridIndex, const TextCatalogue &catalogue)
{
    const GridSchema &schema = tables.schema(gridIndex);
    XlsxSheetOut sheet;
    sheet.name = catalogue[schema.titleEntry].trimmed();
    sheet.lines = exportGridLines(tables, gridIndex, gridTitles(schema, catalogue));
    for (const GridColumn &c : schema.columns)
        sheet.columnItems.append(c.editor == EditorKind::List ? listItems(c.items) : QStringList());
    // The drop-down validation covers the grid's full row count, taken from the grid itself rather
    // than from the exported lines.
    sheet.validatedRows = tables.grids[std::size_t(gridIndex)].rowCount();
    return sheet;
}

} // namespace

Result<QByteArray> exportGridXlsx(const AccessTables &tables, int gridIndex, const TextCatalogue &catalogue)
{
    return writeXlsxBook({gridSheet(tables, gridIndex, catalogue)});
}

Result<QByteArray> exportTablesXlsx(const AccessTables &tables, const TextCatalogue &catalogue)
{
    // Grid 0 is always the first sheet and grid 1 the second.
    return writeXlsxBook({gridSheet(tables, 0, catalogue), gridSheet(tables, 1, catalogue)});
}

TableImport importGridXlsx(const QByteArray &bytes, const AccessTables &tables, int gridIndex, ImportMode mode,
                           const QList<QStringList> &titleSets, QChar decimalMark, const QStringList &sheetNames)
{
    // Sheet names are tried in this order: the caller's names, the schema's title, then the
    // built-in catalogue's title. This lets a workbook named in either language match.
    QStringList names = sheetNames;
    names.append(QString::fromLatin1(tables.schema(gridIndex).title));
    names.append(builtInCatalogue()[tables.schema(gridIndex).titleEntry].trimmed());
    const Result<SheetLines> sheet =
        readXlsxSheet(bytes, names, gridIndex, importLineLimit(tables, gridIndex, mode));
    if (!sheet)
        return refusedImport(tables, ImportProblem{0, 0, sheet.error().message});
    return importGridLines(*sheet, tables, gridIndex, mode, titleSets, decimalMark);
}
