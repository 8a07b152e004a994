// The EDE export: ParGen.xml and the object file of a project (the input cut
// at a NUL byte) read as the export reads them, then the file made.
#include "fuzz_support.h"

#include "core/access/ede_export.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = fuzzsupport::pieces(fuzzsupport::inputBytes(data, size), 2);
    const QDir project(fuzzsupport::workDir());
    const QString names[] = {QStringLiteral("ParGen.xml"), QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml")};
    for (int i = 0; i < 2; ++i) {
        // An empty piece stands for a missing file.
        QFile::remove(project.filePath(names[i]));
        if (!files[i].isEmpty())
            fuzzsupport::writeInput(project.filePath(names[i]), files[i]);
    }

    const Result<EdeProject> ede = readEdeProject(project.path(), QStringLiteral("Plant"));
    if (ede) {
        static const QDateTime exportTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
        fuzzsupport::require(edeFileBytes(*ede, exportTime).endsWith("\r\n"));
    }
    return 0;
}
