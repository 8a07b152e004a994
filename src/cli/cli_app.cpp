/*
 * Runs the tessiva-cli command line: options are taken from the front until the first word without
 * a leading dash, which names the command. A single command table drives the dispatch, the overall
 * help, the help of one command, and the data handed to the manual page and bash completion
 * generators, so these stay in step. runCli resolves the program folder, builds the application
 * state from it, runs the command with the shared stdout and stderr streams, and adds the
 * command's usage after a usage error. keepToProcessEnd and endProcess let the process end without
 * running destructors, and endProcess flushes every stream first.
 */
#include "cli/cli_app.h"

#include "cli/cli_docs.h"
#include "cli/commands.h"

#include "core/shell/app_state.h"
#include "core/shell/product.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// One stream per process, so text from runCli and from the commands comes out in order; it is
// flushed explicitly before anything returns.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

using CommandFunction = int (*)(const QStringList &args, const AppState &state, CliStreams io);

// Every command once: what runs it and what `help` says about it, so the
// overview, the help of one command and the dispatch never disagree.
struct Command {
    // Matched exactly and case-sensitively by commandNamed.
    const char *name;
    CommandFunction run;
    const char *synopsis;     // the words after the command name
    const char *description;  // lines of the help text, each ended by a line break
};

// Table order is the order of the help text and of the completion's command list. The help command
// is not in the table; runCli and the help builders handle it separately.
const Command Commands[] = {
    {"build", commandBuild, "PROJECT_DIR...",
     "compile the project into the five bank files in PROJECT_DIR/bin;\n"
     "several projects: one after the other (each set on the disk before the next\n"
     "starts), a line \"DIR: OK\" or \"DIR: reason\" for each, exit 1 when any failed\n"},
    {"check", commandCheck, "PROJECT_DIR...",
     "validate the project as the editors do; prints every failure, one line each\n"
     "(with several folders, each line starts with \"DIR: \"), \"OK\" when valid\n"},
    {"ede", commandEde, "PROJECT_DIR OUTPUT [--layout reduced|full]",
     "export the BACnet EDE file (Windows-1252, semicolon-separated); the\n"
     "configuration is named after the folder.\n"
     "--layout reduced (default): the seven columns the device maker's tools read\n"
     "--layout full: the sixteen columns of the published EDE layout (unit-code in\n"
     "  column 15), read by column number by workstation importers; writes\n"
     "  OUTPUT_StateTexts.csv beside OUTPUT for the binary objects\n"},
    {"job", commandJob,
     "PROJECT_DIR --ip A.B.C.D [--bacnet-type N] [--firmware] [--read-firmware]\n"
     "    [--conf] [--read-conf] [-o FILE]",
     "write the update job Ethernet_Update.xml for the external updater\n"
     "(default: into the program folder)\n"},
    {"export", commandExport, "PROJECT_DIR TABLE OUTPUT.csv|OUTPUT.xlsx [--comma]",
     "write one table as a spreadsheet file (CSV separator ;, or , with --comma);\n"
     "TABLE modbus or bacnet writes both tables of the file as two sheets of an\n"
     ".xlsx workbook\n"},
    {"import", commandImport, "PROJECT_DIR TABLE INPUT.csv|INPUT.xlsx [--append] [--dry-run]",
     "replace (or extend) one table from a spreadsheet file; nothing is written\n"
     "unless every cell is valid; --dry-run prints the rows added and removed and\n"
     "every changed cell, and writes nothing\n"},
    {"map", commandMap, "PROJECT_DIR [--csv]",
     "which request feeds which BACnet object: prints what looks wrong (exit 1\n"
     "when anything does); --csv adds the byte-by-byte map\n"},
    {"probe", commandProbe, "PROJECT_DIR --row modbus-read:N|modbus-write:N [--timeout MS]",
     "read what request row N asks of its slave and show it as the gateway will\n"
     "store it (reads only, even for a write row); exit 1 when the slave does not\n"
     "answer within MS (default: the project's Modbus time-out, or 1000)\n"},
    {"dump", commandDump, "FILE.bin|BIN_DIR [--json]",
     "read bank files back: each section, one line per filled slot (--json: as\n"
     "JSON); a bin folder is read as one set, its families and banks.manifest\n"
     "checked against each other; bad checksums and disagreements on standard\n"
     "error, exit 1\n"},
    {"recover", commandRecover, "BIN_DIR NEW_PROJECT_DIR",
     "make the configuration of a bin folder again: ParGen.xml and both access\n"
     "files, which build the same five bank files byte for byte; prints what the\n"
     "bank files do not hold (\"note: \" lines); NEW_PROJECT_DIR must be new or empty\n"},
    {"diff", commandDiff, "A B",
     "compare two bank files or two bin folders field by field, or two project\n"
     "folders as the editors show them (settings by name, rows by row); one line\n"
     "per difference, exit 0 when equal, 1 when not\n"},
    {"template", commandTemplate,
     "save PROJECT_DIR NAME --rows TABLE:ROWS... [--maker TEXT] [--description TEXT]\n"
     "    [--force] | list",
     "save: make the device template NAME in the TEMPLATES folder from the rows\n"
     "given (--rows modbus-read:1-12 --rows bacnet-read:1-20, repeatable); request\n"
     "rows are kept without IP address and unit id, Positions from the device's\n"
     "own start; objects only where the selected requests feed them (those left\n"
     "out are listed). Requests alone bring the objects they feed, objects alone\n"
     "the requests that feed them. --force replaces a template of that name.\n"
     "list: the templates of the TEMPLATES folder\n"},
    {"add-device", commandAddDevice,
     "PROJECT_DIR TEMPLATE --ip A.B.C.D --unit N [--port N] [--prefix TEXT]\n"
     "    [--count N] [--step unit|ip]",
     "add the requests and objects of a device template (a name in TEMPLATES or\n"
     "a file) to the project: each copy goes into free bytes of both data areas\n"
     "and its rows after the tables' last rows; both files are written only when\n"
     "every copy fits and every added row is valid. --count N adds N devices with\n"
     "consecutive unit ids (--step ip: consecutive IP addresses); # in the prefix\n"
     "stands for the device's number, appended as #_ with several devices\n"},
};

// Linear search that returns nullptr for an unknown name, including "help".
const Command *commandNamed(const QString &name)
{
    for (const Command &c : Commands) {
        if (name == QLatin1StringView(c.name))
            return &c;
    }
    return nullptr;
}

// Text indented by `indent` blanks on every line.
QString indented(const char *text, int indent)
{
    // Empty lines are skipped, so a trailing line break adds no blank line. For example, "a\nb\n"
    // with indent 2 becomes "  a\n  b\n".
    QString result;
    const QString blanks(indent, u' ');
    for (const QString &line : QString::fromLatin1(text).split(u'\n', Qt::SkipEmptyParts))
        result += blanks + line + u'\n';
    return result;
}

// The words TABLE stands for; export also takes both tables of a file.
const QStringList Tables{"modbus-read", "modbus-write", "bacnet-read", "bacnet-write"};
// Accepted only by export, as the completion data below declares.
const QStringList Both_Tables{"modbus", "bacnet"};

// Built at static initialization from Tables: "TABLE is one of modbus-read, modbus-write,
// bacnet-read, bacnet-write.\n".
const QString Table_Note = QStringLiteral("TABLE is one of %1.\n").arg(Tables.join(QStringLiteral(", ")));
const char *Output_Note = "An OUTPUT or FILE of - is standard output.\n";
const char *Exit_Note = "Exit status: 0 success, 1 refused or invalid (messages on standard error), 2 wrong usage.\n";

const char *Help_Synopsis = "[COMMAND]";
const char *Help_Description = "print the help of every command, or of one\n";

// The options before the command, as the help lists them.
struct Option {
    const char *name;
    const char *synopsis;
    const char *description;
};

// Descriptions are wrapped by hand to fit after the 25-column option column used by usageText.
const Option Options[] = {
    {"--program-dir", "DIR",
     "the program folder (MASTER, PROJECTS, LANGUAGE,\n"
     "TEMPLATES);\n"
     "default: the folder of this executable, or the\n"
     "per-user data folder when the program is installed\n"
     "or cannot write there\n"},
    {"--version", "", "print the version and exit\n"},
    {"-h, --help", "", "print this text and exit; after a command, its help\n"},
};

// The help of every command from the table, then help itself, then the notes, the options and the
// exit status.
QString usageText()
{
    QString text = QStringLiteral("Usage: tessiva-cli [--program-dir DIR] COMMAND ...\n"
                                  "       tessiva-cli help [COMMAND]\n"
                                  "\n"
                                  "Works on a %1 configuration folder without the window.\n"
                                  "\n"
                                  "Commands:\n")
                       .arg(product::code());
    for (const Command &c : Commands) {
        text += QStringLiteral("  %1 %2\n").arg(QLatin1StringView(c.name), QLatin1StringView(c.synopsis));
        text += indented(c.description, 6);
    }
    text += QStringLiteral("  help %1\n").arg(QLatin1StringView(Help_Synopsis)) + indented(Help_Description, 6);
    text += Table_Note;
    text += QLatin1StringView(Output_Note);
    text += QStringLiteral("\nOptions:\n");
    for (const Option &o : Options) {
        const QString head = QStringLiteral("%1 %2").arg(QLatin1StringView(o.name), QLatin1StringView(o.synopsis));
        // The head is padded to 25 columns, and the description is indented by 25 with the first
        // line's indent cut off, so that line follows the head. For example, "  --version" is
        // padded from 11 to 25 characters. A head longer than 25 is not truncated.
        text += (QStringLiteral("  ") + head.trimmed()).leftJustified(25) + indented(o.description, 25).mid(25);
    }
    text += u'\n';
    text += QLatin1StringView(Exit_Note);
    return text;
}

// The help's texts as data, for the manual page and the shell completion.
CliDoc cliDoc()
{
    // The same texts as usageText, unwrapped into entries, with help last as in the printed
    // overview.
    CliDoc doc;
    doc.summary = QStringLiteral("work on a %1 configuration folder without the window").arg(product::code());
    doc.version = product::version();
    for (const Command &c : Commands) {
        doc.commands.append({QString::fromLatin1(c.name), QString::fromLatin1(c.synopsis),
                             QString::fromLatin1(c.description)});
    }
    doc.commands.append({QStringLiteral("help"), QString::fromLatin1(Help_Synopsis), QString::fromLatin1(Help_Description)});
    for (const Option &o : Options) {
        doc.options.append({QString::fromLatin1(o.name), QString::fromLatin1(o.synopsis),
                            QString::fromLatin1(o.description)});
    }
    // Collected after help is appended, so "help" completes to every command name including
    // itself.
    QStringList commandNames;
    for (const CliDoc::Entry &c : std::as_const(doc.commands))
        commandNames.append(c.name);
    doc.placeholderWords = {
        {QString(), QStringLiteral("TABLE"), Tables},
        {QStringLiteral("export"), QStringLiteral("TABLE"), Tables + Both_Tables},
        {QStringLiteral("help"), QStringLiteral("COMMAND"), commandNames},
    };
    doc.notes = {Table_Note, QString::fromLatin1(Output_Note)};
    doc.exitStatus = QString::fromLatin1(Exit_Note);
    doc.applicationName = product::applicationName();
    doc.installedData = installedDataRelativePath();
    return doc;
}

// Notes are added only when the synopsis mentions them. For example, dump's "FILE.bin" gets the
// output note and template's "TABLE:ROWS" gets the table note, while diff gets neither.
QString commandUsage(const Command &c)
{
    QString text = QStringLiteral("Usage: tessiva-cli [--program-dir DIR] %1 %2\n\n")
                       .arg(QLatin1StringView(c.name), QLatin1StringView(c.synopsis));
    text += indented(c.description, 0);
    const QString synopsis = QLatin1StringView(c.synopsis);
    if (synopsis.contains(u"TABLE"))
        text += Table_Note;
    if (synopsis.contains(u"OUTPUT") || synopsis.contains(u"FILE"))
        text += QLatin1StringView(Output_Note);
    text += u'\n';
    text += QLatin1StringView(Exit_Note);
    return text;
}

// The default usage is built anew on each call. Everything goes to standard error, and the
// usage-error exit status is returned.
int usageError(const QString &message, const QString &usage = usageText())
{
    err() << "tessiva-cli: " << message << "\n\n" << usage;
    err().flush();
    return ExitUsage;
}

int printHelp(const QString &text)
{
    out() << text;
    out().flush();
    return ExitOk;
}

bool asksForHelp(const QString &word)
{
    return word == u"-h" || word == u"--help";
}

} // namespace

// arguments[0] is the program's own name and is dropped.
int runCli(const QStringList &arguments, const QString &executableDir, const QString &userDataDir)
{
    QStringList args = arguments.mid(1);
    std::optional<QString> programDirOption;

    // Only words before the command are options here. A lone "-" is refused as an unknown option,
    // and the first option that ends the run wins, so "--version --bogus" prints the version.
    while (!args.isEmpty() && args.front().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == u"--version") {
            out() << "tessiva-cli " << product::code() << ' ' << product::version() << " - "
                  << product::description() << '\n';
            out().flush();
            return ExitOk;
        }
        if (asksForHelp(option))
            return printHelp(usageText());
        // For the build: the manual page and the completion, from the same texts.
        if (option == u"--man")
            return printHelp(manPage(cliDoc()));
        // "bash" must follow, but it is only checked, not consumed, since printing returns at
        // once.
        if (option == u"--completion") {
            if (args.isEmpty() || args.front() != u"bash")
                return usageError(QStringLiteral("--completion needs bash"));
            return printHelp(bashCompletion(cliDoc()));
        }
        // The next word is taken even if it starts with a dash; when the option is given twice,
        // the last folder wins.
        if (option == u"--program-dir") {
            if (args.isEmpty())
                return usageError(QStringLiteral("--program-dir needs a folder"));
            programDirOption = args.takeFirst();
            continue;
        }
        return usageError(QStringLiteral("unknown option %1").arg(option));
    }
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));

    const QString name = args.takeFirst();
    // "help build" prints build's usage, "help build check" is refused, and "help help" is an
    // unknown command because help is not in the table.
    if (name == u"help") {
        if (args.isEmpty())
            return printHelp(usageText());
        const Command *asked = args.size() == 1 ? commandNamed(args.front()) : nullptr;
        if (!asked)
            return usageError(args.size() == 1 ? QStringLiteral("unknown command %1").arg(args.front())
                                               : QStringLiteral("help takes one COMMAND"));
        return printHelp(commandUsage(*asked));
    }
    const Command *command = commandNamed(name);
    if (!command)
        return usageError(QStringLiteral("unknown command %1").arg(name));
    // Asked for anywhere after the command: no command takes -h or --help as a value.
    if (std::any_of(args.begin(), args.end(), asksForHelp))
        return printHelp(commandUsage(*command));

    // A folder given is used as it is; the executable's is checked as the window does.
    QString programDir = programDirOption.value_or(executableDir);
    // Without the option, the folder is chosen from the executable's and the per-user folder, and
    // any notice about that choice goes to standard error before the command runs.
    if (!programDirOption) {
        const ProgramFolderChoice folder = chooseProgramFolder(executableDir, userDataDir);
        programDir = folder.dir;
        if (const std::optional<CatalogueMessage> notice = programFolderNotice(folder))
            err() << "tessiva-cli: " << notice->englishText() << '\n';
    }
    const AppState state = appStateFor(programDir);
    // Both streams are flushed before any usage is added, so the command's own message comes
    // first.
    const int status = command->run(args, state, CliStreams{out(), err()});
    out().flush();
    err().flush();
    // Appends the usage on standard error after the command's message, as usageError does for
    // errors found before dispatch.
    if (status == ExitUsage) {
        err() << '\n' << commandUsage(*command);
        err().flush();
    }
    return status;
}

// The vector is never freed, so every object handed in stays alive until the process ends, even
// past endProcess.
void keepToProcessEnd(std::shared_ptr<const void> data)
{
    // Never destroyed: the process ends first.
    static auto *const kept = new std::vector<std::shared_ptr<const void>>;
    kept->push_back(std::move(data));
}

// _Exit runs no destructors and flushes no streams, so the Qt streams and then every C stream are
// flushed first. Under the address sanitizer, std::exit is used instead, which runs the exit
// handlers.
void endProcess(int status)
{
    out().flush();
    err().flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    std::exit(status);
#else
    std::_Exit(status);
#endif
}
