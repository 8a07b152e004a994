#include "cli_run.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void copyExample(const QString &dir)
{
    for (const char *name : {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"}) {
        testsupport::writeFile(QDir(dir).filePath(name),
                               testsupport::readFile(testsupport::fixturePath(QStringLiteral("image/example/") + name)));
    }
}

} // namespace

class TestCliBuild : public QObject {
    Q_OBJECT

private slots:
    void buildsTheFiveBanks();
    void refusalWritesNothing();
    void usage_data();
    void usage();
};

void TestCliBuild::buildsTheFiveBanks()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    const testsupport::CliRun run = testsupport::runCli({"build", dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());

    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    const QList<std::pair<QString, qint64>> expected = {{"bank1.bin", 102400},
                                                        {"bank1_K64.bin", 2048},
                                                        {"bank2_K64.bin", 100352},
                                                        {"bank1_ESP32.bin", 2048},
                                                        {"bank2_ESP32.bin", 100352}};
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QFileInfo written(lines[i]);
        QCOMPARE(written.absoluteFilePath(), QDir(dir.path()).absoluteFilePath("bin/" + expected[i].first));
        QCOMPARE(written.size(), expected[i].second);
    }
}

void TestCliBuild::refusalWritesNothing()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    QByteArray requests = testsupport::readFile(QDir(dir.path()).filePath("ModbusTCPM_SetAccess.xml"));
    requests.replace("Position=\"4\"", "Position=\"four\"");
    testsupport::writeFile(QDir(dir.path()).filePath("ModbusTCPM_SetAccess.xml"), requests);

    const testsupport::CliRun run = testsupport::runCli({"build", dir.path()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains("ModbusTCPM_SetAccess.xml, Modbus_Read row 2: Position is not an integer"),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath("bin/bank1.bin")));
}

void TestCliBuild::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("no folder") << QStringList{"build"} << 2 << "build needs exactly one PROJECT_DIR";
    QTest::newRow("two folders") << QStringList{"build", "a", "b"} << 2 << "build needs exactly one PROJECT_DIR";
    QTest::newRow("missing folder") << QStringList{"build", "/nonexistent/tessiva-project"} << 1 << "does not exist";
}

void TestCliBuild::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    const testsupport::CliRun run = testsupport::runCli(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestCliBuild)
#include "tst_cli_build.moc"
