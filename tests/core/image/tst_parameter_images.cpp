/*
 * Checks the two 2048-byte parameter images, the block and the legacy record, that are built from
 * a ParGen.xml document. Each test turns a document into Parameters through parametersOf, writes
 * one or both images, and reads bytes back at fixed offsets with the shared helpers. The tables
 * cover the values with and without the file, the gateway switches, BACnet/IP against MS/TP mode,
 * list conversions and cutting to field width, the device name, the checksum in the last four
 * bytes, and that no byte outside the listed fields is ever set. readsFromFile goes through the
 * path overload of Read_Parameters, including a malformed file.
 */
#include "image_test_helpers.h"

#include "core/image/parameter_images.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace imagetest;

namespace {

// Picks which image a data row reads: the block written from p.block or the legacy record written
// from p.legacy.
enum class Image { Block, Legacy };

QByteArray parGen(const QByteArray &elements)
{
    // Every document also carries a comment after the closing root tag, so each test also shows
    // that trailing text does not stop the record from being read.
    return "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.703-->";
}

// Four octets as the little-endian u32 that holds them in text order.
quint32 octets(quint32 a, quint32 b, quint32 c, quint32 d)
{
    // `<<` binds tighter than `|`, so no parentheses are needed. For example, octets(192, 168, 2,
    // 205) is 0xCD02A8C0, and its bytes at the field read C0 A8 02 CD.
    return a | b << 8 | c << 16 | d << 24;
}

// A null document stands for a project without ParGen.xml.
Parameters parametersOf(const QByteArray &document)
{
    if (document.isNull())
        return Reset_Parameters();
    // The helper parses the text, and the record is built from its root element.
    return Read_Parameters(ParGenRecord::fromRoot(parse(document).root));
}

QByteArray imageOf(const Parameters &p, Image which)
{
    // Both writers take only their own half of Parameters, so a row can check one image without
    // building the other.
    return which == Image::Block ? Write_Parameter_Block(p.block) : Write_Legacy_Record(p.legacy);
}

// Both BACnet groups filled in, so each mode shows it reads only its own.
const QByteArray bothGroups =
    "<BACnet_PORT>47809</BACnet_PORT><BACnet_NAME_STA>ip-name</BACnet_NAME_STA><BACnet_DEV_IDE>4711</BACnet_DEV_IDE>"
    "<BACnet_Ser_Baudrate>5</BACnet_Ser_Baudrate><BACnet_Ser_Parity>1</BACnet_Ser_Parity><BACnet_Ser_ID>5</BACnet_Ser_ID>"
    "<BACnet_Ser_NAME_STA>mstp-name</BACnet_Ser_NAME_STA><BACnet_Ser_Max_Master>20</BACnet_Ser_Max_Master>"
    "<BACnet_Ser_Max_Info_Frames>3</BACnet_Ser_Max_Info_Frames><BACnet_Ser_DEV_IDE>99</BACnet_Ser_DEV_IDE>"
    "<BACnet_Ser_Network>7</BACnet_Ser_Network>";

} // namespace

class TestParameterImages : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void deviceName_data();
    void deviceName();
    void longObjectNames_data();
    void longObjectNames();
    void checksum();
    void unlistedBytesStayZero_data();
    void unlistedBytesStayZero();
    void readsFromFile();
};

// Each row holds a document, the image to read, a byte offset, a width of 1, 2 or 4 bytes, and the
// unsigned value expected there.
void TestParameterImages::fields_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<Image>("image");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("expected");

    // Default-constructed and therefore null, so parametersOf returns Reset_Parameters().
    const QByteArray missing;  // no ParGen.xml at all
    const auto row = [](const char *name, const QByteArray &doc, Image image, int offset, int width, quint32 value) {
        QTest::newRow(name) << doc << image << offset << width << value;
    };
    const Image B = Image::Block;
    const Image L = Image::Legacy;

    // Without ParGen.xml the two images have different values.
    row("missing: block constants", missing, B, 0x000, 4, 125000);
    row("missing: block constant 2", missing, B, 0x004, 4, 125000);
    row("missing: block 9600", missing, B, 0x00C, 4, 9600);
    row("missing: block 8", missing, B, 0x010, 2, 8);
    row("missing: block timeout", missing, B, 0x020, 4, 0);
    row("missing: block ip", missing, B, 0x028, 4, octets(192, 168, 2, 205));
    row("missing: block mask", missing, B, 0x02C, 4, octets(255, 255, 255, 0));
    row("missing: block gateway", missing, B, 0x030, 4, octets(255, 255, 255, 255));
    row("missing: block 10000", missing, B, 0x034, 2, 10000);
    row("missing: block port", missing, B, 0x036, 2, 10001);
    row("missing: block port again", missing, B, 0x038, 2, 10001);
    row("missing: block bacnet port", missing, B, 0x03A, 2, 0);
    row("missing: block kind", missing, B, 0x060, 1, 0x25);
    row("missing: block eights", missing, B, 0x1B4, 4, 0x08080808);
    row("missing: block eights 2", missing, B, 0x1B8, 4, 0x08080808);
    row("missing: block modbus ip", missing, B, 0x184, 4, 0);
    row("missing: legacy 250000", missing, L, 0x000, 4, 250000);
    row("missing: legacy baud", missing, L, 0x00C, 4, 9600);
    row("missing: legacy 8", missing, L, 0x010, 2, 8);
    row("missing: legacy 1", missing, L, 0x018, 4, 1);
    // The legacy reset leaves IP and gateway at 0, while the block reset fills them in.
    row("missing: legacy ip", missing, L, 0x028, 4, 0);
    row("missing: legacy gateway", missing, L, 0x030, 4, 0);
    row("missing: legacy 10000", missing, L, 0x034, 2, 10000);
    row("missing: legacy port", missing, L, 0x036, 2, 0);
    row("missing: legacy 8 at 0x40", missing, L, 0x040, 2, 8);
    row("missing: legacy kind", missing, L, 0x060, 1, 0x25);
    row("missing: legacy max master", missing, L, 0x14D, 1, 1);
    row("missing: legacy info frames", missing, L, 0x14E, 1, 1);
    row("missing: legacy network", missing, L, 0x150, 2, 1);
    row("missing: legacy ffffffff", missing, L, 0x268, 4, 0xFFFFFFFF);

    // A file whose elements are all missing gives each element's default.
    const QByteArray empty = parGen("");
    // The same IP lands at 0x028 in both images; the rows below compare the two images' offsets
    // field by field.
    row("empty: ip", empty, B, 0x028, 4, octets(192, 168, 0, 5));
    row("empty: legacy ip", empty, L, 0x028, 4, octets(192, 168, 0, 5));
    row("empty: mask", empty, L, 0x02C, 4, octets(255, 255, 255, 0));
    row("empty: no gateway", empty, L, 0x030, 4, octets(255, 255, 255, 255));
    row("empty: modbus port", empty, B, 0x036, 2, 502);
    row("empty: modbus port again", empty, B, 0x038, 2, 502);
    row("empty: legacy modbus port", empty, L, 0x038, 2, 502);
    row("empty: bacnet port", empty, B, 0x03A, 2, 47808);
    row("empty: legacy bacnet port", empty, L, 0x068, 2, 47808);
    row("empty: instance", empty, B, 0x134, 4, 1);
    row("empty: legacy instance", empty, L, 0x0A8, 4, 1);
    row("empty: timeout", empty, B, 0x020, 4, 1000);
    row("empty: cycle", empty, L, 0x024, 4, 100);
    row("empty: modbus ip", empty, B, 0x184, 4, octets(192, 168, 0, 6));
    row("empty: legacy modbus mask", empty, L, 0x178, 4, octets(255, 255, 255, 0));
    row("empty: modbus no gateway", empty, B, 0x18C, 4, octets(255, 255, 255, 255));
    row("empty: block cycle", empty, B, 0x024, 4, 100);
    row("empty: block modbus mask", empty, B, 0x188, 4, octets(255, 255, 255, 0));
    row("empty: legacy modbus ip", empty, L, 0x174, 4, octets(192, 168, 0, 6));
    row("empty: legacy modbus no gateway", empty, L, 0x17C, 4, octets(255, 255, 255, 255));

    // Gateways reach the device only when ticked.
    const QByteArray gateway = "<BACnet_GAT1>10</BACnet_GAT1><BACnet_GAT2>0</BACnet_GAT2><BACnet_GAT3>0</BACnet_GAT3>"
                               "<BACnet_GAT4>254</BACnet_GAT4>"
                               "<Modbus_TCP_Master_GAT1>172</Modbus_TCP_Master_GAT1>";
    // GAT1..GAT4 are all given, yet with the switch at 0 the gateway stays at 255.255.255.255.
    row("gateway off", parGen(gateway + "<BACnet_EN_GAT>0</BACnet_EN_GAT>"), B, 0x030, 4, octets(255, 255, 255, 255));
    row("gateway off legacy", parGen(gateway + "<BACnet_EN_GAT>0</BACnet_EN_GAT>"), L, 0x030, 4,
        octets(255, 255, 255, 255));
    // Only the text "1" switches the gateway on; "true" counts as off.
    row("gateway true is not on", parGen(gateway + "<BACnet_EN_GAT>true</BACnet_EN_GAT>"), B, 0x030, 4,
        octets(255, 255, 255, 255));
    row("gateway on", parGen(gateway + "<BACnet_EN_GAT>1</BACnet_EN_GAT>"), B, 0x030, 4, octets(10, 0, 0, 254));
    row("gateway on legacy", parGen(gateway + "<BACnet_EN_GAT>1</BACnet_EN_GAT>"), L, 0x030, 4, octets(10, 0, 0, 254));
    // Only Modbus_TCP_Master_GAT1 is given, so the other three octets take their element defaults,
    // which gives 172.168.0.1.
    row("modbus gateway on", parGen(gateway + "<Modbus_TCP_Master_EN_GAT>1</Modbus_TCP_Master_EN_GAT>"), B, 0x18C, 4,
        octets(172, 168, 0, 1));
    row("modbus gateway on legacy", parGen(gateway + "<Modbus_TCP_Master_EN_GAT>1</Modbus_TCP_Master_EN_GAT>"), L,
        0x17C, 4, octets(172, 168, 0, 1));

    // BACnet/IP mode: the MS/TP fields keep their reset values.
    const QByteArray ip = parGen("<BACnet_Type>0</BACnet_Type>" + bothGroups);
    // In IP mode, bothGroups puts 47809 and 4711 into the IP port and instance. The MS/TP fields
    // keep 0 in the block and the legacy reset values (baud 9600, max master 1, info frames 1,
    // network 1).
    row("ip: port", ip, B, 0x03A, 2, 47809);
    row("ip: instance", ip, B, 0x134, 4, 4711);
    row("ip: mac", ip, B, 0x100, 1, 0);
    row("ip: max master", ip, B, 0x101, 1, 0);
    row("ip: info frames", ip, B, 0x102, 1, 0);
    row("ip: network", ip, B, 0x10E, 2, 0);
    row("ip: mstp instance", ip, B, 0x12C, 4, 0);
    row("ip: baud", ip, B, 0x198, 4, 0);
    row("ip: parity", ip, B, 0x1AA, 1, 0);
    row("ip: legacy port", ip, L, 0x068, 2, 47809);
    row("ip: legacy instance", ip, L, 0x0A8, 4, 4711);
    row("ip: legacy baud", ip, L, 0x00C, 4, 9600);
    row("ip: legacy parity", ip, L, 0x012, 2, 0);
    row("ip: legacy mac", ip, L, 0x14C, 1, 0);
    row("ip: legacy max master", ip, L, 0x14D, 1, 1);
    row("ip: legacy info frames", ip, L, 0x14E, 1, 1);
    row("ip: legacy network", ip, L, 0x150, 2, 1);
    row("ip: legacy mstp instance", ip, L, 0x148, 4, 0);

    // MS/TP mode: the BACnet/IP port and instance stay 0.
    const QByteArray mstp = parGen("<BACnet_Type>1</BACnet_Type>" + bothGroups);
    // The reverse: in MS/TP mode the serial group is read. Baud index 5 becomes 115200 and parity
    // 1 becomes 2, while the IP port and instance stay 0.
    row("mstp: port", mstp, B, 0x03A, 2, 0);
    row("mstp: instance", mstp, B, 0x134, 4, 0);
    row("mstp: mac", mstp, B, 0x100, 1, 5);
    row("mstp: max master", mstp, B, 0x101, 1, 20);
    row("mstp: info frames", mstp, B, 0x102, 1, 3);
    row("mstp: network", mstp, B, 0x10E, 2, 7);
    row("mstp: mstp instance", mstp, B, 0x12C, 4, 99);
    row("mstp: baud", mstp, B, 0x198, 4, 115200);
    row("mstp: parity", mstp, B, 0x1AA, 1, 2);
    row("mstp: legacy port", mstp, L, 0x068, 2, 0);
    row("mstp: legacy instance", mstp, L, 0x0A8, 4, 0);
    row("mstp: legacy baud", mstp, L, 0x00C, 4, 115200);
    row("mstp: legacy parity", mstp, L, 0x012, 2, 2);
    row("mstp: legacy mac", mstp, L, 0x14C, 1, 5);
    row("mstp: legacy max master", mstp, L, 0x14D, 1, 20);
    row("mstp: legacy info frames", mstp, L, 0x14E, 1, 3);
    row("mstp: legacy network", mstp, L, 0x150, 2, 7);
    row("mstp: legacy mstp instance", mstp, L, 0x148, 4, 99);
    // A missing MS/TP instance gives 0, unlike the 1 that an empty document gives for the IP
    // instance at 0x134.
    row("mstp: missing instance is 0", parGen("<BACnet_Type>1</BACnet_Type>"), B, 0x12C, 4, 0);

    // A type the dialog never writes reads neither group.
    const QByteArray other = parGen("<BACnet_Type>2</BACnet_Type>" + bothGroups);
    // With type 2 the block keeps 0 for both groups and the legacy record keeps its reset baud of
    // 9600.
    row("type 2: port", other, B, 0x03A, 2, 0);
    row("type 2: baud", other, B, 0x198, 4, 0);
    row("type 2: legacy baud", other, L, 0x00C, 4, 9600);

    // List conversions.
    const auto serial = [](const QByteArray &elements) { return parGen("<BACnet_Type>1</BACnet_Type>" + elements); };
    row("parity 0", serial("<BACnet_Ser_Parity>0</BACnet_Ser_Parity>"), B, 0x1AA, 1, 0);
    row("parity 1 is odd: 2", serial("<BACnet_Ser_Parity>1</BACnet_Ser_Parity>"), L, 0x012, 2, 2);
    row("parity 2", serial("<BACnet_Ser_Parity>2</BACnet_Ser_Parity>"), B, 0x1AA, 1, 2);
    // Baudrate is a list index: 3 gives 57600 and 5 gives 115200. The index 7, a negative index
    // and text that is no number all give 9600.
    row("baud 3", serial("<BACnet_Ser_Baudrate>3</BACnet_Ser_Baudrate>"), B, 0x198, 4, 57600);
    row("baud 7", serial("<BACnet_Ser_Baudrate>7</BACnet_Ser_Baudrate>"), B, 0x198, 4, 9600);
    row("baud -1", serial("<BACnet_Ser_Baudrate>-1</BACnet_Ser_Baudrate>"), L, 0x00C, 4, 9600);
    row("baud letters", serial("<BACnet_Ser_Baudrate>fast</BACnet_Ser_Baudrate>"), B, 0x198, 4, 9600);

    // Numbers are cut to the field's width; what is no integer takes the default.
    row("port 70000", parGen("<ModbusTCPM_PORT>70000</ModbusTCPM_PORT>"), B, 0x036, 2, 4464);
    row("port 70000 again", parGen("<ModbusTCPM_PORT>70000</ModbusTCPM_PORT>"), B, 0x038, 2, 4464);
    row("port 70000 legacy", parGen("<ModbusTCPM_PORT>70000</ModbusTCPM_PORT>"), L, 0x036, 2, 4464);
    row("bacnet port 70000", parGen("<BACnet_PORT>70000</BACnet_PORT>"), B, 0x03A, 2, 4464);
    row("octet 300", parGen("<BACnet_IP1>300</BACnet_IP1>"), B, 0x028, 1, 44);
    // Leading zeros still parse as an integer, but a leading blank does not, so " 10" falls back
    // to the default first octet, 192.
    row("octet 007", parGen("<BACnet_IP4>007</BACnet_IP4>"), B, 0x02B, 1, 7);
    row("octet letters", parGen("<BACnet_IP1>abc</BACnet_IP1>"), B, 0x028, 1, 192);
    row("octet with blank", parGen("<BACnet_IP1> 10</BACnet_IP1>"), B, 0x028, 1, 192);
    // The timeout field is four bytes wide, so 100000 is kept whole.
    row("timeout 100000", parGen("<ModbusTCPM_TIMEOUT>100000</ModbusTCPM_TIMEOUT>"), L, 0x020, 4, 100000);
    row("mac 300", serial("<BACnet_Ser_ID>300</BACnet_Ser_ID>"), B, 0x100, 1, 44);
    // The same value, cut to each image's own width.
    row("parity 258: block byte", serial("<BACnet_Ser_Parity>258</BACnet_Ser_Parity>"), B, 0x1AA, 1, 2);
    row("parity 258: legacy u16", serial("<BACnet_Ser_Parity>258</BACnet_Ser_Parity>"), L, 0x012, 2, 258);
    row("network 70000", serial("<BACnet_Ser_Network>70000</BACnet_Ser_Network>"), B, 0x10E, 2, 4464);
    row("network 70000 legacy", serial("<BACnet_Ser_Network>70000</BACnet_Ser_Network>"), L, 0x150, 2, 4464);
    // 4194303 (0x3FFFFF) survives whole in both images' four-byte instance fields.
    row("instance 4194303", parGen("<BACnet_DEV_IDE>4194303</BACnet_DEV_IDE>"), B, 0x134, 4, 4194303);
    row("instance 4194303 legacy", parGen("<BACnet_DEV_IDE>4194303</BACnet_DEV_IDE>"), L, 0x0A8, 4, 4194303);
    row("mstp instance 4194303", serial("<BACnet_Ser_DEV_IDE>4194303</BACnet_Ser_DEV_IDE>"), B, 0x12C, 4, 4194303);
    row("mstp instance 4194303 legacy", serial("<BACnet_Ser_DEV_IDE>4194303</BACnet_Ser_DEV_IDE>"), L, 0x148, 4,
        4194303);

    // The record is the first element, whatever stands before it.
    row("declaration and comment first",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- saved by hand --><Par_Gen><BACnet_IP1>10</BACnet_IP1></Par_Gen>",
        B, 0x028, 1, 10);
}

void TestParameterImages::fields()
{
    QFETCH(QByteArray, document);
    QFETCH(Image, image);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, expected);

    // Parse and write run per row, so every row checks a freshly built image.
    const QByteArray bytes = imageOf(parametersOf(document), image);
    // The size is checked first, so a wrongly sized image is reported as such before any field is
    // read.
    QCOMPARE(bytes.size(), 2048);
    QCOMPARE(field(bytes, offset, width), expected);
}

// Names are compared as spaced, upper-case hex, so a failure shows every byte, including the zero
// padding.
void TestParameterImages::deviceName_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("blockName");   // hex of 0x644..0x664, 33 bytes
    QTest::addColumn<QByteArray>("legacyName");  // hex of 0x050..0x060, 17 bytes (kind byte last)

    const auto zeros = [](int n) { return QByteArray(n, '\0'); };
    const auto hexOf = [](const QByteArray &b) { return b.toHex(' ').toUpper(); };
    // The explicit length keeps the single byte. It is the value the fields rows expect at 0x060,
    // which is the byte right after the legacy record's 16 name bytes.
    const QByteArray kind("\x25", 1);

    QTest::newRow("AHU-3") << parGen("<BACnet_NAME_STA>AHU-3</BACnet_NAME_STA>")
                           << hexOf("AHU-3" + zeros(28)) << hexOf("AHU-3" + zeros(11) + kind);
    // U+0141 and U+20AC: one byte each, the low byte of the code unit.
    QTest::newRow("above U+00FF") << parGen("<BACnet_NAME_STA>\xC5\x81\xE2\x82\xAC</BACnet_NAME_STA>")
                                  << hexOf("\x41\xAC" + zeros(31)) << hexOf("\x41\xAC" + zeros(14) + kind);
    // Without the element the default name devicename1 is written, while an empty element writes
    // an empty name.
    QTest::newRow("missing element") << parGen("") << hexOf("devicename1" + zeros(22))
                                     << hexOf("devicename1" + zeros(5) + kind);
    QTest::newRow("empty element") << parGen("<BACnet_NAME_STA></BACnet_NAME_STA>") << hexOf(zeros(33))
                                   << hexOf(zeros(16) + kind);
    QTest::newRow("16 characters fill the legacy field")
        << parGen("<BACnet_NAME_STA>ABCDEFGHIJKLMNOP</BACnet_NAME_STA>") << hexOf("ABCDEFGHIJKLMNOP" + zeros(17))
        << hexOf("ABCDEFGHIJKLMNOP" + kind);
    // The legacy copy is cut at 16 bytes, so the byte at 0x060 is not overwritten by a longer
    // name.
    QTest::newRow("20 characters: legacy keeps 16, kind byte intact")
        << parGen("<BACnet_NAME_STA>ABCDEFGHIJKLMNOPQRST</BACnet_NAME_STA>")
        << hexOf("ABCDEFGHIJKLMNOPQRST" + zeros(13)) << hexOf("ABCDEFGHIJKLMNOP" + kind);
    // The block keeps 32 characters, and the 33rd byte of its field stays 0.
    QTest::newRow("40 characters: block keeps 32")
        << parGen("<BACnet_NAME_STA>0123456789012345678901234567890123456789</BACnet_NAME_STA>")
        << hexOf("01234567890123456789012345678901" + zeros(1)) << hexOf("0123456789012345" + kind);
    // In MS/TP mode the name comes from BACnet_Ser_NAME_STA, and BACnet_NAME_STA is ignored.
    QTest::newRow("MS/TP name") << parGen("<BACnet_Type>1</BACnet_Type><BACnet_NAME_STA>ip</BACnet_NAME_STA>"
                                          "<BACnet_Ser_NAME_STA>line-2</BACnet_Ser_NAME_STA>")
                                << hexOf("line-2" + zeros(27)) << hexOf("line-2" + zeros(10) + kind);
    // Without a file both name fields are zero, apart from the legacy byte at 0x060.
    QTest::newRow("no file") << QByteArray() << hexOf(zeros(33)) << hexOf(zeros(16) + kind);
}

void TestParameterImages::deviceName()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, blockName);
    QFETCH(QByteArray, legacyName);

    const Parameters p = parametersOf(document);
    // hex(image, offset, count) renders count bytes from offset in the same form as the expected
    // columns.
    QCOMPARE(hex(Write_Parameter_Block(p.block), 0x644, 33), blockName);
    QCOMPARE(hex(Write_Legacy_Record(p.legacy), 0x050, 17), legacyName);
}

// Only the exact text "1" turns long object names on: "01", "true", "0", a missing element and no
// file all leave it off.
void TestParameterImages::longObjectNames_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("longNames");
    QTest::newRow("1") << parGen("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") << true;
    // The flag is still read with MS/TP selected and with another serial element also set to 1.
    QTest::newRow("1 at the MS/TP place")
        << parGen("<BACnet_Type>1</BACnet_Type><BACnet_Ser_Network>1</BACnet_Ser_Network>"
                  "<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
        << true;
    QTest::newRow("0") << parGen("<BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit>") << false;
    QTest::newRow("true") << parGen("<BACnet_Desc_Chars_Limit>true</BACnet_Desc_Chars_Limit>") << false;
    QTest::newRow("01") << parGen("<BACnet_Desc_Chars_Limit>01</BACnet_Desc_Chars_Limit>") << false;
    QTest::newRow("missing element") << parGen("") << false;
    QTest::newRow("no file") << QByteArray() << false;
}

void TestParameterImages::longObjectNames()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, longNames);
    QCOMPARE(parametersOf(document).longObjectNames, longNames);
}

void TestParameterImages::checksum()
{
    // Zeros sum to 0. An image of all 0xFF sums to 2044 × 255 = 521220, which shows that the last
    // four bytes are left out and that bytes are added as unsigned values (signed chars would
    // subtract).
    QCOMPARE(imageChecksum(QByteArray(2048, '\0')), 0u);
    // Only bytes 0..2043 count, as unsigned values.
    QByteArray ones(2048, char(0xFF));
    QCOMPARE(imageChecksum(ones), 2044u * 255u);

    // A document in MS/TP mode with both groups set gives images with many non-zero bytes to sum.
    const Parameters p = parametersOf(parGen("<BACnet_Type>1</BACnet_Type>" + bothGroups));
    for (const QByteArray &image : {Write_Parameter_Block(p.block), Write_Legacy_Record(p.legacy)}) {
        quint32 sum = 0;
        for (int i = 0; i < 2044; ++i)
            sum += u8(image, i);
        // A non-zero sum keeps the comparison from passing trivially as 0 against 0.
        QVERIFY(sum != 0);
        // The stored checksum is the little-endian word at 0x7FC, which is right after the 2044
        // summed bytes.
        QCOMPARE(u32(image, 0x7FC), sum);
    }
}

void TestParameterImages::unlistedBytesStayZero_data()
{
    QTest::addColumn<QByteArray>("document");

    // Every number -1, so each field is written with all its bits set and a
    // field written too wide or at a wrong place shows up outside the fields.
    QByteArray allOnes;
    // Octets 1..4 of the IP, mask and gateway for both the BACnet and the Modbus TCP master
    // groups.
    for (const char *prefix : {"BACnet_IP", "BACnet_SM", "BACnet_GAT", "Modbus_TCP_Master_IP", "Modbus_TCP_Master_SM",
                               "Modbus_TCP_Master_GAT"}) {
        for (int i = 1; i <= 4; ++i)
            allOnes += QByteArray("<") + prefix + QByteArray::number(i) + ">-1</" + prefix + QByteArray::number(i) + ">";
    }
    for (const char *element : {"BACnet_PORT", "BACnet_DEV_IDE", "BACnet_Ser_Baudrate", "BACnet_Ser_Parity",
                                "BACnet_Ser_ID", "BACnet_Ser_Max_Master", "BACnet_Ser_Max_Info_Frames",
                                "BACnet_Ser_DEV_IDE", "BACnet_Ser_Network", "ModbusTCPM_PORT", "ModbusTCPM_TIMEOUT",
                                "ModbusTCPM_CYCLIC"})
        allOnes += QByteArray("<") + element + ">-1</" + element + ">";
    const QByteArray name40(40, 'Z');
    // Both gateway switches are on so that the gateway octets are written. The 40-character names
    // are longer than both the 32-byte block name and the 16-byte legacy name, so any copy that
    // runs past its field would show.
    allOnes += "<BACnet_EN_GAT>1</BACnet_EN_GAT><Modbus_TCP_Master_EN_GAT>1</Modbus_TCP_Master_EN_GAT>"
               "<BACnet_NAME_STA>" + name40 + "</BACnet_NAME_STA><BACnet_Ser_NAME_STA>" + name40
        + "</BACnet_Ser_NAME_STA>";

    // The reset values are checked as well, since they fill fields without any document.
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("BACnet/IP") << parGen("<BACnet_Type>0</BACnet_Type>" + allOnes);
    QTest::newRow("MS/TP") << parGen("<BACnet_Type>1</BACnet_Type>" + allOnes);
}

void TestParameterImages::unlistedBytesStayZero()
{
    QFETCH(QByteArray, document);

    // The fields of each image as [from, to) byte ranges.
    using Ranges = QList<std::pair<int, int>>;
    // Each pair is a half-open range. For example, {0x060, 0x061} is the single byte at 0x060, and
    // {0x7FC, 0x800} is the checksum.
    const Ranges blockFields = {
        {0x000, 0x008}, {0x00C, 0x012}, {0x020, 0x03C}, {0x048, 0x04C}, {0x060, 0x061}, {0x0C4, 0x0C8},
        {0x0F8, 0x0FC}, {0x100, 0x103}, {0x10E, 0x110}, {0x12C, 0x130}, {0x134, 0x180}, {0x184, 0x190},
        {0x198, 0x19C}, {0x1AA, 0x1AB}, {0x1B4, 0x1BC}, {0x644, 0x664}, {0x700, 0x704}, {0x7FC, 0x800}};
    const Ranges legacyFields = {
        {0x000, 0x004}, {0x00C, 0x014}, {0x018, 0x01C}, {0x020, 0x03C}, {0x040, 0x042}, {0x048, 0x04C},
        {0x050, 0x061}, {0x068, 0x06A}, {0x084, 0x0AC}, {0x120, 0x144}, {0x148, 0x14F}, {0x150, 0x152},
        {0x174, 0x180}, {0x264, 0x26C}, {0x280, 0x284}, {0x7FC, 0x800}};

    // The fields the builder fills after reading ParGen.xml, all bits set.
    Parameters p = parametersOf(document);
    // These fields are not taken from ParGen.xml, so they are forced to all ones here to show
    // where they land.
    p.block.requestCount = p.legacy.requestCount = 0xFFFFFFFF;
    p.block.requestTableAddress = p.block.objectTableAddress = 0xFFFFFFFF;
    p.block.objectCounts.fill(0xFFFFFFFF);
    p.legacy.objectCounts.fill(0xFFFFFFFF);

    // The first byte outside every field that is not 0, or -1.
    const auto strayByte = [](const QByteArray &image, const Ranges &fields) {
        for (int at = 0; at < image.size(); ++at) {
            const bool listed = std::any_of(fields.begin(), fields.end(),
                                            [at](auto f) { return at >= f.first && at < f.second; });
            // QByteArray::at returns a char, and any non-zero byte counts, whatever its sign.
            if (!listed && image.at(at) != 0)
                return at;
        }
        return -1;
    };
    const QByteArray block = Write_Parameter_Block(p.block);
    const QByteArray legacy = Write_Legacy_Record(p.legacy);
    QCOMPARE(block.size(), 2048);
    QCOMPARE(legacy.size(), 2048);
    QCOMPARE(strayByte(block, blockFields), -1);
    QCOMPARE(strayByte(legacy, legacyFields), -1);
}

void TestParameterImages::readsFromFile()
{
    // The new temporary directory is empty, so the first read finds no ParGen.xml.
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");

    // A missing file is not an error; it gives exactly the reset parameters.
    Result<Parameters> missing = Read_Parameters(path);
    QVERIFY(missing.ok());
    QCOMPARE(*missing, Reset_Parameters());

    testsupport::writeFile(path, "<Par_Gen>\n<BACnet_IP1>10</BACnet_IP2>\n</Par_Gen>");
    Result<Parameters> broken = Read_Parameters(path);
    QVERIFY(!broken.ok());
    // The error text must name the file and the line of the fault, which is checked through
    // englishText().
    QVERIFY2(broken.error().englishText().contains("ParGen.xml"), qPrintable(broken.error().englishText()));
    QVERIFY2(broken.error().englishText().contains("line 2, column"), qPrintable(broken.error().englishText()));
}

QTEST_GUILESS_MAIN(TestParameterImages)
#include "tst_parameter_images.moc"
