#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/access/data_map.h"
#include "core/access/project_tables.h"
#include "core/access/table_validation.h"
#include "core/communication/par_gen_file.h"
#include "core/communication/par_gen_validation.h"
#include "core/image/bank_images.h"
#include "core/shell/decimal.h"
#include "core/shell/settings.h"
#include "core/shell/text_catalogue.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// What a check found: failures as the editors word them, in check order,
// and warnings that never block saving.
struct Findings {
    QStringList errors;
    QStringList warnings;
};

// The project's files, each read once for every check.
struct LoadedProject {
    AppState paths;
    Result<ParGen> parGen;
    ProjectTables tables;
};

LoadedProject loadProject(const AppState &project)
{
    return {project, readParGen(project.fileParGen),
            loadProjectTables(project.fileModbusAccess, project.fileBacnetAccess, longObjectNamesOf(project.fileParGen))};
}

// One editor's validation of a project. A file that cannot be read is a
// failure too.
using ProjectCheck = void (*)(const LoadedProject &project, const TextCatalogue &catalogue, Findings &findings);

void checkCommunication(const LoadedProject &project, const TextCatalogue &catalogue, Findings &findings)
{
    if (!project.parGen) {
        findings.errors.append(project.parGen.error().englishText());
        return;
    }
    for (const CatalogueMessage &failure : parGenFailures(*project.parGen))
        findings.errors.append(failure.text(catalogue));
}

// A table file that did not load whole, then every failure of what was read.
void appendTableFindings(const TableLoad &load, const QList<CellFailure> &failures, const TextCatalogue &catalogue,
                         Findings &findings)
{
    if (const Result<void> incomplete = load.incompleteness(); !incomplete.ok())
        findings.errors.append(incomplete.error().englishText());
    for (const CellFailure &failure : failures)
        findings.errors.append(failure.message.text(catalogue));
}

void checkRequests(const LoadedProject &project, const TextCatalogue &catalogue, Findings &findings)
{
    const TableLoad &load = project.tables.requests;
    appendTableFindings(load, requestTableFailures(load.tables, FailureScope::All, Decimal_Separator()), catalogue,
                        findings);
}

void checkObjects(const LoadedProject &project, const TextCatalogue &catalogue, Findings &findings)
{
    const TableLoad &load = project.tables.objects;
    appendTableFindings(load, objectTableFailures(load.tables, FailureScope::All), catalogue, findings);
    for (const NameWarning &warning : objectNameWarnings(load.tables))
        findings.warnings.append(warning.message.englishText());
}

// The data map's findings never fail the check: overlaps and gaps can be meant.
void checkDataMap(const LoadedProject &project, const TextCatalogue &, Findings &findings)
{
    if (!project.tables.complete())
        return;
    const DataMap map = computeDataMap(project.tables.requests.tables, project.tables.objects.tables);
    findings.warnings.reserve(findings.warnings.size() + map.findings.size());
    for (const DataMapFinding &finding : map.findings)
        findings.warnings.append(finding.message.englishText());
}

// What the editors accept the build must take; anything it still refuses
// (device capacities) is reported as well.
void checkBuild(const LoadedProject &project, const TextCatalogue &, Findings &findings)
{
    if (!findings.errors.isEmpty())
        return;
    const Result<Parameters> parameters = Read_Parameters(project.paths.fileParGen);
    if (!parameters) {
        findings.errors.append(parameters.error().englishText());
        return;
    }
    if (const Result<BankImages> images = compileLoadedTables(*parameters, project.tables.objects, project.tables.requests);
        !images)
        findings.errors.append(images.error().englishText());
}

// The editors' validations in the order of the main window's steps, then the build's.
constexpr ProjectCheck Checks[] = {checkCommunication, checkRequests, checkObjects, checkBuild, checkDataMap};

} // namespace

namespace {

constexpr qsizetype Output_Piece = 8192;

// The checks of one project; lines are prefixed with the folder when several are checked.
int checkProject(const QString &dir, const AppState &state, const TextCatalogue &catalogue, CliStreams io,
                 const QString &prefix, bool last)
{
    if (!QFileInfo(dir).isDir()) {
        io.err << (prefix.isEmpty() ? QStringLiteral("tessiva-cli: ") : prefix) << QDir::toNativeSeparators(dir)
               << " is not a project folder\n";
        return ExitRefused;
    }
    AppState project = state;
    project.pathProject = QDir::cleanPath(dir);
    Set_Files(project);

    struct Run {
        LoadedProject loaded;
        Findings findings;
    };
    const auto run = std::make_shared<Run>(Run{loadProject(project), {}});
    if (last)
        keepToProcessEnd(run);
    const LoadedProject &loaded = run->loaded;
    Findings &findings = run->findings;
    for (ProjectCheck check : Checks)
        check(loaded, catalogue, findings);
    // Written in pieces of some thousand characters: a full project has
    // thousands of lines, and a stream call per line cost more than the
    // lines themselves.
    const QString warning = QStringLiteral("warning: ");
    QString text;
    text.reserve(Output_Piece + 512);
    const auto put = [&](const QString &kind, const QString &line) {
        text.append(prefix).append(kind).append(line).append(u'\n');
        if (text.size() >= Output_Piece) {
            io.err << text;
            text.clear();
        }
    };
    for (const QString &line : findings.errors)
        put(QString(), line);
    for (const QString &line : findings.warnings)
        put(warning, line);
    io.err << text;
    if (!findings.errors.isEmpty())
        return ExitRefused;
    io.out << prefix << "OK\n";
    return ExitOk;
}

} // namespace

int commandCheck(const QStringList &args, const AppState &state, CliStreams io)
{
    if (args.isEmpty()) {
        io.err << "tessiva-cli: check needs a PROJECT_DIR\n";
        return ExitUsage;
    }

    // The messages in the user's language, as the dialogs would show them.
    QString language = readSettings(state.settingsFile()).currentLanguage;
    TextCatalogue catalogue;
    Load_Language(catalogue, state.dirLanguage, language);

    if (args.size() == 1)
        return checkProject(args.front(), state, catalogue, io, QString(), true);
    int failed = 0;
    for (const QString &dir : args) {
        failed += checkProject(dir, state, catalogue, io, QDir::toNativeSeparators(dir) + QStringLiteral(": "),
                               &dir == &args.back())
                  != ExitOk;
        io.out.flush();
        io.err.flush();
    }
    if (failed > 0)
        io.err << "tessiva-cli: " << failed << " of " << args.size() << " projects failed the check\n";
    return failed > 0 ? ExitRefused : ExitOk;
}
