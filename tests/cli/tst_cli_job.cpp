/*
 * Tests the `job` command, which writes an update job for one device address from a project's
 * built bank files. Fixture builds a project under program/PROJECTS/Plant, and job() makes the
 * UpdateJob the CLI is expected to write; serializeUpdateJob of it is compared byte for byte with
 * the file. refusals first removes or mixes the bank files when a row asks for it, then checks the
 * exit code, a piece of standard error, and that the job file exists only after a successful run.
 */
#include "core/image/update_job.h"

#include "core/image/bank_images.h"
#include "core/shell/file_io.h"
#include "cli_run.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder with one project whose bank files were built.
struct Fixture {
    // Declared first, because the paths below are built from it and members are initialized in
    // declaration order.
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    QString project = dir.filePath(QStringLiteral("program/PROJECTS/Plant"));

    // The type goes into ParGen.xml before the build; a failed build stops the whole test run with
    // its message.
    explicit Fixture(int bacnetType = 1)
    {
        const QString parGen = QStringLiteral("<ParGen><BACnet_Type>%1</BACnet_Type></ParGen>").arg(bacnetType);
        testsupport::writeFile(project + "/ParGen.xml", parGen.toUtf8());
        // Every test starts with built bank files, so refusals can only come from damage done
        // later.
        if (const Result<void> failed = buildProject(project); !failed.ok())
            qFatal("%s", qPrintable(failed.error().englishText()));
    }
    UpdateJob job(const UpdateChoices &choices, int bacnetType = 1) const
    {
        // The expected job uses the address without spaces and a MASTER folder inside the program
        // folder.
        return {QStringLiteral("192.168.2.205"), bacnetType, choices, program + QStringLiteral("/MASTER"), project};
    }
    // Where the job goes when no -o is given, derived from the program folder.
    QString jobFile() const { return updateJobPath(program); }
};

} // namespace

// Lets UpdateChoices be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(UpdateChoices)

class TestCliJob : public QObject {
    Q_OBJECT

private slots:
    void writesTheJob_data();
    void writesTheJob();
    void outputFile();
    void refusals_data();
    void refusals();
};

void TestCliJob::writesTheJob_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<UpdateChoices>("choices");
    QTest::newRow("everything, type from ParGen.xml")
        << QStringList{"--firmware", "--read-firmware", "--conf", "--read-conf"} << 1 << UpdateChoices{};
    // --bacnet-type overrides the 1 written in ParGen.xml.
    QTest::newRow("type given") << QStringList{"--conf", "--bacnet-type", "0"} << 0
                                << UpdateChoices{false, false, true, false};
    // The options may be given in any order.
    QTest::newRow("firmware with read-back")
        << QStringList{"--read-firmware", "--firmware"} << 1 << UpdateChoices{true, true, false, false};
    QTest::newRow("nothing chosen") << QStringList{} << 1 << UpdateChoices{false, false, false, false};
}

void TestCliJob::writesTheJob()
{
    QFETCH(QStringList, options);
    QFETCH(int, bacnetType);
    QFETCH(UpdateChoices, choices);
    Fixture f;
    // The address is passed with spaces around it; the expected job holds it trimmed.
    const testsupport::CliRun run = testsupport::runCli(QStringList{"--program-dir", f.program, "job", f.project, "--ip", " 192.168.2.205 "}
                           + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The CLI prints the path of the job file it wrote.
    QCOMPARE(run.out, QDir::toNativeSeparators(f.jobFile()) + u'\n');
    QCOMPARE(testsupport::readFile(f.jobFile()), serializeUpdateJob(f.job(choices, bacnetType)));
}

void TestCliJob::outputFile()
{
    Fixture f(0);
    const QString output = f.dir.filePath(QStringLiteral("elsewhere/job.xml"));
    // The target folder is created first, since only the file is under test.
    QDir().mkpath(QFileInfo(output).absolutePath());
    const testsupport::CliRun run = testsupport::runCli({"--program-dir", f.program, "job", f.project, "--ip", "192.168.2.205", "--conf", "-o",
                            output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testsupport::readFile(output), serializeUpdateJob(f.job({false, false, true, false}, 0)));
    // With -o, nothing is written at the default job path.
    QVERIFY(!QFile::exists(f.jobFile()));
}

void TestCliJob::refusals_data()
{
    QTest::addColumn<QStringList>("args");  // after --program-dir; PROJECT stands for the project
    QTest::addColumn<QString>("bankDamage");  // what happens to the built bank files first
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");

    // 300 cannot be an IPv4 octet.
    QTest::newRow("invalid address") << QStringList{"job", "PROJECT", "--ip", "192.168.0.300"} << "" << 1
                                     << "Error!!! Check the Ip Address";
    // A host name is refused just as a bad address is.
    QTest::newRow("host name") << QStringList{"job", "PROJECT", "--ip", "device.local"} << "" << 1
                               << "Error!!! Check the Ip Address";
    QTest::newRow("bank files not built") << QStringList{"job", "PROJECT", "--ip", "10.0.0.1", "--conf"} << "removed" << 1
                                          << "There are no bank files in";
    QTest::newRow("bank files of two builds") << QStringList{"job", "PROJECT", "--ip", "10.0.0.1", "--conf"} << "mixed"
                                              << 1 << "bank1_K64.bin is not the file of build";
    // A firmware-only job needs no bank files; the empty expected text matches any standard error.
    QTest::newRow("firmware needs no bank") << QStringList{"job", "PROJECT", "--ip", "10.0.0.1", "--firmware"}
                                            << "removed" << 0 << "";
    QTest::newRow("missing project") << QStringList{"job", "/nonexistent/tessiva", "--ip", "10.0.0.1"} << "" << 1
                                     << "is not a project folder";
}

void TestCliJob::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, bankDamage);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    Fixture f;
    // "removed" deletes the whole bin folder; "mixed" replaces one bank file with a file from
    // another build.
    if (bankDamage == "removed") {
        QVERIFY(QDir(binFolder(f.project)).removeRecursively());
    } else if (bankDamage == "mixed") {
        // One whole file of another build beside the four of this one.
        testsupport::writeFile(f.project + "/ParGen.xml", "<ParGen><BACnet_NAME_STA>Other</BACnet_NAME_STA></ParGen>");
        const Result<BankImages> other = Compile_Configuration(f.project);
        QVERIFY(other.ok());
        // Only bank1_K64.bin is replaced, so the bin folder holds files of two builds.
        QVERIFY(writeFileAtomically(binFolder(f.project) + "/bank1_K64.bin", other->bank1K64).ok());
    }
    args.replaceInStrings(QStringLiteral("PROJECT"), f.project);
    const testsupport::CliRun run = testsupport::runCli(QStringList{"--program-dir", f.program} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
    // The job file exists exactly when the run succeeded; a refusal writes nothing.
    QCOMPARE(QFile::exists(f.jobFile()), exitCode == 0);
}

QTEST_GUILESS_MAIN(TestCliJob)
#include "tst_cli_job.moc"
