/*
 * Tests the `map` command, which compares the bytes the Modbus Read requests fill with the bytes
 * the BACnet Read objects use. A matching pair gives no output and exit code 0, --csv lists each
 * byte with its counts, and an object on unfilled bytes is reported with exit code 1.
 */
#include "../core/access/access_test_rows.h"
#include "cli_run.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace accesstest;

class TestCliMap : public QObject {
    Q_OBJECT

private slots:
    void findingsAndCsv()
    {
        QTemporaryDir programDir;
        QTemporaryDir project;
        AccessTables requests = blankRequestTables();
        // Two points from position 0 fill bytes 0 to 3, as the CSV below shows.
        fill(requests.read(), {readRequest({"Position=0", "NPoint=2"})});
        AccessTables objects = blankObjectTables(false);
        fill(objects.read(), {readObject({"Position=0", "Length=4"})});
        testsupport::writeFile(project.filePath("ModbusTCPM_SetAccess.xml"), serializeAccessTables(requests));
        testsupport::writeFile(project.filePath("ModbusTCPM_BACnet_SetAccess.xml"), serializeAccessTables(objects));
        const QStringList map{"--program-dir", programDir.path(), "map", project.path()};

        const testsupport::CliRun clean = testsupport::runCli(map);
        QCOMPARE(clean.exitCode, 0);
        // Without findings the command prints nothing.
        QCOMPARE(clean.out, QString());

        const testsupport::CliRun csv = testsupport::runCli(map + QStringList{"--csv"});
        QCOMPARE(csv.exitCode, 0);
        // One line per byte in the input area, each used by one request and one object.
        QCOMPARE(csv.out, QStringLiteral("area;byte;bit;requests;objects\r\ninput;0;;1;1\r\ninput;1;;1;1\r\n"
                                         "input;2;;1;1\r\ninput;3;;1;1\r\n"));

        // The added object uses bytes 8 and 9, which no request fills.
        fill(objects.read(), {readObject({"Position=0", "Length=4"}), readObject({"Position=8", "Length=2"})});
        testsupport::writeFile(project.filePath("ModbusTCPM_BACnet_SetAccess.xml"), serializeAccessTables(objects));
        const testsupport::CliRun finding = testsupport::runCli(map);
        QCOMPARE(finding.exitCode, 1);
        QCOMPARE(finding.out, QStringLiteral("BACnet in Read row 2: bytes 8-9 filled by no Modbus Read request; the "
                                             "object will never change\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliMap)
#include "tst_cli_map.moc"
