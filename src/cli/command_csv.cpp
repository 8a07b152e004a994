/*
 * Moves one access table of a project out to CSV or xlsx, and back in again, for the export and
 * import commands. Both commands parse their words with parseCsvCommand, which strips the
 * command's own flags, maps the TABLE word to a file and grid, and resolves the project's file
 * paths. Both then load that file with loadTables, which refuses a partial load. Export writes the
 * chosen grid, or both grids. Import merges the rows it reads into the loaded tables and reports
 * warnings and problems in the user's language. It then either previews the changes or saves the
 * whole file.
 */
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
#include "xlsx/xlsx_table.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>

namespace {

// These are numbers in the text catalogue; changeLine fills their placeholders in the order shown.
constexpr int Cell_Changed = 1636;  // "row %1, %2: "%3" → "%4""
constexpr int Row_Added = 1637;     // "row %1: added"
constexpr int Row_Removed = 1638;   // "row %1: removed"

struct TableChoice {
    AccessFile file;
    int gridIndex;  // -1: both grids of the file (an xlsx export of two sheets)
};

// Maps the TABLE word to its file and grid: 0 is the read grid, 1 the write grid and -1 both. Any
// other word, a different letter case included, gives nullopt.
std::optional<TableChoice> tableNamed(const QString &name)
{
    if (name == u"modbus")
        return TableChoice{AccessFile::Requests, -1};
    if (name == u"bacnet")
        return TableChoice{AccessFile::Objects, -1};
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
    // The request file is read on its own; the object file also takes the long object names from
    // the project's ParGen file.
    const TableLoad load = file == AccessFile::Requests
                               ? loadRequestTables(project.fileModbusAccess)
                               : loadObjectTables(project.fileBacnetAccess, longObjectNamesOf(project.fileParGen));
    if (const Result<void> incomplete = load.incompleteness(); !incomplete.ok())
        return incomplete.error();
    return load.tables;
}

// Works on a copy of the program's state: the project folder is made absolute and cleaned, and
// Set_Files derives the project's file paths from it. The caller's state is left unchanged.
AppState projectAt(const AppState &state, const QString &dir)
{
    AppState project = state;
    project.pathProject = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    Set_Files(project);
    return project;
}

// The language is read from the settings file on each call, so each command loads the catalogue
// once, only when it needs messages.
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

// The words of export and import: PROJECT_DIR TABLE FILE and flags.
struct CsvCommand {
    AppState project;
    TableChoice table;
    QString file;
    QStringList flags;  // those given, of the command's own

    // Matches exactly against the flags parseCsvCommand found, e.g. has("--comma").
    bool has(const char *flag) const { return flags.contains(QLatin1StringView(flag)); }
    // Decided by the extension alone, ignoring case: "OUT.XLSX" is a workbook, and anything else,
    // "-" included, is treated as CSV.
    bool xlsx() const { return file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive); }
};

// A usage or a refusal is printed and its exit status returned instead.
std::variant<CsvCommand, int> parseCsvCommand(const QStringList &args, const AppState &state,
                                              const QStringList &knownFlags, const char *usage, CliStreams io)
{
    QStringList words = args;
    QStringList flagged;
    // Every occurrence of each known flag is removed wherever it stands, so "--append x
    // modbus-read --append f" leaves three words and records --append once. An unknown flag stays
    // a word and changes the count.
    for (const QString &flag : knownFlags) {
        if (words.removeAll(flag) > 0)
            flagged.append(flag);
    }
    // Exactly PROJECT_DIR, TABLE and FILE must remain, in that order.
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
    // The table word is checked before the folder, so an unknown table is a usage error even when
    // the folder is also wrong.
    if (!QFileInfo(words[0]).isDir())
        return refuse(io, QStringLiteral("%1 is not a project folder").arg(QDir::toNativeSeparators(words[0])));
    return CsvCommand{projectAt(state, words[0]), *table, words[2], flagged};
}

QString changeLine(const GridChange &change, const QStringList &titles, const TextCatalogue &catalogue)
{
    const QString row = QString::number(change.row.value);
    switch (change.kind) {
    case GridChange::Added:
        return CatalogueMessage::filled(Row_Added, QStringList{row}).text(catalogue);
    case GridChange::Removed:
        return CatalogueMessage::filled(Row_Removed, QStringList{row}).text(catalogue);
    case GridChange::Cell:
        break;
    }
    // A cell change names its column by the grid's title; a column outside the titles gets an
    // empty title from value().
    QString line =
        CatalogueMessage::filled(Cell_Changed, QStringList{row, titles.value(change.column), change.before, change.after})
            .text(catalogue);
    if (change.likelyConversion)
        line += QStringLiteral("  [") + catalogue[Likely_Conversion_Note] + u']';
    return line;
}

// The preview of --dry-run: the summary, then every change.
void printPreview(const ImportPreview &preview, const QStringList &titles, const TextCatalogue &catalogue,
                  QTextStream &out)
{
    out << previewSummary(preview).text(catalogue) << '\n';
    for (const GridChange &change : preview.changes)
        out << changeLine(change, titles, catalogue) << '\n';
}

} // namespace

int commandExport(const QStringList &args, const AppState &state, CliStreams io)
{
    const auto parsed = parseCsvCommand(args, state, {QStringLiteral("--comma")},
                                        "export needs a PROJECT_DIR, a TABLE and an OUTPUT.csv or OUTPUT.xlsx "
                                        "(- for standard output)", io);
    if (const int *exit = std::get_if<int>(&parsed))
        return *exit;
    const CsvCommand &c = std::get<CsvCommand>(parsed);
    // A negative grid index means both grids, which only a workbook of two sheets can hold; CSV
    // carries one grid.
    if (c.table.gridIndex < 0 && !c.xlsx()) {
        io.err << "tessiva-cli: both tables of a file go only into an .xlsx workbook (one sheet each)\n";
        return ExitUsage;
    }
    // The output path is checked before the project is read, so a refused path costs no loading.
    if (const Result<void> refused = refuseProjectFile(c.project.pathProject, c.file); !refused.ok())
        return refuse(io, refused.error().englishText());
    const Result<AccessTables> tables = loadTables(c.project, c.table.file);
    if (!tables)
        return refuse(io, tables.error().englishText());
    const TextCatalogue catalogue = usersCatalogue(state);
    if (c.xlsx()) {
        const Result<QByteArray> book = c.table.gridIndex < 0 ? exportTablesXlsx(*tables, catalogue)
                                                              : exportGridXlsx(*tables, c.table.gridIndex, catalogue);
        if (!book)
            return refuse(io, book.error().englishText());
        return writeOutput(c.file, *book, io);
    }
    // gridIndex is 0 or 1 here, because a negative index has already returned unless the output is
    // xlsx.
    const QStringList titles = gridTitles(tables->schema(c.table.gridIndex), catalogue);
    // The separator is ';' unless --comma was given.
    return writeOutput(c.file, exportGridCsv(*tables, c.table.gridIndex, titles, c.has("--comma") ? u',' : u';'), io);
}

int commandImport(const QStringList &args, const AppState &state, CliStreams io)
{
    const auto parsed = parseCsvCommand(args, state, {QStringLiteral("--append"), QStringLiteral("--dry-run")},
                                        "import needs a PROJECT_DIR, a TABLE and an INPUT.csv or INPUT.xlsx", io);
    if (const int *exit = std::get_if<int>(&parsed))
        return *exit;
    const CsvCommand &c = std::get<CsvCommand>(parsed);
    // Import fills one grid, so the plain modbus and bacnet words that name both grids are
    // refused.
    if (c.table.gridIndex < 0) {
        io.err << "tessiva-cli: import one table at a time: modbus-read, modbus-write, bacnet-read or bacnet-write\n";
        return ExitUsage;
    }
    const Result<AccessTables> tables = loadTables(c.project, c.table.file);
    if (!tables)
        return refuse(io, tables.error().englishText());
    // The input is read whole, up to Max_Csv_File_Size bytes; a larger or unreadable file is
    // refused.
    const Result<QByteArray> bytes = readRegularFile(c.file, Max_Csv_File_Size);
    if (!bytes)
        return refuse(io, bytes.error().englishText());

    const int grid = c.table.gridIndex;
    const GridSchema &schema = tables->schema(grid);
    const ImportMode mode = c.has("--append") ? ImportMode::Append : ImportMode::Replace;
    // Column titles from every language in the language folder are offered for matching, not only
    // the user's language.
    const QList<QStringList> titleSets = titlesInEveryLanguage(state.dirLanguage, schema);
    // A workbook also gets the grid names in every language; CSV has no sheet names to match.
    const CsvImport imported =
        c.xlsx() ? importGridXlsx(*bytes, *tables, grid, mode, titleSets, Decimal_Separator(),
                                  gridNamesInEveryLanguage(state.dirLanguage, schema))
                 : importGridCsv(*bytes, *tables, grid, mode, titleSets, Decimal_Separator());
    const TextCatalogue catalogue = usersCatalogue(state);
    const QString shown = QDir::toNativeSeparators(c.file);
    // Warnings are printed before problems, each located in the input file.
    for (const CsvProblem &w : imported.warnings)
        io.err << w.located(shown, catalogue, QStringLiteral("warning")) << '\n';
    for (const CsvProblem &p : imported.problems)
        io.err << p.located(shown, catalogue) << '\n';
    if (c.has("--dry-run")) {
        // A preview is shown when some rows were read even though problems remain, or when the
        // import is clean; the exit status still reports the problems.
        if (imported.rowsImported > 0 || imported.ok())
            printPreview(imported.preview, gridTitles(schema, catalogue), catalogue, io.out);
        return imported.ok() ? ExitOk : ExitRefused;
    }
    // Without --dry-run, any problem means no row is written.
    if (!imported.ok()) {
        io.err << "tessiva-cli: nothing was imported\n";
        return ExitRefused;
    }
    // The merged tables are saved back into the same file that loadTables read.
    const QString path = c.table.file == AccessFile::Requests ? c.project.fileModbusAccess : c.project.fileBacnetAccess;
    if (const Result<void> failed = saveAccessTables(imported.tables, path); !failed.ok())
        return refuse(io, failed.error().englishText());
    io.out << imported.rowsImported << " rows imported into " << QDir::toNativeSeparators(path) << '\n';
    return ExitOk;
}
