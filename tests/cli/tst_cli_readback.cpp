/*
 * Drives the read-back commands of tessiva-cli (dump, recover and diff) on bank files built from
 * the example project fixture. Each case makes a fresh Workspace, which copies the three fixture
 * XML files into a temporary project, builds it into its bin folder, and runs every later command
 * with its own program folder. The cases check the exact text and JSON forms of dump, and that a
 * damaged checksum is reported both on standard error and among the JSON findings. They also check
 * that a recovered configuration rebuilds byte-identical bank files, and that wrong arguments exit
 * with 2.
 */
#include "cli_run.h"
#include "test_support.h"

#include "core/image/bank_set.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder of its own and a built copy of the example project.
struct Workspace {
    QTemporaryDir programDir;
    QTemporaryDir dir;
    // This is initialised after dir because it is declared after it; swapping the two would take a
    // path from a directory not yet made.
    QString project = dir.filePath("example");

    Workspace()
    {
        for (const char *name : {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"}) {
            testsupport::writeFile(QDir(project).filePath(name),
                                   testsupport::readFile(testsupport::fixturePath(QStringLiteral("image/example/") + name)));
        }
        // Every case starts from the bank files this build writes into bin.
        run({"build", project});
    }

    QString bin() const { return QDir(project).filePath("bin"); }
    QString inBin(const QString &name) const { return QDir(bin()).filePath(name); }

    // Prepends --program-dir, so the runs keep to the workspace's own program folder.
    testsupport::CliRun run(const QStringList &args) const
    {
        return testsupport::runCli(QStringList{"--program-dir", programDir.path()} + args);
    }
};

} // namespace

class TestCliReadback : public QObject {
    Q_OBJECT

private slots:
    void dumpText();
    void dumpJsonAndFindings();
    void recoverBuildsTheSameFiles();
    void diff_data();
    void diff();
    void wrongUsage_data();
    void wrongUsage();
};

void TestCliReadback::dumpText()
{
    const Workspace w;
    const testsupport::CliRun run = w.run({"dump", w.bin()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList out = run.out.split('\n');
    for (const QString &line : {
             QString("bank1.bin"),
             QString("  request table at 0x60000"),
             QString("    request slot 0: direction Modbus Read; Slave IP Address 192.168.0.20; Port 502; Slave ID 1; Type Holding "
                     "Register; Address 100; NPoint 10; Poll Time 1000; Max Error 3; Position 0; Start Bit ; Float Conv Y; Endian "
                     "Little; Mul. Factor 0.1; Signed Y; Swap W N; function code 3; data byte count 20"),
             QString("    object slot 5: direction BACnet in Read; row number 3; Data Type Bit String Value; Eng. Unit 95; Position 5; "
                     "Start Bit 0; Length 2; Mnemonic \"S1\"; name address 0x577FF"),
             QString("    objects of type Bit String Value: 1"),
             QString("    BACnet_NAME_STA: \"AHU-3\""),
         })
        QVERIFY2(out.contains(line), qPrintable("missing: " + line));
    // Counts of types not present are left out of the text.
    QVERIFY(!run.out.contains("objects of type Accumulator"));
    QCOMPARE(out.count("  parameter block"), 2);
}

void TestCliReadback::dumpJsonAndFindings()
{
    const Workspace w;
    const testsupport::CliRun clean = w.run({"dump", "--json", w.inBin("bank1_K64.bin")});
    QCOMPARE(clean.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(clean.out.toUtf8()).object();
    // This is the first section of the only file dumped. Its requestTimeout of 1500 matches the
    // ModbusTCPM_TIMEOUT value that the diff case changes from 1500.
    const QJsonObject fields = json["files"][0]["sections"][0]["fields"].toObject();
    QCOMPARE(fields["requestTimeout"].toInt(), 1500);
    QCOMPARE(fields["objectCounts"]["Binary Value"].toInt(), 1);
    QCOMPARE(fields["checksum"]["valid"].toBool(), true);
    QCOMPARE(json["findings"].toArray().size(), 0);

    // A damaged checksum: said on standard error, in the JSON too, exit 1.
    QByteArray block = testsupport::readFile(w.inBin("bank1_K64.bin"));
    // Changing one byte is enough to make the bytes' sum differ from the stored checksum.
    block[2044] = char(block[2044] + 1);
    testsupport::writeFile(w.inBin("bank1_K64.bin"), block);
    // The whole bin folder is dumped this time, so the damage must be found among all its files.
    const testsupport::CliRun damaged = w.run({"dump", "--json", w.bin()});
    QCOMPARE(damaged.exitCode, 1);
    QVERIFY2(damaged.errLines().contains(QRegularExpression("^bank1_K64.bin: the checksum is 0x[0-9A-F]+ but the bytes sum to 0x[0-9A-F]+; "
                                                           "the file was changed or damaged after the build.$")),
             qPrintable(damaged.err));
    // Besides the checksum message, a second line says the file is no longer the file of its
    // build.
    QVERIFY2(damaged.errLines().contains(QRegularExpression("^bank1_K64.bin is not the file of build .*")), qPrintable(damaged.err));
    const QJsonArray findings = QJsonDocument::fromJson(damaged.out.toUtf8())["findings"].toArray();
    // There is one JSON finding for each line on standard error.
    QCOMPARE(findings.size(), damaged.errLines().size());
}

void TestCliReadback::recoverBuildsTheSameFiles()
{
    const Workspace w;
    const QString recovered = w.dir.filePath("recovered");
    // The Mnemonic is not stored in the bank files, so three requests come back with it empty, and
    // a note says so.
    const testsupport::CliRun run = w.run({"recover", w.bin(), recovered});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.contains("note: Not in the image: the Mnemonic of 3 requests, left empty.\n"));
    // The last line printed is the native path of the recovered request file.
    QVERIFY(run.out.endsWith(QDir::toNativeSeparators(QDir(recovered).filePath("ModbusTCPM_SetAccess.xml")) + '\n'));

    QCOMPARE(w.run({"build", recovered}).exitCode, 0);
    // Every bank file rebuilt from the recovered folder must equal the original byte for byte.
    for (const QString &name : bankFileNames())
        QVERIFY2(testsupport::readFile(QDir(recovered).filePath("bin/" + name)) == testsupport::readFile(w.inBin(name)), qPrintable(name));

    // The folder now holds a configuration: never written over.
    const testsupport::CliRun again = w.run({"recover", w.bin(), recovered});
    // Exit 1 marks a refusal of the work, as distinct from the 2 of a usage error.
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains("is not empty; choose a new folder for the recovered configuration."), qPrintable(again.err));
}

void TestCliReadback::diff_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    // A diff exits with 0 and prints nothing when nothing differs, and exits with 1 when something
    // does.
    QTest::newRow("same project") << "same project" << 0 << "";
    QTest::newRow("row inserted") << "row inserted" << 1 << "Modbus Read row 2 added\n";
    QTest::newRow("bank files") << "bank files" << 1 << "bank1_K64.bin, parameter block, ModbusTCPM_TIMEOUT: 1500 → 2000\n"
                                                         "bank1_K64.bin, parameter block, checksum: 0x15BF → 0x15B5\n";
}

void TestCliReadback::diff()
{
    QFETCH(QString, what);
    QFETCH(int, exitCode);
    QFETCH(QString, out);

    const Workspace w;
    const QString other = w.dir.filePath("other");
    QVERIFY(QDir().mkpath(other));
    // The copy starts identical, and each data row then changes it in one way only.
    for (const char *name : {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"})
        QVERIFY(QFile::copy(QDir(w.project).filePath(name), QDir(other).filePath(name)));
    QStringList args{"diff", w.project, other};
    if (what == "row inserted") {
        const QString requests = QDir(other).filePath("ModbusTCPM_SetAccess.xml");
        QByteArray xml = testsupport::readFile(requests);
        // The search for the second <row element starts one character past the first one.
        const qsizetype second = xml.indexOf("<row", xml.indexOf("<row") + 1);
        // Copies the whole self-closing element up to and including its />, renames "alarms" to
        // "new" in the copy, and inserts it in front. The old second row moves down, and the diff
        // names row 2 as added.
        xml.insert(second, xml.mid(second, xml.indexOf("/>", second) + 2 - second).replace("alarms", "new"));
        testsupport::writeFile(requests, xml);
    } else if (what == "bank files") {
        const QString parGen = QDir(other).filePath("ParGen.xml");
        // Raising the time-out from 1500 to 2000 in the copy's ParGen.xml is the only change, so
        // the diff lists that field and the checksum that follows from it.
        testsupport::writeFile(parGen, testsupport::readFile(parGen).replace("1500", "2000"));
        QCOMPARE(w.run({"build", other}).exitCode, 0);
        // Here bank files are compared instead of projects, and the diff reports changes field by
        // field within the file.
        args = QStringList{"diff", w.inBin("bank1_K64.bin"), QDir(other).filePath("bin/bank1_K64.bin")};
    }
    const testsupport::CliRun run = w.run(args);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

void TestCliReadback::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("dump without a file") << QStringList{"dump"} << "dump takes one FILE.bin or BIN_DIR";
    QTest::newRow("recover without target") << QStringList{"recover", "BIN"} << "recover needs a BIN_DIR and a NEW_PROJECT_DIR";
    QTest::newRow("diff of a project and a bin folder") << QStringList{"diff", "PROJECT", "BIN"} << "are not of one kind";
}

void TestCliReadback::wrongUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    const Workspace w;
    // The placeholders become real paths only here, since the workspace exists only inside the
    // case.
    args.replaceInStrings("PROJECT", w.project).replaceInStrings("BIN", w.bin());
    const testsupport::CliRun run = w.run(args);
    // Usage errors exit with 2, apart from the 1 of work that was refused.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestCliReadback)
#include "tst_cli_readback.moc"
