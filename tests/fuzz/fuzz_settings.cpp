// The settings file: any bytes read as settings, and settings written back
// are read as the same settings.
#include "fuzz_support.h"

#include "core/shell/settings.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(fuzzsupport::workDir()).filePath(QStringLiteral("Tessiva.xml"));
    fuzzsupport::writeInput(path, fuzzsupport::inputBytes(data, size));
    const Settings settings = readSettings(path);

    fuzzsupport::writeInput(path, serializeSettings(settings));
    fuzzsupport::require(readSettings(path) == settings);
    return 0;
}
