/*
 * Checks the build command end to end: which bank files are written and their sizes, nothing
 * written on a refusal, bank sets that stay consistent when builds are killed part way, and
 * several projects handled in one run. copyExample writes the three example project files from the
 * fixtures. makeOtherProject edits them so that a second project compiles to different banks.
 * compiledBanks compiles in-process and bankBytes reads what the CLI left, so the two can be
 * compared file by file.
 */
#include "cli_run.h"
#include "test_support.h"

#include "core/image/bank_images.h"
#include "core/image/bank_set.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

void copyExample(const QString &dir)
{
    // These three files make up a whole project.
    for (const char *name : {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"}) {
        testsupport::writeFile(QDir(dir).filePath(name),
                               testsupport::readFile(testsupport::fixturePath(QStringLiteral("image/example/") + name)));
    }
}

// The example with another device and object name: every bank file differs.
void makeOtherProject(const QString &dir)
{
    copyExample(dir);
    const auto edit = [&dir](const char *name, const QByteArray &from, const QByteArray &to) {
        const QString path = QDir(dir).filePath(name);
        testsupport::writeFile(path, testsupport::readFile(path).replace(from, to));
    };
    // QByteArray::replace changes every occurrence, so each use of the device name changes.
    edit("ParGen.xml", "AHU-3", "AHU-4");
    edit("ModbusTCPM_BACnet_SetAccess.xml", "Mnemonic=\"T1\"", "Mnemonic=\"T9\"");
}

std::vector<QByteArray> bankBytes(const QString &binDir)
{
    std::vector<QByteArray> files;
    // Files are read in bankFileNames order, so two results compare element by element.
    for (const QString &name : bankFileNames())
        files.push_back(testsupport::readFile(QDir(binDir).filePath(name)));
    return files;
}

std::vector<QByteArray> compiledBanks(const QString &projectDir)
{
    // Without a reference set the killed-build test cannot judge anything, so a failed compile
    // stops the whole run.
    const Result<BankImages> images = Compile_Configuration(projectDir);
    if (!images)
        qFatal("%s", qPrintable(images.error().englishText()));
    std::vector<QByteArray> files;
    for (const BankFile &file : bankFiles(*images))
        files.push_back(file.bytes);
    return files;
}

} // namespace

class TestCliBuild : public QObject {
    Q_OBJECT

private slots:
    void buildsTheFiveBanks();
    void refusalWritesNothing();
    void killedBuildsNeverPassForOneSet();
    void fleet_data();
    void fleet();
};

void TestCliBuild::buildsTheFiveBanks()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    const testsupport::CliRun run = testsupport::runCli({"build", dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());

    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The files are listed in the order the build prints them. Each K64 and ESP32 pair adds up to
    // the size of bank1.bin: 2048 + 100352 = 102400.
    const QList<std::pair<QString, qint64>> expected = {{"bank1.bin", 102400},
                                                        {"bank1_K64.bin", 2048},
                                                        {"bank2_K64.bin", 100352},
                                                        {"bank1_ESP32.bin", 2048},
                                                        {"bank2_ESP32.bin", 100352}};
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QFileInfo written(lines[i]);
        // Each printed line must resolve to bin/ inside the project, under the expected name.
        QCOMPARE(written.absoluteFilePath(), QDir(dir.path()).absoluteFilePath("bin/" + expected[i].first));
        QCOMPARE(written.size(), expected[i].second);
    }
}

void TestCliBuild::refusalWritesNothing()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    QByteArray requests = testsupport::readFile(QDir(dir.path()).filePath("ModbusTCPM_SetAccess.xml"));
    // Making one Position value non-numeric forces the build to refuse row 2 of Modbus_Read.
    requests.replace("Position=\"4\"", "Position=\"four\"");
    testsupport::writeFile(QDir(dir.path()).filePath("ModbusTCPM_SetAccess.xml"), requests);

    const testsupport::CliRun run = testsupport::runCli({"build", dir.path()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains("ModbusTCPM_SetAccess.xml, Modbus_Read row 2: Position is not an integer"),
             qPrintable(run.err));
    // A refused build leaves no bank file behind.
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath("bin/bank1.bin")));
}

// Builds of two projects, alternately into one project folder, killed at
// random moments: whatever is left, the set is accepted only when it is the
// whole set of one of the two builds, and the next build cleans up.
void TestCliBuild::killedBuildsNeverPassForOneSet()
{
    QTemporaryDir sources;
    const QString projectA = sources.filePath("a");
    const QString projectB = sources.filePath("b");
    copyExample(projectA);
    makeOtherProject(projectB);
    const std::vector<QByteArray> setA = compiledBanks(projectA);
    const std::vector<QByteArray> setB = compiledBanks(projectB);
    // The two sets must differ in their first and fifth files so that a mix of the two builds can
    // be detected.
    QVERIFY(setA[0] != setB[0] && setA[4] != setB[4]);

    QTemporaryDir dir;
    const QString bin = QDir(dir.path()).filePath("bin");
    // The target starts as project A and is built once without a kill. This gives the timing and
    // leaves a complete set for the killed builds to overwrite.
    copyExample(dir.path());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(testsupport::runCli({"build", dir.path()}).exitCode, 0);
    // The build time has a floor of 1000 us so that the random wait range never shrinks to almost
    // nothing on a fast machine.
    const quint64 wholeBuildUs = quint64(std::max<qint64>(clock.nsecsElapsed() / 1000, 1000));

    // The seed is printed with every failure and in the summary, so a failing run can be repeated
    // by fixing it.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int accepted = 0;
    int killed = 0;
    constexpr int Rounds = 60;
    for (int round = 0; round < Rounds; ++round) {
        // Even rounds copy in project A and odd rounds project B, so consecutive builds always
        // write different sets.
        const QString source = round % 2 ? projectB : projectA;
        for (const char *name : {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"})
            testsupport::writeFile(QDir(dir.path()).filePath(name), testsupport::readFile(QDir(source).filePath(name)));

        QProcess build;
        build.start(testsupport::programDir() + "/tessiva-cli", {"build", dir.path()});
        QVERIFY(build.waitForStarted());
        // Anywhere up to half again a whole build, to the microsecond: most
        // builds die on the way, at every stage, and some finish.
        QThread::usleep(random.bounded(wholeBuildUs * 3 / 2 + 1));
        build.kill();  // SIGKILL: no clean-up of any kind; nothing when it has ended
        QVERIFY(build.waitForFinished());
        // Only builds that the kill actually stopped count as killed; a build that had already
        // ended exits normally.
        killed += build.exitStatus() == QProcess::CrashExit;

        // A set counts as accepted only when verifyBankSet passes it. Every accepted set must then
        // be byte for byte one of the two reference builds.
        if (verifyBankSet(bin).ok()) {
            ++accepted;
            const std::vector<QByteArray> left = bankBytes(bin);
            QVERIFY2(left == setA || left == setB,
                     qPrintable(QStringLiteral("round %1 (seed %2): an accepted set is not one build").arg(round).arg(seed)));
        }
    }
    qInfo("%d of %d builds killed (a whole build takes %llu us); %d left a set that passes (seed %u)", killed, Rounds,
          wholeBuildUs, accepted, seed);
    // If no round left an accepted set, the byte comparison was never exercised, so the test
    // fails.
    QVERIFY(accepted > 0);

    // The next build removes what the killed ones left.
    QCOMPARE(testsupport::runCli({"build", dir.path()}).exitCode, 0);
    // After a clean build the bin folder must hold exactly the bank files and the manifest. Hidden
    // is included so that stray temporary files from killed builds would show up.
    QStringList expected = bankFileNames() << QString::fromLatin1(bankManifestName);
    expected.sort();
    QCOMPARE(QDir(bin).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QVERIFY(verifyBankSet(bin).ok());
}

void TestCliBuild::fleet_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("okLine");
    // Both commands print the project path followed by ": OK" for each project that passes.
    QTest::newRow("build") << "build" << ": OK";
    QTest::newRow("check") << "check" << ": OK";
}

// Several projects in one run: a line for each, the refused one named with
// its reason, the others done all the same, and exit 1 for the refusal.
void TestCliBuild::fleet()
{
    QFETCH(QString, command);
    QFETCH(QString, okLine);
    QTemporaryDir dir;
    // The bad project sits in the middle, so the test shows that the projects after a refusal are
    // still handled.
    const QStringList projects = {dir.filePath("a"), dir.filePath("bad"), dir.filePath("c")};
    for (const QString &project : projects) {
        QVERIFY(QDir().mkpath(project));
        copyExample(project);
    }
    const QString badRequests = QDir(projects[1]).filePath("ModbusTCPM_SetAccess.xml");
    testsupport::writeFile(badRequests, testsupport::readFile(badRequests).replace("Position=\"4\"", "Position=\"four\""));

    const testsupport::CliRun run = testsupport::runCli(QStringList{command} + projects);
    QCOMPARE(run.exitCode, 1);
    // stdout lists only the good projects, in the order given.
    QCOMPARE(run.out, projects[0] + okLine + "\n" + projects[2] + okLine + "\n");
    // Each line of the refusal names its project; the build's and the editor's wording differ.
    QVERIFY2(run.err.contains(projects[1] + ": ModbusTCPM_SetAccess.xml, Modbus_Read row 2: Position is not an integer")
                 || run.err.contains(projects[1] + ": Error row 2!! [Modbus Read] Position"),
             qPrintable(run.err));
    // The last stderr line counts the refused projects, in wording that depends on the command.
    QVERIFY2(run.err.endsWith("1 of 3 projects " + QString(command == "build" ? "not built" : "failed the check") + "\n"),
             qPrintable(run.err));
    if (command == "build") {
        QVERIFY(verifyBankSet(binFolder(projects[0])).ok());
        QVERIFY(verifyBankSet(binFolder(projects[2])).ok());
        // A refused build creates no bin folder for that project at all.
        QVERIFY(!QFileInfo::exists(binFolder(projects[1])));
    }

    // The same command without the bad project exits 0.
    const testsupport::CliRun allGood = testsupport::runCli(QStringList{command, projects[0], projects[2]});
    QCOMPARE(allGood.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestCliBuild)
#include "tst_cli_build.moc"
