#include "test_support.h"

#include <QProcess>
#include <QtTest>

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
};

void TestCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("version") << QStringList{"--version"} << 0 << "QX301 1.703" << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: tessiva-cli" << "";
    QTest::newRow("no command") << QStringList{} << 2 << "" << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "unknown command frobnicate";
    QTest::newRow("unknown option") << QStringList{"--nope"} << 2 << "" << "Usage: tessiva-cli";
    QTest::newRow("program dir without folder") << QStringList{"--program-dir"} << 2 << "" << "needs a folder";
}

void TestCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    QProcess p;
    p.start(testsupport::programDir() + "/tessiva-cli", args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(stdoutHas), qPrintable(stdoutHas));
    QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(stderrHas), qPrintable(stderrHas));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
