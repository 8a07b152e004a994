#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/access/data_map.h"
#include "core/communication/par_gen_record.h"

#include <QDir>
#include <QFileInfo>

int commandMap(const QStringList &args, const AppState &state, CliStreams io)
{
    QStringList words = args;
    const bool csv = words.removeAll(QStringLiteral("--csv")) > 0;
    if (words.size() != 1) {
        io.err << "tessiva-cli: map takes one PROJECT_DIR (and --csv)\n";
        return ExitUsage;
    }
    if (!QFileInfo(words[0]).isDir()) {
        io.err << "tessiva-cli: " << QDir::toNativeSeparators(words[0]) << " is not a project folder\n";
        return ExitRefused;
    }
    AppState project = state;
    project.pathProject = QDir::cleanPath(QFileInfo(words[0]).absoluteFilePath());
    Set_Files(project);

    const TableLoad requests = loadRequestTables(project.fileModbusAccess);
    const TableLoad objects = loadObjectTables(project.fileBacnetAccess, longObjectNamesOf(project.fileParGen));
    for (const TableLoad *load : {&requests, &objects}) {
        if (const Result<void> incomplete = load->incompleteness(); !incomplete.ok()) {
            io.err << "tessiva-cli: " << incomplete.error().englishText() << '\n';
            return ExitRefused;
        }
    }
    const DataMap map = computeDataMap(requests.tables, objects.tables);
    if (csv)
        io.out << QString::fromLatin1(dataMapCsv(map, requests.tables, objects.tables));
    for (const DataMapFinding &finding : map.findings)
        (csv ? io.err : io.out) << finding.message.englishText() << '\n';
    return map.findings.isEmpty() ? ExitOk : ExitRefused;
}
