/*
 * Tests Start_Program, which starts an executable and waits for it up to a time limit. It returns
 * a ProgramRun that says whether the program ended and gives its exit code and process id. The
 * tests cover a quick exit, a program that outlives the limit and is left running, a missing or
 * non-executable file, arguments passed without a shell, and the updater that updaterPath picks
 * and the folder it runs in. Helpers find tools on PATH, write executable scripts and probe a
 * process id with signal 0.
 */
#include "core/shell/start_program.h"

#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace std::chrono_literals;

namespace {

// Full path of a tool on PATH, or an empty string if none is found.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// An executable shell script at path.
void writeScript(const QString &path, const QByteArray &body)
{
    testsupport::writeFile(path, "#!/bin/sh\n" + body + "\n");
    // Only the owner gets read, write and execute rights, which is enough to run the script.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool isRunning(qint64 pid)
{
    // Signal 0 sends nothing; kill succeeds only while the process exists and may be signalled.
    return ::kill(pid_t(pid), 0) == 0;
}

} // namespace

class TestStartProgram : public QObject {
    Q_OBJECT

private slots:
    void programThatEndsAtOnce_data();
    void programThatEndsAtOnce();
    void programLongerThanTheLimitKeepsRunning();
    void updaterIsAwaitedForAtMost150Seconds();
    void missingProgramIsReported();
    void argumentsReachTheProgramUnchanged();
    void updaterRunsInTheProgramFolder_data();
    void updaterRunsInTheProgramFolder();
};

void TestStartProgram::programThatEndsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // The shell's exit status must come back as exitCode, including a non-zero one.
    QTest::newRow("success") << QStringList{"-c", "exit 0"} << 0;
    QTest::newRow("failure") << QStringList{"-c", "exit 3"} << 3;
}

void TestStartProgram::programThatEndsAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QElapsedTimer clock;
    clock.start();
    // The limit is 10 s but the program ends at once, so the call must return when the program
    // ends, well under 2 s, not after the limit.
    const Result<ProgramRun> run = Start_Program(tool("sh"), arguments, 10s);
    QVERIFY2(run.ok(), run.ok() ? "" : qPrintable(run.error().englishText()));
    QVERIFY(run->ended);
    QCOMPARE(run->exitCode, exitCode);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestStartProgram::programLongerThanTheLimitKeepsRunning()
{
    // Events are handled during the wait: windows repaint, timers fire.
    bool timerFired = false;
    QTimer::singleShot(50, [&timerFired] { timerFired = true; });

    QElapsedTimer clock;
    clock.start();
    // sleep 30 outlasts the 400 ms limit, so Start_Program must return after about the limit with
    // ended false.
    const Result<ProgramRun> run = Start_Program(tool("sleep"), {"30"}, 400ms);
    const qint64 waited = clock.elapsed();
    QVERIFY2(run.ok(), run.ok() ? "" : qPrintable(run.error().englishText()));
    // Start_Program leaves the child running, so the guard kills it on every exit path, including
    // a failed check that returns early.
    const auto stop = qScopeGuard([pid = run->pid] { ::kill(pid_t(pid), SIGKILL); });
    QVERIFY(!run->ended);
    QVERIFY2(waited >= 400 && waited < 3000, qPrintable(QString::number(waited)));
    QVERIFY(timerFired);

    QVERIFY(run->pid > 0);
    // A short pause after the return shows that the process was not killed when the wait ended.
    QTest::qWait(100);
    QVERIFY(isRunning(run->pid));
}

void TestStartProgram::updaterIsAwaitedForAtMost150Seconds()
{
    QCOMPARE(Start_Program_Limit, 150000ms);
}

void TestStartProgram::missingProgramIsReported()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Ethernet_Update"));
    QElapsedTimer clock;
    clock.start();
    // The error text must name the path with native separators, and the failure must come at once,
    // not after the 10 s limit.
    const Result<ProgramRun> run = Start_Program(missing, {}, 10s);
    QVERIFY(!run.ok());
    QVERIFY2(run.error().englishText().contains(QDir::toNativeSeparators(missing)), qPrintable(run.error().englishText()));
    QVERIFY(clock.elapsed() < 2000);

    // Present but not executable: reported the same way.
    testsupport::writeFile(missing, "#!/bin/sh\n");
    QVERIFY(!Start_Program(missing, {}, 10s).ok());
}

void TestStartProgram::argumentsReachTheProgramUnchanged()
{
    // No shell between: blanks, quotes and shell syntax stay one argument each.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The argument holds blanks, quotes, a semicolon, a command substitution and a glob; a shell
    // in between would split it or create the hacked file.
    const QString tricky = QStringLiteral("a b; echo \"x\" $(touch %1/hacked) *").arg(dir.path());
    const Result<ProgramRun> run =
        Start_Program(tool("sh"), {"-c", "printf '%s|%s' \"$1\" \"$#\" > \"$2\"", "sh", tricky, out}, 10s);
    QVERIFY(run.ok() && run->ended);
    QCOMPARE(QString::fromUtf8(testsupport::readFile(out)), tricky + QStringLiteral("|2"));
    // The hacked file is absent, so the command substitution never ran.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("hacked"))));
}

void TestStartProgram::updaterRunsInTheProgramFolder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");
    // updaterPath prefers the name without .exe when both files exist, and it falls back to the
    // .exe name.
    QTest::newRow("Linux name") << QStringList{"Ethernet_Update"} << "Ethernet_Update";
    QTest::newRow("only the .exe") << QStringList{"Ethernet_Update.exe"} << "Ethernet_Update.exe";
    QTest::newRow("both") << QStringList{"Ethernet_Update.exe", "Ethernet_Update"} << "Ethernet_Update";
}

void TestStartProgram::updaterRunsInTheProgramFolder()
{
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    for (const QString &name : present)
        writeScript(dir.filePath(name), "printf '%s' \"$PWD\" > ran_in.txt");

    const QString updater = updaterPath(dir.path());
    QCOMPARE(updater, dir.filePath(chosen));
    const Result<ProgramRun> run = Start_Program(updater, {}, 10s);
    QVERIFY2(run.ok(), run.ok() ? "" : qPrintable(run.error().englishText()));
    // canonicalPath on both sides resolves symbolic links in the temporary path, so a linked
    // temporary folder still compares equal.
    QCOMPARE(QDir(QString::fromUtf8(testsupport::readFile(dir.filePath("ran_in.txt")))).canonicalPath(),
             QDir(dir.path()).canonicalPath());
}

QTEST_GUILESS_MAIN(TestStartProgram)
#include "tst_start_program.moc"
