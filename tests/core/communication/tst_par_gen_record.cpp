/*
 * Tests Get_Type_BACnet and longObjectNamesOf. Each reads one direct child of a ParGen.xml root:
 * the BACnet type as an integer defaulting to 0, and whether BACnet_Desc_Chars_Limit is exactly 1.
 * No file, text that is not well-formed, nesting and non-integer text all give those defaults.
 */
#include "test_support.h"

#include "core/communication/par_gen_record.h"

#include <QTemporaryDir>

using namespace testsupport;
#include <QtTest>

// The single-element readers of ParGen.xml that the main window and the
// object table use, each with its own default.
class TestParGenRecord : public QObject {
    Q_OBJECT
private slots:
    void singleElements_data();
    void singleElements();
};

void TestParGenRecord::singleElements_data()
{
    QTest::addColumn<QByteArray>("xml");  // empty: no file
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("longNames");
    QTest::newRow("no file") << QByteArray() << 0 << false;
    QTest::newRow("MS/TP, long names") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>") << 1 << true;
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>") << 1 << false;
    QTest::newRow("missing elements") << QByteArray("<Par_Gen/>") << 0 << false;
    // "one" is not an integer, and " 1" with a leading blank is not exactly 1.
    QTest::newRow("not an integer, not exactly 1") << QByteArray("<Par_Gen><BACnet_Type>one</BACnet_Type><BACnet_Desc_Chars_Limit> 1</BACnet_Desc_Chars_Limit></Par_Gen>") << 0 << false;
    QTest::newRow("nested deeper is not read") << QByteArray("<Par_Gen><X><BACnet_Type>1</BACnet_Type></X></Par_Gen>") << 0 << false;
    QTest::newRow("not well-formed") << QByteArray("<Par_Gen><BACnet_Type>1") << 0 << false;
    // The limit is also found after BACnet_Ser_Network, its MS/TP place.
    QTest::newRow("MS/TP place of the limit") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_Network>1</BACnet_Ser_Network><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>") << 1 << true;
}

void TestParGenRecord::singleElements()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, type);
    QFETCH(bool, longNames);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // An empty row writes no file, so both readers see a missing path.
    if (!xml.isEmpty())
        writeFile(path, xml);
    QCOMPARE(Get_Type_BACnet(path), type);
    QCOMPARE(longObjectNamesOf(path), longNames);
}

QTEST_GUILESS_MAIN(TestParGenRecord)
#include "tst_par_gen_record.moc"
