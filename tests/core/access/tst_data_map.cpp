/*
 * Checks computeDataMap, which lays the Modbus request grids and the BACnet object grids over the
 * shared data areas and reports where they disagree. Each test project lists, for each grid, the
 * column changes that turn a valid row into the one wanted. mapOf builds the four grids from those
 * lists, can hand back the tables, and computes the map. The data-driven findings test compares
 * the kinds of all findings in order, and the text and row count of the first. coverAndCsv
 * inspects the per-bit cover of the input area and its CSV dump.
 */
#include "access_test_rows.h"

#include "core/access/data_map.h"

#include <QtTest>

using namespace accesstest;

// Lets QList<DataMapFinding::Kind> be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(DataMapFinding::Kind)

namespace {

// A small project: rows of the four grids, each given by its changes to a
// valid row.
struct Project {
    // Each inner QStringList holds "Column=value" changes that are handed to readRequest,
    // writeRequest, readObject or writeObject; an empty outer list leaves that grid blank.
    QList<QStringList> modbusRead, modbusWrite, bacnetRead, bacnetWrite;
};

// When the two output pointers are non-null they receive copies of the filled tables, for tests
// that pass them on to rowsOverBit or dataMapCsv; the map itself is computed from the local
// tables.
DataMap mapOf(const Project &p, AccessTables *requestsOut = nullptr, AccessTables *objectsOut = nullptr)
{
    AccessTables requests = blankRequestTables();
    AccessTables objects = blankObjectTables(false);
    // One scratch list serves all four grids; clearing it after each fill keeps one grid's rows
    // out of the next.
    QList<QStringList> rows;
    for (const QStringList &c : p.modbusRead)
        rows.append(readRequest(c));
    fill(requests.read(), rows);
    rows.clear();
    for (const QStringList &c : p.modbusWrite)
        rows.append(writeRequest(c));
    fill(requests.write(), rows);
    rows.clear();
    for (const QStringList &c : p.bacnetRead)
        rows.append(readObject(c));
    fill(objects.read(), rows);
    rows.clear();
    for (const QStringList &c : p.bacnetWrite)
        rows.append(writeObject(c));
    fill(objects.write(), rows);
    if (requestsOut)
        *requestsOut = requests;
    if (objectsOut)
        *objectsOut = objects;
    return computeDataMap(requests, objects);
}

} // namespace

class TestDataMap : public QObject {
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void coverAndCsv();
};

// Each row gives a project, the finding kinds in the order computeDataMap reports them, and for
// the first finding its English text and how many table rows it names; an empty kind list leaves
// the last two unchecked.
void TestDataMap::findings_data()
{
    QTest::addColumn<Project>("project");
    QTest::addColumn<QList<DataMapFinding::Kind>>("kinds");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<int>("firstRows");  // rows the first finding names
    using K = DataMapFinding;
    const QStringList registers2 = {"Position=0", "NPoint=2"};  // bytes 0-3

    // The read registers cover bytes 0-3 and the read object of Length 4 sits on them; the write
    // request at 10 with two registers covers 10-13, exactly the write object's bytes, so nothing
    // is reported.
    QTest::newRow("clean") << Project{{registers2}, {{"Position=10", "NPoint=2"}}, {{"Position=0", "Length=4"}},
                                      {{"Position=10", "Length=4"}}}
                           << QList<K::Kind>{} << QString() << 0;
    // The two bytes at 100 lie far beyond the read request's bytes 0-3.
    QTest::newRow("object fed by nothing")
        << Project{{registers2}, {}, {{"Position=100", "Length=2"}}, {}} << QList<K::Kind>{K::ObjectNotFed}
        << "BACnet in Read row 1: bytes 100-101 filled by no Modbus Read request; the object will never change" << 1;
    // One register is two bytes, so a write request at 20 covers 20-21, and no write object fills
    // them.
    QTest::newRow("request sending zeros")
        << Project{{}, {{"Position=20", "NPoint=1"}}, {}, {}} << QList<K::Kind>{K::RequestNotFilled}
        << "Modbus Write row 1: bytes 20-21 filled by no BACnet in Write object; the request sends zeros there" << 1;
    // The rows cover 0-3 and 2-5; the shared bytes 2-3 make one finding that names both rows.
    QTest::newRow("two requests, one byte")
        << Project{{registers2, {"Position=2", "NPoint=2"}}, {}, {}, {}} << QList<K::Kind>{K::RequestsOverlap}
        << "Modbus Read rows 1 and 2 both fill bytes 2-3" << 2;
    // A coil request at bit 3 with two points covers byte 10 bits 3 and 4, so a binary object at
    // bit 5 is unfed.
    QTest::newRow("binary object beside coils")
        << Project{{{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}}, {}, {{"Data_Type=Binary Input", "Position=10", "Bit=5"}}, {}}
        << QList<K::Kind>{K::ObjectNotFed}
        << "BACnet in Read row 1: byte 10 bit 5 filled by no Modbus Read request; the object will never change" << 1;
    // Bit 4 is the second of the two coils, so the same layout gives no finding.
    QTest::newRow("binary object on a coil")
        << Project{{{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}}, {}, {{"Data_Type=Binary Input", "Position=10", "Bit=4"}}, {}}
        << QList<K::Kind>{} << QString() << 0;
    // Three registers give the write request bytes 0-5; the second object starts at byte 2 while
    // the first still fills it, and the overlap at bytes 2-3 is the only finding.
    QTest::newRow("two write objects, one byte")
        << Project{{}, {{"Position=0", "NPoint=3"}}, {}, {{"Position=0"}, {"Data_Type=Analog Value", "Position=2"}}}
        << QList<K::Kind>{K::ObjectsOverlap} << "BACnet in Write rows 1 and 2 both fill bytes 2-3" << 2;
    // Binary Out is a bit in the write grid too: two of them share a byte without a fight.
    QTest::newRow("two write binary objects, one byte")
        << Project{{}, {{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}}, {},
                   {{"Data_Type=Binary Out", "Position=10", "Bit=3", "Length=1"},
                    {"Data_Type=Binary Value", "Position=10", "Bit=4", "Length=1"}}}
        << QList<K::Kind>{} << QString() << 0;
    // The requests cover 0-1 and 2-3 and the four-byte object spans both; the finding names three
    // rows: the object and the two requests.
    QTest::newRow("object over two requests")
        << Project{{{"Position=0", "NPoint=1"}, {"Position=2", "NPoint=1"}}, {}, {{"Position=0", "Length=4"}}, {}}
        << QList<K::Kind>{K::ObjectStraddles}
        << "BACnet in Read row 1 lies over Modbus Read rows 1 and 2; its value comes from two requests" << 3;
    // The request converts to 4-byte floats but the object on it is 2 bytes long; the finding
    // names the object row and the request row.
    QTest::newRow("float under a short object")
        << Project{{{"Position=0", "NPoint=2", "Float_Conv=Y"}}, {}, {{"Position=0", "Length=2"}}, {}}
        << QList<K::Kind>{K::FloatLength}
        << "BACnet in Read row 1 has Length 2 but lies over Modbus Read row 1, which converts values to 4-byte floats" << 2;

    // Rows in one run of unfed bytes are one finding naming them all.
    QList<QStringList> sixteenBits;
    // i % 8 puts two objects on each of bits 0-7 of byte 10, sixteen rows in all.
    for (int i = 0; i < 16; ++i)
        sixteenBits.append({"Data_Type=Binary Input", "Position=10", "Bit=" + QString::number(i % 8)});
    QTest::newRow("sixteen binary objects on one unfed byte")
        << Project{{registers2}, {}, sixteenBits, {}} << QList<K::Kind>{K::ObjectNotFed}
        << "BACnet in Read rows 1-16: byte 10 filled by no Modbus Read request; the objects will never change" << 16;
    // The request covers bytes 12-13, so the two binary objects on byte 10 and the object at 30-31
    // form two separate unfed runs, each its own finding; the first names the two bit objects as
    // rows 1-2.
    QTest::newRow("two unfed runs, two findings")
        << Project{{{"Position=12", "NPoint=1"}},
                   {},
                   {{"Data_Type=Binary Input", "Position=10", "Bit=0"}, {"Data_Type=Binary Input", "Position=10", "Bit=1"},
                    {"Position=30", "Length=2"}},
                   {}}
        << QList<K::Kind>{K::ObjectNotFed, K::ObjectNotFed}
        << "BACnet in Read rows 1-2: byte 10 bits 0-1 filled by no Modbus Read request; the objects will never change"
        << 2;
    // Write rows 1 and 3 cover bytes 20-21 and 22-23, one unbroken run of unfilled bytes, while
    // row 2 at 100-101 is filled; the finding lists the rows as "1, 3" and names two rows.
    QTest::newRow("requests apart in one unfed run")
        << Project{{},
                   {{"Position=20", "NPoint=1"}, {"Position=100", "NPoint=1"}, {"Position=22", "NPoint=1"}},
                   {},
                   {{"Data_Type=Analog Value", "Position=100", "Length=2"}}}
        << QList<K::Kind>{K::RequestNotFilled}
        << "Modbus Write rows 1, 3: bytes 20-23 filled by no BACnet in Write object; the requests send zeros there" << 2;
}

// Compares the complete list of finding kinds, so an extra or reordered finding fails the row,
// then checks only the first finding's text and row count.
void TestDataMap::findings()
{
    QFETCH(Project, project);
    QFETCH(QList<DataMapFinding::Kind>, kinds);
    QFETCH(QString, firstText);
    QFETCH(int, firstRows);
    const DataMap map = mapOf(project);
    QList<DataMapFinding::Kind> found;
    for (const DataMapFinding &f : map.findings)
        found.append(f.kind);
    QCOMPARE(found, kinds);
    if (!kinds.isEmpty()) {
        QCOMPARE(map.findings.front().message.englishText(), firstText);
        QCOMPARE(map.findings.front().rows.size(), firstRows);
    }
}

// Builds a coil request on byte 10 bits 3-4, a binary object on bit 4 and a one-byte object on
// byte 11, keeping the tables so the row lookup and the CSV writer can read them.
void TestDataMap::coverAndCsv()
{
    AccessTables requests;
    AccessTables objects;
    const DataMap map = mapOf(Project{{{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}},
                                      {},
                                      {{"Data_Type=Binary Input", "Position=10", "Bit=4"}, {"Position=11", "Length=1"}},
                                      {}},
                              &requests, &objects);
    // Cover entries are indexed per bit, byte times 8 plus bit: 83 is byte 10 bit 3, inside the
    // coil request, and 85 is bit 5, outside it.
    const AreaMap &input = map.areas[0];
    QCOMPARE(input.requests[83].count, 1);
    QCOMPARE(input.requests[85].count, 0);
    // The cover keeps zero-based row indexes (0 for the first object), while rowsOverBit reports
    // the grid and a one-based GridRow.
    QCOMPARE(input.objects[84].rows[0], 0);
    QCOMPARE(rowsOverBit(objects, 0, 84), (QList<TableRow>{{GridId::BacnetRead, GridRow{1}}}));

    // Byte 10 bit by bit, byte 11 whole.
    const QByteArray csv = dataMapCsv(map, requests, objects);
    // Only bits and bytes that something covers appear. Byte 10 is split into its bits 3 and 4,
    // and byte 11 has an empty bit column. The objects column shows the one-based object rows 1
    // and 2, and the requests column stays empty on byte 11, which no request covers.
    QCOMPARE(csv, QByteArray("area;byte;bit;requests;objects\r\n"
                             "input;10;3;1;\r\n"
                             "input;10;4;1;1\r\n"
                             "input;11;;;2\r\n"));
}

QTEST_GUILESS_MAIN(TestDataMap)
#include "tst_data_map.moc"
