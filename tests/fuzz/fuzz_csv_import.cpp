// A spreadsheet file imported into one grid (the first byte picks the grid
// and Replace or Append). Whatever the bytes, the import ends with tables or
// problems; tables it accepts export to a file that imports to the same grid.
#include "fuzz_support.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int grid = data[0] & 1;
    const bool objects = data[0] & 2;
    const ImportMode mode = data[0] & 4 ? ImportMode::Append : ImportMode::Replace;
    const AccessTables blank = objects ? blankObjectTables(data[0] & 8) : blankRequestTables();
    static const TextCatalogue english;
    const QStringList titles = gridTitles(blank.schema(grid), english);

    const CsvImport imported =
        importGridCsv(fuzzsupport::inputBytes(data + 1, size - 1), blank, grid, mode, {titles}, u'.');
    if (!imported.ok()) {
        fuzzsupport::require(imported.tables == blank);
        return 0;
    }
    fuzzsupport::require(imported.preview.rowsInFile == imported.rowsImported);
    const CsvImport again = importGridCsv(exportGridCsv(imported.tables, grid, titles), blank, grid,
                                          ImportMode::Replace, {titles}, u'.');
    fuzzsupport::require(again.ok() && again.tables == imported.tables);
    return 0;
}
