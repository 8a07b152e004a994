// Language files: any bytes decoded and applied over the catalogue.
#include "fuzz_support.h"

#include "core/shell/text_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once: filling it parses the built-in table, far slower than one input.
    static TextCatalogue catalogue;
    catalogue.Apply_Language_Text(decodeLanguageFile(fuzzsupport::inputBytes(data, size)));
    return 0;
}
