/*
 * Tests probePlan, which turns one row of the Modbus Read or Write grid into a ProbeRequest plus
 * the slot used to decode its answer, and probeTimeoutOf, which reads the probe time-out from a
 * ParGen.xml file. requestTables fills blank request tables with rows of cells. Each test then
 * names a row by grid and number and checks either the plan or the refusal text for an invalid,
 * empty or foreign row. rowToLines chains probePlan into answerLines to show how a row's cells
 * shape the decoded text.
 */
#include "../access/access_test_rows.h"
#include "core/probe/probe_decode.h"
#include "core/probe/probe_request.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace accesstest;

Q_DECLARE_METATYPE(TableRow)
Q_DECLARE_METATYPE(ProbeAnswer)

namespace {

AccessTables requestTables(const QList<QStringList> &readRows, const QList<QStringList> &writeRows = {})
{
    // Rows not given stay empty, so a grid with no rows listed holds no request at all; the empty
    // write grid case relies on this.
    AccessTables tables = blankRequestTables();
    fill(tables.read(), readRows);
    fill(tables.write(), writeRows);
    return tables;
}

// Rows count from 1: readRow(1) is the first filled row, and row 0 holds no request.
TableRow readRow(int row)
{
    return TableRow{GridId::ModbusRead, GridRow{row}};
}

TableRow writeRow(int row)
{
    return TableRow{GridId::ModbusWrite, GridRow{row}};
}

} // namespace

class TestProbeRequest : public QObject {
    Q_OBJECT

private slots:
    // A read row asks with its own function; a write row reads back what it
    // writes (coils with 1, holding registers with 3), never writing.
    void request_data()
    {
        QTest::addColumn<TableRow>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("function");

        // The type text picks the read function: 1 for coils, 2 for inputs, 3 for holding
        // registers, 4 for input registers.
        QTest::newRow("coils") << readRow(1) << readRequest({"Type=Coil Status", "NPoint=10", "Bit=0"}) << 1;
        // Letter case and surrounding blanks in the type do not matter: " input status " still
        // gives function 2.
        QTest::newRow("inputs, as the builder compares types")
            << readRow(1) << readRequest({"Type= input status ", "NPoint=10", "Bit=0"}) << 2;
        QTest::newRow("holding registers") << readRow(1) << readRequest({"Type=Holding Register", "NPoint=10"}) << 3;
        QTest::newRow("input registers") << readRow(1) << readRequest({"Type=Input Register", "NPoint=10"}) << 4;
        QTest::newRow("write coils") << writeRow(1) << writeRequest({"Type=Coil Status", "NPoint=10", "Bit=0"}) << 1;
        QTest::newRow("write registers") << writeRow(1) << writeRequest({"Type=Holding Register", "NPoint=10"}) << 3;
        // Force_F16 does not change the read-back; it is still function 3.
        QTest::newRow("write registers, F16")
            << writeRow(1) << writeRequest({"Type=Holding Register", "NPoint=10", "Force_F16=Y"}) << 3;
    }

    void request()
    {
        QFETCH(TableRow, row);
        QFETCH(QStringList, cells);
        QFETCH(int, function);
        // The row under test is the second of its grid, behind a row of other values.
        const QStringList changes{"IP_Address=010.000.000.001", "Port=1502", "Slave_ID=7", "Address=300"};
        cells = withCells(row.grid, cells, changes);
        const QStringList other = row.grid == GridId::ModbusRead ? readRequest() : writeRequest();
        // The other grid also holds a request, so picking the right grid is tested as well as the
        // right row number.
        const AccessTables tables = row.grid == GridId::ModbusRead ? requestTables({other, cells}, {readRequest()})
                                                                   : requestTables({readRequest()}, {other, cells});
        // The row under test now sits second, so plan->row must come back as row 2 of the same
        // grid.
        row.row = GridRow{2};

        // The 250 passed here is expected unchanged as the request's last field.
        const Result<ProbePlan> plan = probePlan(tables, row, 250, u',');
        QVERIFY2(plan.ok(), qPrintable(plan ? QString() : plan.error().englishText()));
        const ProbeRequest expected{"10.0.0.1", 1502, 7, ProbeFunction(function), 300, 10, 250};
        QCOMPARE(plan->request, expected);
        QCOMPARE(plan->row, row);
    }

    // A single write (5, 6) reads back one point as well.
    void singleWriteReadsOnePoint()
    {
        for (const char *type : {"Coil Status", "Holding Register"}) {
            const AccessTables tables = requestTables({}, {writeRequest({QStringLiteral("Type=") + type, "NPoint=1", "Bit=0"})});
            const Result<ProbePlan> plan = probePlan(tables, writeRow(1), 1000, u'.');
            QVERIFY(plan.ok());
            QCOMPARE(plan->request.count, quint16(1));
            // The slot keeps a single-write function, 5 or 6, and only 5 goes with a bit read.
            QVERIFY(plan->slot.functionCode == 5 || plan->slot.functionCode == 6);
            QCOMPARE(plan->request.readsBits(), plan->slot.functionCode == 5);
        }
    }

    // From the cells to the lines, through the builder's reading of the row.
    void rowToLines_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<ProbeAnswer>("answer");
        QTest::addColumn<QStringList>("lines");

        // Swap_W puts 0x41C8 second, so big endian reads 25; "0,5" is read as one half, giving
        // 12.5 at position 12.
        QTest::newRow("float, big endian, swapped, factor with a comma")
            << readRequest({"Position=12", "NPoint=2", "Float_Conv=Y", "Endian=Big", "MultiplicationFactor=0,5",
                            "Swap_W=Y"})
            << ProbeAnswer::ofRegisters({0x0000, 0x41C8})
            << QStringList{"Registers: 0x0000 0x41C8", "Position 12: 12.5"};
        // Lowercase "y" and "little" are accepted: 0xC841 byte-swapped is 0x41C8 (25), and 25 ×
        // 4.0 is 100.
        QTest::newRow("float, little endian in any case, factor with a point")
            << readRequest({"Position=0", "NPoint=2", "Float_Conv=y", "Endian=little", "MultiplicationFactor=4.0"})
            << ProbeAnswer::ofRegisters({0xC841, 0x0000}) << QStringList{"Registers: 0xC841 0x0000", "Position 0: 100"};
        // With Float_Conv=N the register is a plain signed integer: 0xFFF6 is -10, not multiplied
        // by 10.
        QTest::newRow("factor and endian ignored without float conversion")
            << readRequest({"Position=0", "NPoint=1", "Float_Conv=N", "Endian=Big", "MultiplicationFactor=10",
                            "Signed=Y"})
            << ProbeAnswer::ofRegisters({0xFFF6}) << QStringList{"Registers: 0xFFF6", "Position 0: -10 (0xFFF6)"};
        // Start bit 6 leaves room for two points in position 7 (0xC0); the third goes to bit 0 of
        // position 8.
        QTest::newRow("bits from the start bit")
            << readRequest({"Type=Input Status", "Position=7", "Bit=6", "NPoint=3"})
            << ProbeAnswer::ofBits({true, true, true})
            << QStringList{"Bits: 0x07", "Position 7: 0xC0 (bits 6..7)", "Position 8: 0x01 (bit 0)"};
    }

    void rowToLines()
    {
        QFETCH(QStringList, cells);
        QFETCH(ProbeAnswer, answer);
        QFETCH(QStringList, lines);
        const Result<ProbePlan> plan = probePlan(requestTables({cells}), readRow(1), 1000, u'.');
        QVERIFY2(plan.ok(), qPrintable(plan ? QString() : plan.error().englishText()));
        QCOMPARE(answerLines(plan->slot, answer), lines);
    }

    // A row the editor would refuse is refused with the editor's message.
    void invalidRowRefused_data()
    {
        QTest::addColumn<QList<QStringList>>("readRows");
        QTest::addColumn<int>("entry");

        QTest::newRow("port") << QList<QStringList>{readRequest(), readRequest({"Port=70000"})} << 512;
        QTest::newRow("type") << QList<QStringList>{readRequest(), readRequest({"Type=Discrete"})} << 514;
        QTest::newRow("endian with float conversion")
            << QList<QStringList>{readRequest(), readRequest({"Float_Conv=Y", "Endian= "})} << 1024;
        // Row 2 has an empty address while row 3 below it is filled, and this is refused.
        QTest::newRow("empty address above filled rows")
            << QList<QStringList>{readRequest(), readRequest({"IP_Address="}), readRequest()} << 2548;
    }

    void invalidRowRefused()
    {
        QFETCH(QList<QStringList>, readRows);
        QFETCH(int, entry);
        // Row 1 is valid in every case; the fault is always in row 2, the row planned.
        const Result<ProbePlan> plan = probePlan(requestTables(readRows), readRow(2), 1000, u'.');
        QVERIFY(!plan.ok());
        // Each data row's number must be among the catalogue entries of the refusal, and the text
        // must name row 2.
        QVERIFY2(plan.error().message.entries().contains(entry), qPrintable(plan.error().englishText()));
        QVERIFY2(plan.error().englishText().startsWith("Error row 2"), qPrintable(plan.error().englishText()));
    }

    // Another row's fault does not stop the test of a valid row.
    void otherRowsDoNotMatter()
    {
        // Row 1 and the write row hold bad values, but only row 2 is checked, and its Slave_ID=9
        // reaches the request as its unit.
        const AccessTables tables =
            requestTables({readRequest({"PollTime=soon", "Slave_ID=x"}), readRequest({"Slave_ID=9"})},
                          {writeRequest({"Address=-1"})});
        const Result<ProbePlan> plan = probePlan(tables, readRow(2), 1000, u'.');
        QVERIFY2(plan.ok(), qPrintable(plan ? QString() : plan.error().englishText()));
        QCOMPARE(plan->request.unitId, quint8(9));
    }

    void rowWithoutRequest_data()
    {
        QTest::addColumn<TableRow>("row");
        QTest::addColumn<QString>("message");

        QTest::newRow("past the end") << readRow(3) << "Row 3 of Modbus Read holds no request";
        QTest::newRow("row 0") << readRow(0) << "Row 0 of Modbus Read holds no request";
        // With two filled rows, 3 is past the end, 0 is before the start and 2001 is beyond the
        // grid; each refusal names the grid.
        QTest::newRow("beyond the grid") << readRow(2001) << "Row 2001 of Modbus Read holds no request";
        // requestTables leaves the write grid empty here, so even its first row holds nothing.
        QTest::newRow("empty write grid") << writeRow(1) << "Row 1 of Modbus Write holds no request";
        QTest::newRow("not a request grid") << TableRow{GridId::BacnetRead, GridRow{1}}
                                            << "Row 1 of BACnet in Read holds no request";
    }

    void rowWithoutRequest()
    {
        QFETCH(TableRow, row);
        QFETCH(QString, message);
        const Result<ProbePlan> plan = probePlan(requestTables({readRequest(), readRequest()}), row, 1000, u'.');
        QVERIFY(!plan.ok());
        QCOMPARE(plan.error().englishText(), message);
    }

    // ModbusTCPM_TIMEOUT as the probe's time-out; 1000 ms where the gateway's
    // own value would mean no time-out or is none the dialog accepts.
    void timeout_data()
    {
        QTest::addColumn<QByteArray>("parGen");  // empty: no ParGen.xml
        QTest::addColumn<int>("timeout");

        const auto withTimeout = [](const QByteArray &text) {
            return "<ParGen><ModbusTCPM_PORT>502</ModbusTCPM_PORT><ModbusTCPM_TIMEOUT>" + text
                   + "</ModbusTCPM_TIMEOUT></ParGen>";
        };
        // Only 250 and 100000 are taken as they stand; 0, 100001, -5 and "1s" fall back to 1000,
        // as does a missing file or element.
        QTest::newRow("no file") << QByteArray() << 1000;
        QTest::newRow("no element") << QByteArray("<ParGen><ModbusTCPM_PORT>502</ModbusTCPM_PORT></ParGen>") << 1000;
        QTest::newRow("250") << withTimeout("250") << 250;
        QTest::newRow("highest") << withTimeout("100000") << 100000;
        QTest::newRow("0 means the default") << withTimeout("0") << 1000;
        QTest::newRow("above the range") << withTimeout("100001") << 1000;
        QTest::newRow("negative") << withTimeout("-5") << 1000;
        QTest::newRow("no number") << withTimeout("1s") << 1000;
    }

    void timeout()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, timeout);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        // An empty parGen writes no file, which gives the "no file" case.
        if (!parGen.isEmpty())
            testsupport::writeFile(path, parGen);
        const Result<int> read = probeTimeoutOf(path);
        // Every case, the missing file included, must succeed with a value.
        QVERIFY(read.ok());
        QCOMPARE(*read, timeout);
    }

    void unreadableParGenIsAnError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        // The ModbusTCPM_TIMEOUT element is never closed, so the file is not well-formed XML; this
        // must be an error, not the 1000 default.
        testsupport::writeFile(path, "<ParGen><ModbusTCPM_TIMEOUT>250</ParGen>");
        QVERIFY(!probeTimeoutOf(path).ok());
    }

    // The exceptions the Modbus protocol names are named in the message.
    void exceptionMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("1") << 1 << "The slave answered with Modbus exception 1 (illegal function)";
        QTest::newRow("2") << 2 << "The slave answered with Modbus exception 2 (illegal data address)";
        QTest::newRow("3") << 3 << "The slave answered with Modbus exception 3 (illegal data value)";
        QTest::newRow("4") << 4 << "The slave answered with Modbus exception 4 (server device failure)";
        QTest::newRow("5") << 5 << "The slave answered with Modbus exception 5 (acknowledge)";
        QTest::newRow("6") << 6 << "The slave answered with Modbus exception 6 (server device busy)";
        // Codes 1 to 6, 8, 10 and 11 carry names in the text; 7 carries none.
        QTest::newRow("7, no name") << 7 << "The slave answered with Modbus exception 7";
        QTest::newRow("8") << 8 << "The slave answered with Modbus exception 8 (memory parity error)";
        QTest::newRow("10") << 10 << "The slave answered with Modbus exception 10 (gateway path unavailable)";
        QTest::newRow("11") << 11
                            << "The slave answered with Modbus exception 11 (gateway target device failed to respond)";
    }

    void exceptionMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        const ProbeAnswer answer = ProbeAnswer::exception(code);
        QCOMPARE(answer.failure, ProbeFailure::Exception);
        QCOMPARE(answer.exceptionCode, code);
        QCOMPARE(answer.reason.englishText(), message);
    }
};

QTEST_GUILESS_MAIN(TestProbeRequest)
#include "tst_probe_request.moc"
