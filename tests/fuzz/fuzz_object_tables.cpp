// The object table file, in both grid shapes (the first byte picks long
// object names); the rest as for the request table.
#include "fuzz_support.h"
#include "fuzz_tables.h"

#include "core/access/access_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzztables::readAndWriteBack(fuzzsupport::inputBytes(data + 1, size - 1), blankObjectTables(data[0] & 1));
    return 0;
}
