#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/output_file.h"

#include "core/access/csv_table.h"
#include "core/access/csv_titles.h"
#include "core/communication/par_gen_record.h"
#include "core/shell/decimal.h"
#include "core/shell/file_io.h"
#include "core/shell/settings.h"
#include "core/shell/text_catalogue.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>

namespace {

struct TableChoice {
    AccessFile file;
    int gridIndex;
};

std::optional<TableChoice> tableNamed(const QString &name)
{
    if (name == u"modbus-read")
        return TableChoice{AccessFile::Requests, 0};
    if (name == u"modbus-write")
        return TableChoice{AccessFile::Requests, 1};
    if (name == u"bacnet-read")
        return TableChoice{AccessFile::Objects, 0};
    if (name == u"bacnet-write")
        return TableChoice{AccessFile::Objects, 1};
    return std::nullopt;
}

// The project's file of that table, read whole; a file the editors could not
// read whole is refused, as an export or import would lose its rows.
Result<AccessTables> loadTables(const AppState &project, AccessFile file)
{
    const TableLoad load = file == AccessFile::Requests
                               ? loadRequestTables(project.fileModbusAccess)
                               : loadObjectTables(project.fileBacnetAccess, longObjectNamesOf(project.fileParGen));
    if (const Status incomplete = load.incompleteness())
        return *incomplete;
    return load.tables;
}

AppState projectAt(const AppState &state, const QString &dir)
{
    AppState project = state;
    project.pathProject = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    Set_Files(project);
    return project;
}

TextCatalogue usersCatalogue(const AppState &state)
{
    QString language = readSettings(state.settingsFile()).currentLanguage;
    TextCatalogue catalogue;
    Load_Language(catalogue, state.dirLanguage, language);
    return catalogue;
}

int refuse(CliStreams io, const QString &message)
{
    io.err << "tessiva-cli: " << message << '\n';
    return ExitRefused;
}

// The words of export and import: PROJECT_DIR TABLE FILE and one flag.
struct CsvCommand {
    AppState project;
    TableChoice table;
    QString file;
    bool flag = false;
};

// A usage or a refusal is printed and its exit status returned instead.
std::variant<CsvCommand, int> parseCsvCommand(const QStringList &args, const AppState &state, const QString &flag,
                                              const char *usage, CliStreams io)
{
    QStringList words = args;
    const bool flagged = words.removeAll(flag) > 0;
    if (words.size() != 3) {
        io.err << "tessiva-cli: " << usage << '\n';
        return ExitUsage;
    }
    const std::optional<TableChoice> table = tableNamed(words[1]);
    if (!table) {
        io.err << "tessiva-cli: unknown table " << words[1]
               << "; one of modbus-read, modbus-write, bacnet-read, bacnet-write\n";
        return ExitUsage;
    }
    if (!QFileInfo(words[0]).isDir())
        return refuse(io, QStringLiteral("%1 is not a project folder").arg(QDir::toNativeSeparators(words[0])));
    return CsvCommand{projectAt(state, words[0]), *table, words[2], flagged};
}

} // namespace

int commandExport(const QStringList &args, const AppState &state, CliStreams io)
{
    const auto parsed = parseCsvCommand(args, state, QStringLiteral("--comma"),
                                        "export needs a PROJECT_DIR, a TABLE and an OUTPUT.csv (- for standard output)", io);
    if (const int *exit = std::get_if<int>(&parsed))
        return *exit;
    const CsvCommand &c = std::get<CsvCommand>(parsed);
    if (const Status refused = refuseProjectFile(c.project.pathProject, c.file))
        return refuse(io, refused->englishText());
    const Result<AccessTables> tables = loadTables(c.project, c.table.file);
    if (!tables)
        return refuse(io, tables.error().englishText());
    const QStringList titles = gridTitles(tables->schema(c.table.gridIndex), usersCatalogue(state));
    return writeOutput(c.file, exportGridCsv(*tables, c.table.gridIndex, titles, c.flag ? u',' : u';'), io);
}

int commandImport(const QStringList &args, const AppState &state, CliStreams io)
{
    const auto parsed = parseCsvCommand(args, state, QStringLiteral("--append"),
                                        "import needs a PROJECT_DIR, a TABLE and an INPUT.csv", io);
    if (const int *exit = std::get_if<int>(&parsed))
        return *exit;
    const CsvCommand &c = std::get<CsvCommand>(parsed);
    const Result<AccessTables> tables = loadTables(c.project, c.table.file);
    if (!tables)
        return refuse(io, tables.error().englishText());
    const Result<QByteArray> bytes = readRegularFile(c.file, Max_Csv_File_Size);
    if (!bytes)
        return refuse(io, bytes.error().englishText());

    const CsvImport imported =
        importGridCsv(*bytes, *tables, c.table.gridIndex, c.flag ? CsvMode::Append : CsvMode::Replace,
                      titlesInEveryLanguage(state.dirLanguage, tables->schema(c.table.gridIndex)), Decimal_Separator());
    if (!imported.ok()) {
        const TextCatalogue catalogue = usersCatalogue(state);
        for (const CsvProblem &p : imported.problems)
            io.err << p.text(catalogue) << '\n';
        io.err << "tessiva-cli: nothing was imported\n";
        return ExitRefused;
    }
    const QString path = c.table.file == AccessFile::Requests ? c.project.fileModbusAccess : c.project.fileBacnetAccess;
    if (const Status failed = saveAccessTables(imported.tables, path))
        return refuse(io, failed->englishText());
    io.out << imported.rowsImported << " rows imported into " << QDir::toNativeSeparators(path) << '\n';
    return ExitOk;
}
