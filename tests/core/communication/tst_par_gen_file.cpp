/*
 * Tests how ParGen.xml is written, read and replaced. serializeParGen must give a fixed 44-element
 * layout holding the default texts, with no declaration and no line breaks. readParGen must turn
 * hand-made or unusual files into a ParGen record, and writeParGen must replace a file or report
 * why it could not. The helpers parse the written bytes with pugixml to list child names and texts
 * by place. readBack sends bytes through a real temporary file, so each read uses readParGen's
 * file path. Records are compared first by their serialized XML, which gives a readable diff, and
 * then with ==.
 */
#include "core/communication/par_gen_file.h"

#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

// Needed so QTest data columns and QFETCH can carry ParGen rows.
Q_DECLARE_METATYPE(ParGen)

namespace {

// The load result is ignored, so bytes that are not well-formed give an empty list. The root is
// taken as the first node, which holds because the writer puts nothing before it.
QStringList childNames(const QByteArray &xml)
{
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), size_t(xml.size()));
    QStringList names;
    for (pugi::xml_node n : doc.first_child().children())
        names.append(QString::fromUtf8(n.name()));
    return names;
}

// Skips place - 1 siblings. Place 17, for example, is BACnet_Desc_Chars_Limit in the BACnet/IP
// layout. An element without text gives an empty string.
QString childText(const QByteArray &xml, int place)  // place counts from 1
{
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), size_t(xml.size()));
    pugi::xml_node n = doc.first_child().first_child();
    for (int i = 1; i < place; ++i)
        n = n.next_sibling();
    return QString::fromUtf8(n.text().get());
}

// A default record switched to MS/TP mode; every other field keeps its default.
ParGen mstp()
{
    ParGen p;
    p.bacnetType = Bacnet_Type_Mstp;
    return p;
}

// A record where every value differs from its default.
ParGen unusual(int bacnetType)
{
    ParGen p;
    // The octets hold a leading zero, an empty text and letters. The file layer must carry them
    // through unchanged, because range checks belong to validation.
    p.ip = {"10", "007", "", "abc"};
    p.mask = {"255", "255", "0", "0"};
    p.gateway = {"10", "0", "0", "254"};
    p.gatewayEnabled = true;
    p.port = QStringLiteral("47809");
    // The markup characters and the non-ASCII letter check that the name is escaped and survives
    // as UTF-8.
    p.deviceName = QStringLiteral("Hall <A> & \"B\" \u00e8");
    p.deviceInstance = QStringLiteral("4194303");
    // Only one limit element is written, but the reader fills both flags from it. Setting both
    // keeps this record equal after a round trip.
    p.ipDescLimit = p.mstpDescLimit = true;
    p.enableBbmd = true;
    p.acceptFdr = true;
    p.bacnetType = bacnetType;
    p.serBaudrate = 5;
    p.serParity = 2;
    p.serMac = QStringLiteral("127");
    p.serDeviceName = QString();
    p.serMaxMaster = QStringLiteral("127");
    p.serMaxInfoFrames = QStringLiteral("100");
    p.serDeviceInstance = QStringLiteral("42");
    p.serNetwork = QStringLiteral("65534");
    p.modbusIp = {"172", "16", "1", "2"};
    p.modbusMask = {"255", "255", "254", "0"};
    p.modbusGateway = {"172", "16", "1", "x"};
    p.modbusGatewayEnabled = true;
    p.modbusPort = QStringLiteral("1502");
    p.modbusTimeout = QStringLiteral("100000");
    p.modbusCyclic = QStringLiteral("0");
    return p;
}


// The element order of a written file. BACnet_Desc_Chars_Limit is written
// once: after BACnet_DEV_IDE in BACnet/IP mode, after BACnet_Ser_Network in
// MS/TP mode, so a file has 44 children.
QStringList expectedOrder(bool mstp)
{
    // The 44 children are made of 16 BACnet/IP address, port and identity elements, 1 limit, 11
    // BACnet and MS/TP elements and 16 Modbus elements.
    QStringList names{"BACnet_IP1", "BACnet_IP2", "BACnet_IP3", "BACnet_IP4",
                      "BACnet_SM1", "BACnet_SM2", "BACnet_SM3", "BACnet_SM4",
                      "BACnet_GAT1", "BACnet_GAT2", "BACnet_GAT3", "BACnet_GAT4",
                      "BACnet_EN_GAT", "BACnet_PORT", "BACnet_NAME_STA", "BACnet_DEV_IDE"};
    // In BACnet/IP mode the limit sits at place 17. In MS/TP mode it moves to place 28, right
    // after BACnet_Ser_Network at 27.
    if (!mstp)
        names << "BACnet_Desc_Chars_Limit";
    names << "BACnet_EN_BBMD" << "BACnet_EN_FDR" << "BACnet_Type" << "BACnet_Ser_Baudrate" << "BACnet_Ser_Parity"
          << "BACnet_Ser_ID" << "BACnet_Ser_NAME_STA" << "BACnet_Ser_Max_Master" << "BACnet_Ser_Max_Info_Frames"
          << "BACnet_Ser_DEV_IDE" << "BACnet_Ser_Network";
    if (mstp)
        names << "BACnet_Desc_Chars_Limit";
    names << "Modbus_TCP_Master_IP1" << "Modbus_TCP_Master_IP2" << "Modbus_TCP_Master_IP3" << "Modbus_TCP_Master_IP4"
          << "Modbus_TCP_Master_SM1" << "Modbus_TCP_Master_SM2" << "Modbus_TCP_Master_SM3" << "Modbus_TCP_Master_SM4"
          << "Modbus_TCP_Master_GAT1" << "Modbus_TCP_Master_GAT2" << "Modbus_TCP_Master_GAT3"
          << "Modbus_TCP_Master_GAT4" << "Modbus_TCP_Master_EN_GAT" << "ModbusTCPM_PORT" << "ModbusTCPM_TIMEOUT"
          << "ModbusTCPM_CYCLIC";
    return names;
}

// The file is named ParGen.xml inside a fresh temporary folder. A failed read is logged and gives
// a default record, so the test fails on the comparison rather than stopping.
ParGen readBack(const QByteArray &xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    testsupport::writeFile(path, xml);
    const Result<ParGen> read = readParGen(path);
    if (!read) {
        qWarning() << read.error().englishText();
        return {};
    }
    return *read;
}

} // namespace

class TestParGenFile : public QObject {
    Q_OBJECT

private slots:
    // Places follow expectedOrder(false). 14 is BACnet_PORT and 42 is ModbusTCPM_PORT, which is 28
    // BACnet places plus IP, mask and gateway octets 29-40, then EN_GAT at 41.
    void defaultsWriteTheFixedLayout()
    {
        const QByteArray xml = serializeParGen(ParGen{});
        QCOMPARE(childNames(xml), expectedOrder(false));
        QCOMPARE(childNames(xml).size(), 44);
        QCOMPARE(childText(xml, 17), QStringLiteral("0"));  // BACnet_Desc_Chars_Limit
        QCOMPARE(childText(xml, 20), QStringLiteral("0"));  // BACnet_Type
        QCOMPARE(childText(xml, 1), QStringLiteral("192"));
        QCOMPARE(childText(xml, 14), QStringLiteral("47808"));
        QCOMPARE(childText(xml, 42), QStringLiteral("502"));
        // No declaration, no indentation, the version comment after the root.
        QVERIFY(xml.startsWith("<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_IP2>"));
        // The version comment comes after the closing root tag, not inside it.
        QVERIFY(xml.endsWith("</Par_Gen><!--SW_VERSION = 1.703-->"));
        QVERIFY(!xml.contains('\n'));
    }

    // Every element with the text a project without ParGen.xml confirms.
    void defaultsHoldTheTableValues()
    {
        const QStringList expected{
            "BACnet_IP1=192", "BACnet_IP2=168", "BACnet_IP3=0", "BACnet_IP4=5",
            "BACnet_SM1=255", "BACnet_SM2=255", "BACnet_SM3=255", "BACnet_SM4=0",
            "BACnet_GAT1=192", "BACnet_GAT2=168", "BACnet_GAT3=0", "BACnet_GAT4=1",
            "BACnet_EN_GAT=0", "BACnet_PORT=47808", "BACnet_NAME_STA=devicename1", "BACnet_DEV_IDE=1",
            "BACnet_Desc_Chars_Limit=0", "BACnet_EN_BBMD=0", "BACnet_EN_FDR=0", "BACnet_Type=0",
            "BACnet_Ser_Baudrate=3", "BACnet_Ser_Parity=0", "BACnet_Ser_ID=0", "BACnet_Ser_NAME_STA=devicename1",
            "BACnet_Ser_Max_Master=1", "BACnet_Ser_Max_Info_Frames=1", "BACnet_Ser_DEV_IDE=1",
            "BACnet_Ser_Network=1",
            "Modbus_TCP_Master_IP1=192", "Modbus_TCP_Master_IP2=168", "Modbus_TCP_Master_IP3=0",
            "Modbus_TCP_Master_IP4=6", "Modbus_TCP_Master_SM1=255", "Modbus_TCP_Master_SM2=255",
            "Modbus_TCP_Master_SM3=255", "Modbus_TCP_Master_SM4=0", "Modbus_TCP_Master_GAT1=192",
            "Modbus_TCP_Master_GAT2=168", "Modbus_TCP_Master_GAT3=0", "Modbus_TCP_Master_GAT4=1",
            "Modbus_TCP_Master_EN_GAT=0", "ModbusTCPM_PORT=502", "ModbusTCPM_TIMEOUT=1000", "ModbusTCPM_CYCLIC=100"};
        const QByteArray xml = serializeParGen(ParGen{});
        QStringList written;
        const QStringList names = childNames(xml);
        // Name i is paired with childText place i + 1, because childText counts from 1.
        for (qsizetype i = 0; i < names.size(); ++i)
            written.append(names[i] + u'=' + childText(xml, int(i + 1)));
        QCOMPARE(written, expected);
    }

    void mstpModeMovesTheDescriptionLimit()
    {
        ParGen p = mstp();
        // Only the MS/TP flag is set, so a "1" at place 28 can only have come from mstpDescLimit.
        p.ipDescLimit = false;
        p.mstpDescLimit = true;
        const QByteArray xml = serializeParGen(p);
        QCOMPARE(childNames(xml), expectedOrder(true));
        QCOMPARE(childText(xml, 28), QStringLiteral("1"));  // from the MS/TP box
        // Without the limit at 17, EN_BBMD and EN_FDR take 17 and 18, which moves BACnet_Type from
        // 20 to 19.
        QCOMPARE(childText(xml, 19), QStringLiteral("1"));  // BACnet_Type
    }

    void roundTrip_data()
    {
        QTest::addColumn<ParGen>("written");
        QTest::newRow("defaults") << ParGen{};
        QTest::newRow("MS/TP defaults") << mstp();
        QTest::newRow("BACnet/IP, every value changed") << unusual(Bacnet_Type_Ip);
        QTest::newRow("MS/TP, every value changed") << unusual(Bacnet_Type_Mstp);
        // A 40-character name and spaces at the ends or doubled must come back exactly, with no
        // trimming or cutting.
        ParGen longNames;
        longNames.deviceName = QString(40, u'n');
        longNames.serDeviceName = QStringLiteral("  spaced  name ");
        QTest::newRow("names kept exactly") << longNames;
        // Names made only of blanks must not come back empty.
        ParGen blankNames;
        blankNames.deviceName = QStringLiteral(" ");
        blankNames.serDeviceName = QStringLiteral("   ");
        QTest::newRow("names of blanks only") << blankNames;
    }
    void roundTrip()
    {
        QFETCH(ParGen, written);
        const ParGen read = readBack(serializeParGen(written));
        // Comparing the serialized forms first shows which element differs before the plain ==
        // check.
        QCOMPARE(serializeParGen(read), serializeParGen(written));
        QVERIFY(read == written);
    }

    // Octets are text, so "007" is written and read back as typed and is not turned into 7.
    void octetKeptAsTyped()
    {
        ParGen p;
        p.ip[1] = QStringLiteral("007");
        const QByteArray xml = serializeParGen(p);
        QVERIFY(xml.contains("<BACnet_IP2>007</BACnet_IP2>"));
        QCOMPARE(readBack(xml).ip[1], QStringLiteral("007"));
    }

    // The reader takes the first BACnet_Desc_Chars_Limit wherever it stands and sets both flags
    // from it. In the second row the 1 before BACnet_Type wins over the later 0.
    void bothBoxesShowTheFirstDescriptionLimit_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("BACnet/IP place") << QByteArray("<Par_Gen><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>") << true;
        QTest::newRow("first of two wins")
            << QByteArray("<Par_Gen><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit><BACnet_Type>1</BACnet_Type>"
                          "<BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit></Par_Gen>")
            << true;
        QTest::newRow("MS/TP place") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_Network>5</BACnet_Ser_Network>"
                                                   "<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>")
                                     << true;
    }
    void bothBoxesShowTheFirstDescriptionLimit()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, ticked);
        const ParGen p = readBack(xml);
        QCOMPARE(p.ipDescLimit, ticked);
        QCOMPARE(p.mstpDescLimit, ticked);
    }

    void readerEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<ParGen>("expected");

        ParGen ip10;
        ip10.ip[0] = QStringLiteral("10");
        // A declaration, a comment or a UTF-8 byte-order mark before the root must not hide the
        // root element.
        QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Par_Gen><BACnet_IP1>10</BACnet_IP1></Par_Gen>") << ip10;
        QTest::newRow("comment first") << QByteArray("<!-- saved by hand --><Par_Gen><BACnet_IP1>10</BACnet_IP1></Par_Gen>") << ip10;
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF<Par_Gen><BACnet_IP1>10</BACnet_IP1></Par_Gen>") << ip10;
        // The root name is not checked; any root's direct children are read.
        QTest::newRow("any root name") << QByteArray("<Other><BACnet_IP1>10</BACnet_IP1></Other>") << ip10;
        // Only direct children of the root are read, so a nested BACnet_IP1 leaves the default.
        QTest::newRow("nested element is not a child") << QByteArray("<Par_Gen><X><BACnet_IP1>10</BACnet_IP1></X></Par_Gen>") << ParGen{};
        QTest::newRow("empty Par_Gen") << QByteArray("<Par_Gen/>") << ParGen{};
        QTest::newRow("only a comment before an empty root") << QByteArray("<!--x--><Par_Gen></Par_Gen><!--SW_VERSION = 1.703-->") << ParGen{};

        ParGen ip300;
        ip300.ip[0] = QStringLiteral("300");
        // A value outside 0-255 is kept as typed for validation to refuse later.
        QTest::newRow("out of range shown as is") << QByteArray("<Par_Gen><BACnet_IP1>300</BACnet_IP1></Par_Gen>") << ip300;

        // List-index elements that are not integers or fall outside their list leave the default.
        // Baud rate 7 is refused while unusual's 5 round-trips, and parity -1 and BACnet type 2
        // are refused.
        QTest::newRow("letters in the baud rate") << QByteArray("<Par_Gen><BACnet_Ser_Baudrate>fast</BACnet_Ser_Baudrate></Par_Gen>") << ParGen{};
        QTest::newRow("baud rate index outside its list") << QByteArray("<Par_Gen><BACnet_Ser_Baudrate>7</BACnet_Ser_Baudrate></Par_Gen>") << ParGen{};
        QTest::newRow("negative parity") << QByteArray("<Par_Gen><BACnet_Ser_Parity>-1</BACnet_Ser_Parity></Par_Gen>") << ParGen{};
        QTest::newRow("BACnet type outside its list") << QByteArray("<Par_Gen><BACnet_Type>2</BACnet_Type></Par_Gen>") << ParGen{};
        ParGen lists;
        lists.serBaudrate = 0;
        lists.serParity = 2;
        lists.bacnetType = Bacnet_Type_Mstp;
        // "+2" is accepted as parity 2, so a leading plus sign parses.
        QTest::newRow("list indices")
            << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_Baudrate>0</BACnet_Ser_Baudrate>"
                          "<BACnet_Ser_Parity>+2</BACnet_Ser_Parity></Par_Gen>")
            << lists;

        // Only the text "1" ticks a box; "true" leaves it unticked.
        QTest::newRow("true is not ticked") << QByteArray("<Par_Gen><BACnet_EN_BBMD>true</BACnet_EN_BBMD></Par_Gen>") << ParGen{};
        ParGen bbmd;
        bbmd.enableBbmd = true;
        QTest::newRow("1 is ticked") << QByteArray("<Par_Gen><BACnet_EN_BBMD>1</BACnet_EN_BBMD></Par_Gen>") << bbmd;

        ParGen empty;
        empty.ip[0] = QString();
        empty.deviceName = QString();
        // Empty text elements empty the string fields, and BACnet_EN_GAT and BACnet_Ser_Parity end
        // at false and 0.
        QTest::newRow("empty elements")
            << QByteArray("<Par_Gen><BACnet_IP1/><BACnet_NAME_STA></BACnet_NAME_STA><BACnet_EN_GAT/>"
                          "<BACnet_Ser_Parity/></Par_Gen>")
            << empty;

        ParGen first;
        first.modbusPort = QStringLiteral("1502");
        // When an element repeats, the first one counts.
        QTest::newRow("first of a repeated element")
            << QByteArray("<Par_Gen><ModbusTCPM_PORT>1502</ModbusTCPM_PORT><ModbusTCPM_PORT>9</ModbusTCPM_PORT></Par_Gen>") << first;
    }
    void readerEdgeCases()
    {
        QFETCH(QByteArray, xml);
        QFETCH(ParGen, expected);
        const ParGen read = readBack(xml);
        QCOMPARE(serializeParGen(read), serializeParGen(expected));
        QVERIFY(read == expected);
    }

    // A missing file is not an error; it gives the default record.
    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const Result<ParGen> read = readParGen(dir.filePath(QStringLiteral("ParGen.xml")));
        QVERIFY(read.ok());
        QVERIFY(*read == ParGen{});
    }

    void notWellFormedGivesTheParserError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        // The end tag does not match its start tag on the file's second line, so the message must
        // name that line and a column.
        testsupport::writeFile(path, "<Par_Gen>\n<BACnet_IP1>10</BACnet_IP2>\n</Par_Gen>");
        const Result<ParGen> read = readParGen(path);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().englishText().contains(QStringLiteral("line 2")), qPrintable(read.error().englishText()));
        QVERIFY(read.error().englishText().contains(QStringLiteral("column")));
    }

    void writeReplacesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        // The old file holds an element the writer never writes. The exact byte comparison shows
        // that the whole file is replaced, not merged.
        testsupport::writeFile(path, "<Par_Gen><BACnet_IP1>1</BACnet_IP1><Stale/></Par_Gen>");
        ParGen p = unusual(Bacnet_Type_Mstp);
        QVERIFY(writeParGen(p, path).ok());
        QCOMPARE(testsupport::readFile(path), serializeParGen(p));
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        // The parent folder does not exist, so the write must fail with a message that names the
        // file.
        const QString path = dir.filePath(QStringLiteral("no-such-folder/ParGen.xml"));
        const Result<void> written = writeParGen(ParGen{}, path);
        QVERIFY(!written.ok());
        QVERIFY(written.error().englishText().contains(QStringLiteral("ParGen.xml")));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestParGenFile)
#include "tst_par_gen_file.moc"
