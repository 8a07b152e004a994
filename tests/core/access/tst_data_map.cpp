#include "access_test_rows.h"

#include "core/access/data_map.h"

#include <QtTest>

using namespace accesstest;

Q_DECLARE_METATYPE(DataMapFinding::Kind)

namespace {

// A small project: rows of the four grids, each given by its changes to a
// valid row.
struct Project {
    QList<QStringList> modbusRead, modbusWrite, bacnetRead, bacnetWrite;
};

DataMap mapOf(const Project &p, AccessTables *requestsOut = nullptr, AccessTables *objectsOut = nullptr)
{
    AccessTables requests = blankRequestTables();
    AccessTables objects = blankObjectTables(false);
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

void TestDataMap::findings_data()
{
    QTest::addColumn<Project>("project");
    QTest::addColumn<QList<DataMapFinding::Kind>>("kinds");
    QTest::addColumn<QString>("firstText");
    using K = DataMapFinding;
    const QStringList registers2 = {"Position=0", "NPoint=2"};  // bytes 0-3

    QTest::newRow("clean") << Project{{registers2}, {{"Position=10", "NPoint=2"}}, {{"Position=0", "Length=4"}},
                                      {{"Position=10", "Length=4"}}}
                           << QList<K::Kind>{} << QString();
    QTest::newRow("object fed by nothing")
        << Project{{registers2}, {}, {{"Position=100", "Length=2"}}, {}} << QList<K::Kind>{K::ObjectNotFed}
        << "BACnet in Read row 1: bytes 100-101 filled by no Modbus Read request; the object will never change";
    QTest::newRow("request sending zeros")
        << Project{{}, {{"Position=20", "NPoint=1"}}, {}, {}} << QList<K::Kind>{K::RequestNotFilled}
        << "Modbus Write row 1: bytes 20-21 filled by no BACnet in Write object; the request sends zeros there";
    QTest::newRow("two requests, one byte")
        << Project{{registers2, {"Position=2", "NPoint=2"}}, {}, {}, {}} << QList<K::Kind>{K::RequestsOverlap}
        << "Modbus Read rows 1 and 2 both fill bytes 2-3";
    QTest::newRow("binary object beside coils")
        << Project{{{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}}, {}, {{"Data_Type=Binary Input", "Position=10", "Bit=5"}}, {}}
        << QList<K::Kind>{K::ObjectNotFed}
        << "BACnet in Read row 1: byte 10 bit 5 filled by no Modbus Read request; the object will never change";
    QTest::newRow("binary object on a coil")
        << Project{{{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}}, {}, {{"Data_Type=Binary Input", "Position=10", "Bit=4"}}, {}}
        << QList<K::Kind>{} << QString();
    QTest::newRow("two write objects, one byte")
        << Project{{}, {{"Position=0", "NPoint=3"}}, {}, {{"Position=0"}, {"Data_Type=Analog Value", "Position=2"}}}
        << QList<K::Kind>{K::ObjectsOverlap} << "BACnet in Write rows 1 and 2 both fill bytes 2-3";
    QTest::newRow("object over two requests")
        << Project{{{"Position=0", "NPoint=1"}, {"Position=2", "NPoint=1"}}, {}, {{"Position=0", "Length=4"}}, {}}
        << QList<K::Kind>{K::ObjectStraddles}
        << "BACnet in Read row 1 lies over Modbus Read rows 1 and 2; its value comes from two requests";
    QTest::newRow("float under a short object")
        << Project{{{"Position=0", "NPoint=2", "Float_Conv=Y"}}, {}, {{"Position=0", "Length=2"}}, {}}
        << QList<K::Kind>{K::FloatLength}
        << "BACnet in Read row 1 has Length 2 but lies over Modbus Read row 1, which converts values to 4-byte floats";
}

void TestDataMap::findings()
{
    QFETCH(Project, project);
    QFETCH(QList<DataMapFinding::Kind>, kinds);
    QFETCH(QString, firstText);
    const DataMap map = mapOf(project);
    QList<DataMapFinding::Kind> found;
    for (const DataMapFinding &f : map.findings)
        found.append(f.kind);
    QCOMPARE(found, kinds);
    if (!kinds.isEmpty())
        QCOMPARE(map.findings.front().message.englishText(), firstText);
}

void TestDataMap::coverAndCsv()
{
    AccessTables requests;
    AccessTables objects;
    const DataMap map = mapOf(Project{{{"Type=Coil Status", "Position=10", "Bit=3", "NPoint=2"}},
                                      {},
                                      {{"Data_Type=Binary Input", "Position=10", "Bit=4"}, {"Position=11", "Length=1"}},
                                      {}},
                              &requests, &objects);
    const AreaMap &input = map.areas[0];
    QCOMPARE(input.requests[83].count, 1);
    QCOMPARE(input.requests[85].count, 0);
    QCOMPARE(input.objects[84].rows[0], 0);
    QCOMPARE(rowsOverBit(objects, 0, 84), (QList<TableRow>{{GridId::BacnetRead, GridRow{1}}}));

    // Byte 10 bit by bit, byte 11 whole.
    const QByteArray csv = dataMapCsv(map, requests, objects);
    QCOMPARE(csv, QByteArray("area;byte;bit;requests;objects\r\n"
                             "input;10;3;1;\r\n"
                             "input;10;4;1;1\r\n"
                             "input;11;;;2\r\n"));
}

QTEST_GUILESS_MAIN(TestDataMap)
#include "tst_data_map.moc"
