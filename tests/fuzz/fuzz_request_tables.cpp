// The request table file: any bytes read into the grids; what the editor
// then writes is read back whole and unchanged.
#include "fuzz_support.h"
#include "fuzz_tables.h"

#include "core/access/access_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzztables::readAndWriteBack(fuzzsupport::inputBytes(data, size), blankRequestTables());
    return 0;
}
