#include "cli/cli_app.h"

#include "cli/commands.h"

#include "core/shell/app_state.h"
#include "core/shell/product.h"

#include <QTextStream>

#include <cstdio>

namespace {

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

QString usageText()
{
    return QStringLiteral(
        "Usage: tessiva-cli [--program-dir DIR] COMMAND ...\n"
        "\n"
        "Works on a %1 configuration folder without the window.\n"
        "\n"
        "Commands:\n"
        "  build PROJECT_DIR...   compile the project into the five bank files in PROJECT_DIR/bin;\n"
        "                         several projects: one after the other, a line for each\n"
        "  check PROJECT_DIR...   validate the project as the editors do; prints every failure\n"
        "  ede PROJECT_DIR OUTPUT export the BACnet EDE file\n"
        "  job PROJECT_DIR --ip A.B.C.D [--bacnet-type N] [--firmware] [--read-firmware]\n"
        "                         [--conf] [--read-conf] [-o FILE]\n"
        "                         write the update job file\n"
        "  export PROJECT_DIR TABLE OUTPUT.csv|OUTPUT.xlsx [--comma]\n"
        "                         write one table as a spreadsheet file (CSV separator ;, or , with\n"
        "                         --comma); TABLE modbus or bacnet writes both tables as two sheets of\n"
        "                         an .xlsx workbook\n"
        "  import PROJECT_DIR TABLE INPUT.csv|INPUT.xlsx [--append] [--dry-run]\n"
        "                         replace (or extend) one table from a spreadsheet file; nothing is\n"
        "                         written unless every cell is valid; --dry-run prints the rows added\n"
        "                         and removed and every changed cell, and writes nothing\n"
        "  map PROJECT_DIR [--csv]\n"
        "                         which request feeds which BACnet object: prints what looks wrong\n"
        "                         (exit 1 when anything does); --csv adds the byte-by-byte map\n"
        "  probe PROJECT_DIR --row TABLE:N [--timeout MS]\n"
        "                         read what request row N of modbus-read or modbus-write asks of its\n"
        "                         slave, and show it as the gateway will store it (reads only, even\n"
        "                         for a write row); exit 1 when the slave does not answer\n"
        "TABLE is one of modbus-read, modbus-write, bacnet-read, bacnet-write.\n"
        "An OUTPUT or FILE of - is standard output.\n"
        "\n"
        "Options:\n"
        "  --program-dir DIR      the program folder (MASTER, PROJECTS, LANGUAGE);\n"
        "                         default: the folder of this executable\n"
        "  --version              print the version and exit\n"
        "  -h, --help             print this text and exit\n"
        "\n"
        "Exit status: 0 success, 1 refused or invalid (messages on standard error), 2 wrong usage.\n")
        .arg(product::code());
}

int usageError(const QString &message)
{
    err() << "tessiva-cli: " << message << "\n\n" << usageText();
    err().flush();
    return ExitUsage;
}

} // namespace

int runCli(const QStringList &arguments, const QString &executableDir)
{
    QStringList args = arguments.mid(1);
    QString programDir = executableDir;

    while (!args.isEmpty() && args.front().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == u"--version") {
            out() << "tessiva-cli " << product::code() << ' ' << product::version() << " - "
                  << product::description() << '\n';
            out().flush();
            return ExitOk;
        }
        if (option == u"-h" || option == u"--help") {
            out() << usageText();
            out().flush();
            return ExitOk;
        }
        if (option == u"--program-dir") {
            if (args.isEmpty())
                return usageError(QStringLiteral("--program-dir needs a folder"));
            programDir = args.takeFirst();
            continue;
        }
        return usageError(QStringLiteral("unknown option %1").arg(option));
    }
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));

    const QString command = args.takeFirst();
    const AppState state = appStateFor(programDir);
    const CliStreams io{out(), err()};
    int status = -1;
    if (command == u"build")
        status = commandBuild(args, state, io);
    else if (command == u"check")
        status = commandCheck(args, state, io);
    else if (command == u"ede")
        status = commandEde(args, state, io);
    else if (command == u"job")
        status = commandJob(args, state, io);
    else if (command == u"export")
        status = commandExport(args, state, io);
    else if (command == u"import")
        status = commandImport(args, state, io);
    else if (command == u"map")
        status = commandMap(args, state, io);
    else if (command == u"probe")
        status = commandProbe(args, state, io);
    else
        return usageError(QStringLiteral("unknown command %1").arg(command));
    out().flush();
    err().flush();
    if (status == ExitUsage) {
        err() << '\n' << usageText();
        err().flush();
    }
    return status;
}
