// ParGen.xml: read by the dialog's reader and by the builder's, and what
// the dialog writes is read back as the same values.
#include "fuzz_support.h"

#include "core/communication/par_gen_file.h"
#include "core/image/parameter_images.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(fuzzsupport::workDir()).filePath(QStringLiteral("ParGen.xml"));
    fuzzsupport::writeInput(path, fuzzsupport::inputBytes(data, size));

    const Result<Parameters> parameters = Read_Parameters(path);
    if (parameters) {
        Write_Parameter_Block(parameters->block);
        Write_Legacy_Record(parameters->legacy);
    }
    const Result<ParGen> parGen = readParGen(path);
    if (!parGen)
        return 0;
    fuzzsupport::writeInput(path, serializeParGen(*parGen));
    const Result<ParGen> again = readParGen(path);
    fuzzsupport::require(again.ok() && serializeParGen(*again) == serializeParGen(*parGen));
    return 0;
}
