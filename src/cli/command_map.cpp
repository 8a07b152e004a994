/*
 * Prints the data map of a project's request and object tables. With --csv, the map goes to
 * standard output as CSV and its findings to standard error; otherwise only the findings are
 * printed, to standard output. Both tables must load whole first. Any finding makes the exit
 * ExitRefused, unlike check, which counts the same findings only as warnings.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/access/data_map.h"
#include "core/access/project_tables.h"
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

    const ProjectTables tables =
        loadProjectTables(project.fileModbusAccess, project.fileBacnetAccess, longObjectNamesOf(project.fileParGen));
    if (const Result<void> incomplete = tables.incompleteness(); !incomplete.ok()) {
        io.err << "tessiva-cli: " << incomplete.error().englishText() << '\n';
        return ExitRefused;
    }
    const DataMap map = computeDataMap(tables.requests.tables, tables.objects.tables);
    if (csv)
        io.out << QString::fromLatin1(dataMapCsv(map, tables.requests.tables, tables.objects.tables));
    for (const DataMapFinding &finding : map.findings)
        (csv ? io.err : io.out) << finding.message.englishText() << '\n';
    return map.findings.isEmpty() ? ExitOk : ExitRefused;
}
