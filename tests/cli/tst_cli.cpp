/*
 * Checks tessiva-cli's handling of usage and help through one data-driven test. Each row gives the
 * arguments, the exit status, and text that stdout and stderr must contain. usage() runs every row
 * with two new empty temporary folders, one as the program folder and one standing for PROJECT. It
 * then checks the streams and confirms that both folders stay empty. commandNames() reads the help
 * output, so each command listed there gets its own help rows.
 */
#include "cli_run.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The commands the help lists, so a command added to it is covered here too;
// with those known to exist, so a help that lost one fails.
QStringList commandNames()
{
    QStringList names{"build", "check", "ede", "job", "export", "import", "map", "probe"};
    // This matches a line indented by exactly two spaces that starts with a lowercase name. For
    // example, "  help [COMMAND]" captures help, while a line indented further does not match.
    static const QRegularExpression command(QStringLiteral("^  ([a-z][a-z-]*)( |$)"));
    const QString help = testsupport::runCli({"--help"}).out;
    // The block runs from the "Commands:" heading to the first blank line. A help without that
    // heading yields an empty block, which leaves only the fixed names.
    const QString commands = help.section(QStringLiteral("\nCommands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    for (const QString &line : commands.split(u'\n')) {
        const QRegularExpressionMatch m = command.match(line);
        // help is skipped because it has its own rows above. Names already present are skipped so
        // that each command gives its rows once.
        if (m.hasMatch() && m.captured(1) != u"help" && !names.contains(m.captured(1)))
            names.append(m.captured(1));
    }
    return names;
}

} // namespace

// Every command's wrong usage, and the help of each, through one body: the
// exit status, what each stream says, and that nothing was written.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
};

void TestCli::usage_data()
{
    QTest::addColumn<QStringList>("args");  // PROJECT stands for an existing, empty folder
    // The rows use 0 for success, 2 for a usage error, and 1 for a well-formed command that fails,
    // such as one naming a missing folder.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    // An empty expected text matches any output, because every string contains the empty string.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "QX301 1.703" << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: tessiva-cli" << "";
    QTest::newRow("help command") << QStringList{"help"} << 0 << "  help [COMMAND]" << "";
    QTest::newRow("help of an unknown command") << QStringList{"help", "frobnicate"} << 2 << ""
                                                << "unknown command frobnicate";
    QTest::newRow("help of two commands") << QStringList{"help", "build", "check"} << 2 << ""
                                          << "help takes one COMMAND";
    QTest::newRow("no command") << QStringList{} << 2 << "" << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "unknown command frobnicate";
    // An unknown global option makes the general usage appear on stderr, not on stdout.
    QTest::newRow("unknown option") << QStringList{"--nope"} << 2 << "" << "Usage: tessiva-cli";
    QTest::newRow("program dir without folder") << QStringList{"--program-dir"} << 2 << "" << "needs a folder";
    // The build makes the manual page and the bash completion with these.
    QTest::newRow("manual page") << QStringList{"--man"} << 0 << ".TH TESSIVA\\-CLI 1" << "";
    QTest::newRow("bash completion") << QStringList{"--completion", "bash"} << 0 << "complete -F _tessiva_cli tessiva-cli"
                                     << "";
    QTest::newRow("completion of another shell") << QStringList{"--completion", "tcsh"} << 2 << ""
                                                 << "--completion needs bash";

    // The help of each command, however it is asked for; a usage error
    // shows the command's own usage.
    for (const QString &command : commandNames()) {
        // The space after the command name keeps a usage for a longer name that starts with the
        // same letters from counting as a match.
        const QString usage = "Usage: tessiva-cli [--program-dir DIR] " + command + ' ';
        QTest::addRow("help %s", qPrintable(command)) << QStringList{"help", command} << 0 << usage << "";
        QTest::addRow("%s --help", qPrintable(command)) << QStringList{command, "--help"} << 0 << usage << "";
        QTest::addRow("%s -h", qPrintable(command)) << QStringList{command, "-h"} << 0 << usage << "";
        // --help after a project still shows help, and usage() checks that the project folder gets
        // nothing.
        QTest::addRow("%s PROJECT --help", qPrintable(command)) << QStringList{command, "PROJECT", "--help"} << 0
                                                                << usage << "";
    }

    // The full expected stderr shows the order: the message, a blank line, then the command's own
    // usage.
    QTest::newRow("build: no folder") << QStringList{"build"} << 2 << ""
                                      << "build needs a PROJECT_DIR\n\nUsage: tessiva-cli [--program-dir DIR] build ";
    // A folder that does not exist is not a usage error, so the exit status is 1 and not 2.
    QTest::newRow("build: missing folder") << QStringList{"build", "/nonexistent/tessiva-project"} << 1 << ""
                                           << "does not exist";

    QTest::newRow("check: no folder") << QStringList{"check"} << 2 << "" << "check needs a PROJECT_DIR";

    const QString edeNeeds = QStringLiteral("ede needs a PROJECT_DIR and an OUTPUT file");
    QTest::newRow("ede: nothing") << QStringList{"ede"} << 2 << "" << edeNeeds;
    QTest::newRow("ede: no output") << QStringList{"ede", "project"} << 2 << "" << edeNeeds;
    QTest::newRow("ede: three words") << QStringList{"ede", "project", "a.csv", "b.csv"} << 2 << "" << edeNeeds;
    QTest::newRow("ede: missing folder") << QStringList{"ede", "/nonexistent/tessiva-project", "/nonexistent/a.csv"}
                                         << 1 << "" << "does not exist";
    QTest::newRow("ede: layout without name") << QStringList{"ede", "PROJECT", "PROJECT/a.csv", "--layout"} << 2 << ""
                                              << "--layout needs reduced or full";
    QTest::newRow("ede: unknown layout") << QStringList{"ede", "PROJECT", "PROJECT/a.csv", "--layout", "wide"} << 2
                                         << "" << "--layout needs reduced or full";
    // The full layout must go to a file; "-" for standard output is refused as misuse.
    QTest::newRow("ede: full layout to standard output") << QStringList{"ede", "PROJECT", "-", "--layout", "full"} << 2
                                                         << "" << "give a file, not -";

    QTest::newRow("job: no address") << QStringList{"job", "PROJECT"} << 2 << "" << "job needs --ip";
    QTest::newRow("job: address without value") << QStringList{"job", "PROJECT", "--ip"} << 2 << ""
                                                << "--ip needs a value";
    // Options alone do not stand in for the project, so the missing PROJECT_DIR is still reported.
    QTest::newRow("job: no project") << QStringList{"job", "--ip", "10.0.0.1"} << 2 << "" << "job needs a PROJECT_DIR";
    QTest::newRow("job: two projects") << QStringList{"job", "PROJECT", "PROJECT", "--ip", "10.0.0.1"} << 2 << ""
                                       << "job takes one PROJECT_DIR";
    QTest::newRow("job: type not a number")
        << QStringList{"job", "PROJECT", "--ip", "10.0.0.1", "--bacnet-type", "mstp"} << 2 << ""
        << "--bacnet-type needs an integer";
    QTest::newRow("job: unknown option") << QStringList{"job", "PROJECT", "--ip", "10.0.0.1", "--fast"} << 2 << ""
                                         << "unknown option --fast";

    QTest::newRow("export: unknown table") << QStringList{"export", "PROJECT", "modbus-x", "-"} << 2 << ""
                                           << "unknown table modbus-x";
    // A table name without read or write means both tables, and only an xlsx workbook can hold
    // two. The same name is refused for import, which takes one table.
    QTest::newRow("export: both tables into a CSV") << QStringList{"export", "PROJECT", "modbus", "-"} << 2 << ""
                                                    << "only into an .xlsx workbook";
    QTest::newRow("import: both tables") << QStringList{"import", "PROJECT", "bacnet", "in.xlsx"} << 2 << ""
                                         << "import one table at a time";
    QTest::newRow("import: no input") << QStringList{"import", "PROJECT", "modbus-read"} << 2 << ""
                                      << "import needs a PROJECT_DIR, a TABLE and an INPUT";

    QTest::newRow("map: two folders") << QStringList{"map", "PROJECT", "PROJECT"} << 2 << ""
                                      << "map takes one PROJECT_DIR";

    // Every misuse of probe gives this same opening line, including its program prefix.
    const QString probeTakes = QStringLiteral("tessiva-cli: probe takes one PROJECT_DIR");
    QTest::newRow("probe: no row") << QStringList{"probe", "PROJECT"} << 2 << "" << probeTakes;
    // These rows refuse, in turn, an object table, row 0, a row that is not a number, and a --row
    // with no value.
    QTest::newRow("probe: object table") << QStringList{"probe", "PROJECT", "--row", "bacnet-read:1"} << 2 << ""
                                         << probeTakes;
    QTest::newRow("probe: row 0") << QStringList{"probe", "PROJECT", "--row", "modbus-read:0"} << 2 << "" << probeTakes;
    QTest::newRow("probe: no number") << QStringList{"probe", "PROJECT", "--row", "modbus-read:first"} << 2 << ""
                                      << probeTakes;
    QTest::newRow("probe: row without value") << QStringList{"probe", "PROJECT", "--row"} << 2 << "" << probeTakes;
    // Time-outs of 0 and 100001 both count as misuse, like the bad rows above.
    QTest::newRow("probe: time-out 0") << QStringList{"probe", "PROJECT", "--row", "modbus-read:1", "--timeout", "0"}
                                       << 2 << "" << probeTakes;
    QTest::newRow("probe: time-out too long")
        << QStringList{"probe", "PROJECT", "--row", "modbus-read:1", "--timeout", "100001"} << 2 << "" << probeTakes;
    QTest::newRow("probe: two folders") << QStringList{"probe", "PROJECT", "PROJECT", "--row", "modbus-read:1"} << 2
                                        << "" << probeTakes;
}

void TestCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    // Two separate folders are used so that the check at the end can catch writes into either the
    // program folder or the project.
    QTemporaryDir program;
    QTemporaryDir project;
    // Only text at the start of an argument is replaced. For example, "PROJECT/a.csv" becomes the
    // temporary path followed by "/a.csv", while a word merely containing PROJECT elsewhere stays
    // as it is.
    args.replaceInStrings(QRegularExpression(QStringLiteral("^PROJECT")), project.path());

    // --program-dir comes first in every run, so settings and language files come only from the
    // empty temporary folder.
    const testsupport::CliRun run = testsupport::runCli(QStringList{"--program-dir", program.path()} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(stdoutHas), qPrintable(run.out));
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
    // Success must leave stderr empty. Failure must start stderr with the program prefix and leave
    // stdout empty.
    if (exitCode == 0) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith("tessiva-cli: "), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
    // Neither help nor a refusal writes anything.
    const auto entries = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(program.path()).entryList(entries), QStringList());
    QCOMPARE(QDir(project.path()).entryList(entries), QStringList());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
