// A workbook imported into one grid (the first byte picks the grid). Whatever
// the bytes (a broken archive, a zip bomb, XML of any shape), the import ends
// with tables or problems, and nothing changes with problems.
#include "fuzz_support.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"
#include "xlsx/xlsx_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int grid = data[0] & 1;
    const AccessTables blank = data[0] & 2 ? blankObjectTables(false) : blankRequestTables();
    static const TextCatalogue english;
    const TableImport imported = importGridXlsx(fuzzsupport::inputBytes(data + 1, size - 1), blank, grid,
                                                ImportMode::Replace, {gridTitles(blank.schema(grid), english)}, u'.');
    // The workbook module must have loaded: without it every input would
    // only be refused, and nothing of the reader tried.
    constexpr int Module_Missing = 1810;
    for (const ImportProblem &problem : imported.problems)
        fuzzsupport::require(!problem.message.entries().contains(Module_Missing));
    if (!imported.ok())
        fuzzsupport::require(imported.tables == blank);
    else
        fuzzsupport::require(imported.preview.rowsInFile == imported.rowsImported);
    return 0;
}
