/*
 * Tests the `ede` command, which writes a semicolon-separated file describing a configuration's
 * BACnet objects and prints the path of each file it writes. makeProject builds a configuration
 * folder with a device instance and an object table, and the tests compare chosen lines of the
 * output with exact text. They cover naming after the folder, the reduced and full layouts, and a
 * refused export that must leave an existing output file as it was.
 */
#include "cli_run.h"
#include "test_support.h"

#include "core/shell/product.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A configuration folder with one object, device instance 1000.
QString makeProject(const QString &parent, const QString &name, const QByteArray &objectXml)
{
    // ParGen.xml sets device instance 1000, the number that starts the object line checked below.
    const QString dir = QDir(parent).filePath(name);
    testsupport::writeFile(QDir(dir).filePath("ParGen.xml"),
                           "<Par_Gen><BACnet_DEV_IDE>1000</BACnet_DEV_IDE><BACnet_Type>0</BACnet_Type></Par_Gen>");
    testsupport::writeFile(QDir(dir).filePath("ModbusTCPM_BACnet_SetAccess.xml"), objectXml);
    return dir;
}

// One Analog Input object, Temp1, with unit 62, at position 0 and 4 bytes long.
const QByteArray oneObject =
    "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\" Position=\"0\" Bit=\"\" "
    "Length=\"4\" Mnemonic=\"Temp1\"/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>";

} // namespace

class TestCliEde : public QObject {
    Q_OBJECT

private slots:
    void exportsNamedAfterTheFolder_data();
    void exportsNamedAfterTheFolder();
    void refusalWritesNothing();
    void fullLayout();
};

void TestCliEde::exportsNamedAfterTheFolder_data()
{
    QTest::addColumn<QString>("suffix");  // after the folder argument
    QTest::newRow("folder") << QString();
    // A trailing separator must not change the project name taken from the folder.
    QTest::newRow("folder with a trailing separator") << QStringLiteral("/");
}

void TestCliEde::exportsNamedAfterTheFolder()
{
    QFETCH(QString, suffix);
    QTemporaryDir parent;
    // A folder name with a semicolon, the file's own separator.
    const QString project = makeProject(parent.path(), QStringLiteral("Hall;2"), oneObject);
    const QString output = QDir(parent.path()).filePath("hall.csv");

    const testsupport::CliRun run = testsupport::runCli({"ede", project + suffix, output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The only standard output is the written path, in native separators, followed by a newline.
    QCOMPARE(run.out, QDir::toNativeSeparators(output) + '\n');

    const QList<QByteArray> lines = testsupport::readFile(output).split('\n');
    // Splitting on '\n' gives nine pieces: eight lines plus the empty piece after the last CR LF.
    QCOMPARE(lines.size(), 9);  // eight lines, each ended by CR LF
    // The name cell is quoted and starts with a space, then product::webLabel(), "-QH301-" and the
    // folder name, semicolon included.
    QCOMPARE(lines[0], "PROJECT_NAME;\" " + product::webLabel().toLatin1() + "-QH301-Hall;2\";;;;;;\r");
    // The time changes from run to run, so only its shape is checked: time, then day/month/year
    // with a four-digit year.
    QVERIFY2(QRegularExpression(R"(^TIMESTAMP_OF_LAST_CHANGE;\d\d:\d\d:\d\d \d\d/\d\d/\d{4};;;;;;\r$)")
                 .match(QString::fromLatin1(lines[2]))
                 .hasMatch(),
             lines[2].constData());
    QCOMPARE(lines[7], QByteArray("1000_Temp1_0;1000;Temp1;0;0;Temp1;62;\r"));
    QCOMPARE(lines[8], QByteArray());
}

void TestCliEde::refusalWritesNothing()
{
    QTemporaryDir parent;
    // Truncated XML that cannot be parsed.
    const QString project = makeProject(parent.path(), QStringLiteral("Hall"), "<BACnet_to_Modbus><BACnet_in_Read>");
    const QString output = QDir(parent.path()).filePath("hall.csv");
    // An earlier output that a refused export must not touch.
    testsupport::writeFile(output, "the previous export");

    const testsupport::CliRun run = testsupport::runCli({"ede", project, output});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains("ModbusTCPM_BACnet_SetAccess.xml is not a well-formed XML file"), qPrintable(run.err));
    QCOMPARE(testsupport::readFile(output), QByteArray("the previous export"));
}

void TestCliEde::fullLayout()
{
    QTemporaryDir parent;
    const QString project = makeProject(parent.path(), QStringLiteral("Hall"), oneObject);
    const QString output = QDir(parent.path()).filePath("hall.csv");
    const QString stateTexts = QDir(parent.path()).filePath("hall_StateTexts.csv");

    // The full layout writes a second file, named after the output with _StateTexts, and prints
    // its path before the main one.
    const testsupport::CliRun run = testsupport::runCli({"ede", project, output, "--layout", "full"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QDir::toNativeSeparators(stateTexts) + '\n' + QDir::toNativeSeparators(output) + '\n');
    const QList<QByteArray> lines = testsupport::readFile(output).split('\n');
    // Ten pieces: nine lines, one more than the reduced layout.
    QCOMPARE(lines.size(), 10);  // the device's line before the object's
    // The full layout's header row has 16 separators, for 17 columns.
    QCOMPARE(lines[6].count(';'), 16);
    QCOMPARE(lines[8], QByteArray("1000_Temp1_0;1000;Temp1;0;0;Temp1;;;;N;;;;;62;0;\r"));
    // The state texts file lists inactive and active texts for an entry numbered 1.
    QVERIFY(testsupport::readFile(stateTexts).contains("\r\n1;Inactive;Active;\r\n"));

    // The reduced layout stays the default.
    QCOMPARE(testsupport::runCli({"ede", project, output, "--layout", "reduced"}).exitCode, 0);
    // Back to the reduced layout, the object line is again the eighth line, with the short column
    // set.
    QCOMPARE(testsupport::readFile(output).split('\n')[7], QByteArray("1000_Temp1_0;1000;Temp1;0;0;Temp1;62;\r"));
}

QTEST_GUILESS_MAIN(TestCliEde)
#include "tst_cli_ede.moc"
