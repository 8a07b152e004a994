/*
 * Tests the bash completion script that the CLI prints for `--completion bash`. initTestCase saves
 * that script, builds a working folder of sample files and a program folder with two
 * configurations, and reads the command names from the `--help` text. Each check runs bash with
 * the script sourced, sets COMP_WORDS and COMP_CWORD as bash would for the typed words, calls
 * _tessiva_cli and compares the sorted COMPREPLY with the expected words. initTestCase must run
 * first, because every other slot uses the script path, the folders and the command list it fills.
 */
#include "cli_run.h"
#include "test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the completion offers for a command line whose last word is being
// typed, run by bash in `cwd`.
QStringList complete(const QString &script, const QString &cwd, const QStringList &words)
{
    // $1 is the script and $2 the working folder; the remaining arguments become COMP_WORDS, and
    // COMP_CWORD is the index of the last one, so that word is the one being completed: for
    // {"tessiva-cli", "--"} there are two words and COMP_CWORD is 1.
    const QString body = QStringLiteral(
        "source \"$1\"; shift; cd \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
        "_tessiva_cli; printf '%s\\n' \"${COMPREPLY[@]}\"");
    // The "bash" after the body fills $0, so the script and the folder land in $1 and $2.
    const testsupport::CliRun run =
        testsupport::runProgram(QStringLiteral("bash"), QStringList{"-c", body, "bash", script, cwd} + words);
    // A failing bash only warns here; the comparison of what it printed still decides the test.
    if (run.exitCode != 0 || !run.err.isEmpty())
        qWarning("bash: %d %s", run.exitCode, qPrintable(run.err));
    // With an empty COMPREPLY, printf still prints one empty line; SkipEmptyParts turns that into
    // an empty list.
    QStringList offered = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Sorting makes the order in which the script fills COMPREPLY irrelevant to the comparison.
    offered.sort();
    return offered;
}

// Sorted copy of the expectation, matching the sorted output of complete().
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The bash completion made from the help: commands, options per command, the
// words of placeholders, files, folders and the program folder's configurations.
class TestCliCompletion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void offers_data();
    void offers();
    void everyCommandHasItsOptions();

private:
    // Owns every file the test makes and removes them when the test object is destroyed.
    QTemporaryDir m_tmp;
    // Path of the completion script saved from the CLI's own output.
    QString m_script;
    QString m_cwd;      // files and folders of the working folder
    QString m_program;  // a program folder with two configurations
    // Command names parsed from the help; rows that expect COMMANDS are checked against this list.
    QStringList m_commands;
};

void TestCliCompletion::initTestCase()
{
    // The script is taken from the CLI under test, so the expectations follow its current help.
    const testsupport::CliRun run = testsupport::runCli({"--completion", "bash"});
    QCOMPARE(run.exitCode, 0);
    m_script = m_tmp.filePath("tessiva-cli.bash");
    testsupport::writeFile(m_script, run.out.toUtf8());

    m_cwd = m_tmp.filePath("work");
    // The last entry gives the working folder its only subfolder, Plant2, which is why Plant2
    // appears wherever folders are offered.
    for (const char *file : {"points.csv", "points.xlsx", "notes.txt", "bank1.bin", "Plant2/ParGen.xml"})
        testsupport::writeFile(m_cwd + u'/' + QLatin1StringView(file), "x");
    m_program = m_tmp.filePath("program");
    // "Hall 2" has a space, so the completion must offer it as one word.
    for (const char *project : {"Plant", "Hall 2"})
        QVERIFY(QDir().mkpath(m_program + "/PROJECTS/" + QLatin1StringView(project)));

    // The commands of the help, as the first word offers them.
    static const QRegularExpression command(QStringLiteral("^  ([a-z][a-z-]*)( |$)"), QRegularExpression::MultilineOption);
    // Only the text before "\nOptions:" is searched, so option lines indented like commands are
    // not taken for commands.
    const QString help = testsupport::runCli({"--help"}).out.section(QStringLiteral("\nOptions:"), 0, 0);
    for (const QRegularExpressionMatch &m : command.globalMatch(help))
        m_commands.append(m.captured(1));
    // Guards against a help layout the pattern no longer matches, which would leave the list empty
    // or partial.
    QVERIFY(m_commands.contains("build") && m_commands.contains("help"));
}

void TestCliCompletion::offers_data()
{
    QTest::addColumn<QStringList>("words");     // PROGRAM stands for the program folder
    QTest::addColumn<QStringList>("expected");  // PROGRAM likewise; COMMANDS for every command of the help

    const QStringList tables{"bacnet-read", "bacnet-write", "modbus-read", "modbus-write"};
    // Sorted order: projects[0] is "Hall 2".
    const QStringList projects{"PROGRAM/PROJECTS/Hall 2", "PROGRAM/PROJECTS/Plant"};
    const QStringList inProgram{"tessiva-cli", "--program-dir", "PROGRAM"};

    QTest::newRow("commands") << QStringList{"tessiva-cli", ""} << QStringList{"COMMANDS"};
    QTest::newRow("commands after the program folder") << inProgram + QStringList{""} << QStringList{"COMMANDS"};
    QTest::newRow("options") << QStringList{"tessiva-cli", "--"} << QStringList{"--help", "--program-dir", "--version"};
    QTest::newRow("help of a command") << QStringList{"tessiva-cli", "help", "ex"} << QStringList{"export"};
    // Only folders are offered here: the files of the working folder are left out.
    QTest::newRow("program folder") << QStringList{"tessiva-cli", "--program-dir", ""} << QStringList{"Plant2"};

    // build offers both folders here and the configurations of PROGRAM/PROJECTS, as full paths.
    QTest::newRow("folders and configurations") << inProgram + QStringList{"build", ""}
                                                 << QStringList{"Plant2"} + projects;
    QTest::newRow("configuration by name") << inProgram + QStringList{"check", "Ha"} << QStringList{projects[0]};
    // "Pla" would also match the configuration Plant by name, yet only the folder here is offered.
    QTest::newRow("a folder here comes first") << inProgram + QStringList{"check", "Pla"} << QStringList{"Plant2"};
    // A word starting with ./ is completed as a path only, with no configurations.
    QTest::newRow("a path is a path") << inProgram + QStringList{"map", "./"} << QStringList{"./Plant2"};
    QTest::newRow("several projects") << inProgram + QStringList{"build", "Plant2", "Ha"} << QStringList{projects[0]};
    // After map's one project nothing more is offered, whereas build accepts several.
    QTest::newRow("one project only") << inProgram + QStringList{"map", "Plant2", ""} << QStringList{};

    QTest::newRow("tables to import") << inProgram + QStringList{"import", "Plant2", ""} << tables;
    // Export also takes a whole protocol, bacnet or modbus.
    QTest::newRow("tables to export") << inProgram + QStringList{"export", "Plant2", ""}
                                      << tables + QStringList{"bacnet", "modbus"};
    QTest::newRow("spreadsheet files") << inProgram + QStringList{"import", "Plant2", "modbus-read", ""}
                                       << QStringList{"Plant2", "points.csv", "points.xlsx"};
    const QStringList anyFile{"Plant2", "bank1.bin", "notes.txt", "points.csv", "points.xlsx"};
    QTest::newRow("any output file") << inProgram + QStringList{"ede", "Plant2", ""} << anyFile;
    // dump offers only bank1.bin among the files, plus folders.
    QTest::newRow("a file of one kind or a folder") << QStringList{"tessiva-cli", "dump", ""}
                                                    << QStringList{"Plant2", "bank1.bin"};
    QTest::newRow("a new folder") << QStringList{"tessiva-cli", "recover", "Plant2", ""} << QStringList{"Plant2"};
    QTest::newRow("a path of no named kind") << QStringList{"tessiva-cli", "diff", "Plant2", ""} << anyFile;
    QTest::newRow("option value words") << inProgram + QStringList{"ede", "Plant2", "out.csv", "--layout", ""}
                                        << QStringList{"full", "reduced"};
    // Once the option and its value are complete, positional completion resumes and offers folders
    // and configurations.
    QTest::newRow("after an option value") << inProgram + QStringList{"ede", "--layout", "full", ""}
                                           << QStringList{"Plant2"} + projects;
    QTest::newRow("row of a table") << inProgram + QStringList{"probe", "Plant2", "--row", "modbus-w"}
                                    << QStringList{"modbus-write:"};
    // A free value such as an address gets no suggestions.
    QTest::newRow("free value") << inProgram + QStringList{"job", "Plant2", "--ip", ""} << QStringList{};
    // -o after a complete --ip value completes file names: "po" matches both points files.
    QTest::newRow("file option") << inProgram + QStringList{"job", "Plant2", "--ip", "10.0.0.1", "-o", "po"}
                                 << QStringList{"points.csv", "points.xlsx"};
    QTest::newRow("unknown command") << QStringList{"tessiva-cli", "frobnicate", ""} << QStringList{};
}

void TestCliCompletion::offers()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    // The placeholder is replaced in the words and in the expectation, since the program folder's
    // path is only known at run time.
    words.replaceInStrings(QStringLiteral("PROGRAM"), m_program);
    expected.replaceInStrings(QStringLiteral("PROGRAM"), m_program);
    if (expected == QStringList{"COMMANDS"})
        expected = m_commands;
    QCOMPARE(complete(m_script, m_cwd, words), sorted(expected));
}

void TestCliCompletion::everyCommandHasItsOptions()
{
    // Each command listed in the help must offer at least --help after "--".
    for (const QString &command : std::as_const(m_commands)) {
        const QStringList offered = complete(m_script, m_cwd, {"tessiva-cli", command, "--"});
        QVERIFY2(offered.contains("--help"), qPrintable(command + ": " + offered.join(' ')));
    }
    // One option specific to job, to check per-command options beyond --help.
    QVERIFY(complete(m_script, m_cwd, {"tessiva-cli", "job", "--"}).contains("--read-firmware"));
}

QTEST_GUILESS_MAIN(TestCliCompletion)
#include "tst_cli_completion.moc"
