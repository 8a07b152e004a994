// The builder: ParGen.xml, the object file and the request file (the input
// cut at NUL bytes) read as Compile_Configuration reads them, then the five
// images built in memory. A build either is refused or gives five images of
// the fixed sizes.
#include "fuzz_support.h"

#include "core/access/access_tables.h"
#include "core/communication/par_gen_record.h"
#include "core/image/bank_images.h"
#include "core/shell/xml_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = fuzzsupport::pieces(fuzzsupport::inputBytes(data, size), 3);

    Parameters parameters = Reset_Parameters();
    if (!files[0].isEmpty()) {
        const Result<XmlDocument> doc = loadXmlBytes(files[0], QStringLiteral("ParGen.xml"));
        if (!doc)
            return 0;
        parameters = Read_Parameters(ParGenRecord::fromRoot(rootElement(**doc)));
    }
    const TableLoad objectFile = readAccessTables(files[1], blankObjectTables(parameters.longObjectNames));
    const TableLoad requestFile = readAccessTables(files[2], blankRequestTables());
    if (!objectFile.incompleteness().ok() || !requestFile.incompleteness().ok())
        return 0;
    const Result<std::vector<BacnetObject>> objects = readBacnetObjects(objectFile.tables);
    const Result<std::vector<ModbusRequest>> requests = Fill_Requests(requestFile.tables, QLatin1Char('.'));
    if (!objects || !requests)
        return 0;

    const Result<BankImages> images = compileImages(parameters, *objects, *requests);
    if (images) {
        fuzzsupport::require(images->bank1.size() == 102400 && images->bank1K64.size() == 2048
                             && images->bank2K64.size() == 100352 && images->bank1Esp32.size() == 2048
                             && images->bank2Esp32.size() == 100352);
    }
    return 0;
}
