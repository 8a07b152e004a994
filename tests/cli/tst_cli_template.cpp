/*
 * Exercises two tessiva-cli commands that move rows between projects. template save copies chosen
 * Modbus request and BACnet object rows into a named template under the program folder. add-device
 * copies a template into another project once per device, placing each copy in free bytes of the
 * input and output data areas. One long case saves a template, adds ten devices to a crowded
 * project, checks the result with check and map, and then asks for more than fits. A second table
 * checks which bad arguments exit with 2 and which with 1.
 */
#include "../core/access/access_test_rows.h"
#include "cli_run.h"
#include "test_support.h"

#include "core/access/device_template.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace accesstest;

namespace {

// Writes both XML files of a project; grids given no rows stay as the blank tables make them.
void writeProject(const QString &dir, const QList<QStringList> &modbusRead, const QList<QStringList> &modbusWrite,
                  const QList<QStringList> &bacnetRead, const QList<QStringList> &bacnetWrite)
{
    AccessTables requests = blankRequestTables();
    AccessTables objects = blankObjectTables(false);
    fill(requests.read(), modbusRead);
    fill(requests.write(), modbusWrite);
    fill(objects.read(), bacnetRead);
    fill(objects.write(), bacnetWrite);
    testsupport::writeFile(dir + "/ModbusTCPM_SetAccess.xml", serializeAccessTables(requests));
    testsupport::writeFile(dir + "/ModbusTCPM_BACnet_SetAccess.xml", serializeAccessTables(objects));
}

} // namespace

class TestCliTemplate : public QObject {
    Q_OBJECT

private slots:
    void saveThenAddDevices()
    {
        QTemporaryDir programDir;
        QTemporaryDir source;
        // The read rows fill input positions 100 to 107 as two runs of two registers, and write
        // row 1 uses output bytes 20 to 23. Object row 3, at position 300, lies outside every
        // request chosen below.
        writeProject(source.path(),
                     {readRequest({"Position=100", "NPoint=2", "Mnemonic=volts"}), readRequest({"Position=104", "NPoint=2", "Mnemonic=amps"})},
                     {writeRequest({"Position=20", "NPoint=2", "Mnemonic=reset"})},
                     {readObject({"Position=100", "Length=4", "Mnemonic=V"}), readObject({"Position=104", "Length=4", "Mnemonic=A"}),
                      readObject({"Position=300", "Length=2", "Mnemonic=other"})},
                     {writeObject({"Position=20", "Length=4", "Mnemonic=RST"})});
        const QStringList cli{"--program-dir", programDir.path()};

        // --rows may repeat, once per grid, with a single row or a range.
        const testsupport::CliRun saved =
            testsupport::runCli(cli + QStringList{"template", "save", source.path(), "Meter", "--rows", "modbus-read:1-2",
                                                  "--rows", "modbus-write:1", "--rows", "bacnet-read:1-3", "--rows",
                                                  "bacnet-write:1", "--description", "A meter"});
        QCOMPARE(saved.exitCode, 0);
        // The warning is the only message on standard error, and the save still succeeds.
        QCOMPARE(saved.errLines(), QStringList{"warning: BACnet in Read rows 3 were left out of the template: no selected "
                                               "Modbus request feeds them."});
        const Result<DeviceTemplate> written = loadDeviceTemplate(programDir.filePath("TEMPLATES/Meter.xml"));
        QVERIFY(written.ok());
        QCOMPARE(written->description, QStringLiteral("A meter"));
        // There are three objects: V and A, fed by the two read requests, and RST, fed by the
        // write request; the object at position 300 was dropped.
        QCOMPARE(written->objectCount(), 3);
        // A second save of the name needs --force.
        QCOMPARE(testsupport::runCli(cli + QStringList{"template", "save", source.path(), "Meter", "--rows", "modbus-read:1"}).exitCode, 1);

        // A crowded project: input bytes 0-5 and 13-212, output bytes 0-3 in use.
        QTemporaryDir project;
        // Three registers from 0 fill input bytes 0 to 5, and 100 registers from 13 fill 13 to
        // 212, so the 7 free bytes 6 to 12 cannot take the template's 8.
        writeProject(project.path(), {readRequest({"Position=0", "NPoint=3"}), readRequest({"Position=13", "NPoint=100"})},
                     {writeRequest({"Position=0", "NPoint=2"})},
                     {readObject({"Position=0", "Length=4", "Mnemonic=a"}), readObject({"Position=13", "Length=4", "Mnemonic=b"})},
                     {writeObject({"Position=0", "Length=4"})});
        // In --prefix, # is replaced by the device number, giving M1_ to M10_ in the lines below.
        const testsupport::CliRun added = testsupport::runCli(
            cli + QStringList{"add-device", project.path(), "Meter", "--ip", "10.0.0.9", "--unit", "1", "--count", "10", "--prefix", "M#_"});
        QCOMPARE(added.exitCode, 0);
        const QStringList lines = added.out.split(u'\n', Qt::SkipEmptyParts);
        // One summary line plus one line per device; 10 devices of 3 requests and 3 objects each
        // give the 30 and 30.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0], QStringLiteral("Added 10 devices from the template \"Meter\": 30 requests and 30 objects."));
        // Device 1's 8 input bytes start at 214, and later devices follow in steps of 8: 214 + 9 ×
        // 8 = 286 for device 10. Output goes in steps of 4 from byte 4, ending at 40-43.
        QCOMPARE(lines[1], QStringLiteral("10.0.0.9 unit 1, names from \"M1_\": input data area bytes 214-221, output data area bytes 4-7"));
        QCOMPARE(lines[10], QStringLiteral("10.0.0.9 unit 10, names from \"M10_\": input data area bytes 286-293, output data area bytes 40-43"));
        QCOMPARE(added.err, QString());

        const testsupport::CliRun check = testsupport::runCli(cli + QStringList{"check", project.path()});
        QCOMPARE(check.out.trimmed(), QStringLiteral("OK"));
        QCOMPARE(check.exitCode, 0);
        const testsupport::CliRun map = testsupport::runCli(cli + QStringList{"map", project.path()});
        // map prints nothing for this project, and that empty output is expected together with
        // exit 0.
        QCOMPARE(map.out, QString());
        QCOMPARE(map.exitCode, 0);

        // More than the area holds: refused, both files untouched.
        const QByteArray requestsBefore = testsupport::readFile(project.filePath("ModbusTCPM_SetAccess.xml"));
        const QByteArray objectsBefore = testsupport::readFile(project.filePath("ModbusTCPM_BACnet_SetAccess.xml"));
        // 200 more devices do not fit; the message names the first one that finds no free 8-byte
        // run.
        const testsupport::CliRun full = testsupport::runCli(
            cli + QStringList{"add-device", project.path(), "Meter", "--ip", "10.0.0.9", "--unit", "11", "--count", "200"});
        QCOMPARE(full.exitCode, 1);
        QVERIFY2(full.err.contains(QStringLiteral("has no free run of 8 bytes left for device 144 of 200")), qPrintable(full.err));
        QCOMPARE(testsupport::readFile(project.filePath("ModbusTCPM_SetAccess.xml")), requestsBefore);
        QCOMPARE(testsupport::readFile(project.filePath("ModbusTCPM_BACnet_SetAccess.xml")), objectsBefore);
        // No other file is left beside the two access files either.
        QCOMPARE(QDir(project.path()).entryList(QDir::Files).size(), 2);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Missing --ip, port 70000, a non-numeric --step, a backward range and an unknown table
        // name are usage errors with exit 2; a missing template exits with 1.
        QTest::newRow("no --ip") << QStringList{"add-device", "P", "Meter", "--unit", "1"} << 2;
        QTest::newRow("bad port") << QStringList{"add-device", "P", "Meter", "--ip", "1.2.3.4", "--unit", "1", "--port", "70000"} << 2;
        QTest::newRow("bad step") << QStringList{"add-device", "P", "Meter", "--ip", "1.2.3.4", "--unit", "1", "--step", "x"} << 2;
        QTest::newRow("bad rows") << QStringList{"template", "save", "P", "N", "--rows", "modbus-read:3-1"} << 2;
        QTest::newRow("unknown table") << QStringList{"template", "save", "P", "N", "--rows", "modbus:1"} << 2;
        QTest::newRow("no such template") << QStringList{"add-device", ".", "Nothing", "--ip", "1.2.3.4", "--unit", "1"} << 1;
    }

    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir programDir;
        // Each row uses a fresh, empty program folder, so no template named Nothing can exist
        // there.
        QCOMPARE(testsupport::runCli(QStringList{"--program-dir", programDir.path()} + args).exitCode, exitCode);
    }
};

QTEST_GUILESS_MAIN(TestCliTemplate)
#include "tst_cli_template.moc"
