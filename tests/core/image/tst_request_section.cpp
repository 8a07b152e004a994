/*
 * Tests that turn Modbus request rows from an access file into fixed 32-byte slots of the device
 * image. Every case builds a file from `requestRow` and `requestFile`. It parses the file into
 * request tables, turns those into `ModbusRequest` values with `Fill_Requests`, and writes them
 * with `Write_Request_Section` in the Legacy or New layout. The cases then read single fields back
 * at fixed byte offsets. Other cases check the refusal messages for bad rows, the order of reads
 * and writes in the section, the padding of unused slots, and the limit of 1024 slots.
 */
#include "image_test_helpers.h"

#include "core/image/request_section.h"

#include "core/shell/decimal.h"

#include <QLocale>
#include <QtTest>

#include <utility>

using namespace imagetest;

namespace {

// Runs both stages, parsing the tables and then filling requests, so each test sees either the
// request list or the first error. `mark` is the decimal mark handed to `Fill_Requests`.
Result<std::vector<ModbusRequest>> requestsOf(const QByteArray &file, QChar mark = u'.')
{
    // Parsing errors stop here, before any request is filled.
    const Result<AccessTables> tables = tablesOf(file, blankRequestTables());
    if (!tables)
        return tables.error();
    // Read rows and write rows come back in one vector. `slotOrderAndEmptySlots` shows the reads
    // coming first.
    return Fill_Requests(*tables, mark);
}

// The first slot of a file holding one row, in the given layout.
QByteArray firstSlot(const QByteArray &row, bool write, RequestLayout layout = RequestLayout::New)
{
    // A write row goes in the second argument of `requestFile`, so the file's read list stays
    // empty and the row still lands in slot 0.
    const Result<std::vector<ModbusRequest>> requests =
        requestsOf(write ? requestFile({}, row) : requestFile(row));
    if (!requests)
        qFatal("%s", qPrintable(requests.error().englishText()));
    // Aborts the whole test run on a refused row, because every caller of this helper expects a
    // valid row.
    return Write_Request_Section(*requests, layout).left(32);
}

// Builds `n` default rows of one kind, for the capacity tests.
QByteArray rows(int n, bool write)
{
    QByteArray all;
    for (int i = 0; i < n; ++i)
        all += requestRow(write);
    return all;
}

} // namespace

class TestRequestSection : public QObject {
    Q_OBJECT

private slots:
    void holdingRegisterExample();
    void wholeSlot_data();
    void wholeSlot();
    void functionCodes_data();
    void functionCodes();
    void slotFields_data();
    void slotFields();
    void flags_data();
    void flags();
    void factorIgnoresLocaleMark_data();
    void factorIgnoresLocaleMark();
    void slotOrderAndEmptySlots();
    void refusals_data();
    void refusals();
    void capacity_data();
    void capacity();
};

void TestRequestSection::holdingRegisterExample()
{
    const QByteArray slot = firstSlot(requestRow(false, "Type=Holding Register;NPoint=10;IP_Address=192.168.0.20;Port=502"),
                                      false);
    QCOMPARE(u8(slot, 9), 3);
    QCOMPARE(u8(slot, 30), 20);
    QCOMPARE(u16(slot, 12), 10);
    QCOMPARE(hex(slot, 16, 4), QByteArray("14 00 A8 C0"));
    QCOMPARE(hex(slot, 14, 2), QByteArray("F6 01"));
}

// Each row gives one full 32-byte slot in the Legacy layout. The New layout is checked against
// this slot with its bytes 28 and 29 exchanged.
void TestRequestSection::wholeSlot_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QByteArray>("legacySlot");  // the 32 bytes with the flag byte at 29

    // A distinct value in every field, so a field at a wrong offset or of a
    // wrong width changes the bytes of its neighbours.
    QTest::newRow("read, every field")
        << false
        << QByteArray("IP_Address=192.168.0.20;Port=8080;Slave_ID=17;Type=Input Register;Address=4660;NPoint=10;"
                      "PollTime=168496141;MaxError=16909060;Position=258;Bit=3;Float_Conv=Y;Endian=Little;"
                      "MultiplicationFactor=0.1;Signed=Y;Swap_W=Y")
        << QByteArray("02 01 03 00 0D 0C 0B 0A 11 04 34 12 0A 00 90 1F "
                      "14 00 A8 C0 CD CC CC 3D 04 03 02 01 00 07 14 08");
    // Edge values are chosen so that overflow or sign mistakes show. A port of -1 and a poll time
    // of -1 come out as all FF bytes, and address 65535 fills two bytes.
    QTest::newRow("write, every field")
        << true
        << QByteArray("IP_Address=10.0.0.255;Port=-1;Slave_ID=255;Type=Coil Status;Address=65535;NPoint=1;"
                      "PollTime=-1;OnChange=Y;MaxError=0;Position=1438;Bit=7;Float_Conv=N;Endian=Big;"
                      "MultiplicationFactor=5;Signed=Y;Swap_W=N;Force_F16=Y")
        << QByteArray("9E 05 07 00 FF FF FF FF FF 0F FF FF 01 00 FF FF "
                      "FF 00 00 0A 00 00 80 3F 00 00 00 00 00 04 00 01");
}

void TestRequestSection::wholeSlot()
{
    QFETCH(bool, write);
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, legacySlot);

    // The same row is written in both layouts, so any difference between them comes from the
    // layout alone.
    const QByteArray row = requestRow(write, changes);
    QCOMPARE(hex(firstSlot(row, write, RequestLayout::Legacy), 0, 32), legacySlot);
    // The new layout moves the flag byte from 29 to 28 and nothing else.
    QByteArray newSlot = QByteArray::fromHex(legacySlot);
    // Byte 28 is zero in every legacy slot, so swapping the two bytes moves the flag byte to 28
    // and leaves a zero at 29.
    std::swap(newSlot[28], newSlot[29]);
    QCOMPARE(hex(firstSlot(row, write, RequestLayout::New), 0, 32), hex(newSlot, 0, 32));
}

// `code` is the byte at offset 9 and `byteCount` the byte at offset 30. For reads, `byteCount` is
// the number of reply bytes the point count needs.
void TestRequestSection::functionCodes_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("byteCount");

    // Coils take one bit each, rounded up to whole bytes: 9 coils need 2 bytes, 8 coils need 1.
    QTest::newRow("read coils 9") << false << QByteArray("Type=Coil Status;NPoint=9") << 1 << 2;
    QTest::newRow("read coils 8") << false << QByteArray("Type=Coil Status;NPoint=8") << 1 << 1;
    // 2000 coils / 8 = 250 bytes.
    QTest::newRow("read coils 2000") << false << QByteArray("Type=Coil Status;NPoint=2000") << 1 << 250;
    QTest::newRow("read inputs 16") << false << QByteArray("Type=Input Status;NPoint=16") << 2 << 2;
    QTest::newRow("read holding 1") << false << QByteArray("Type=Holding Register;NPoint=1") << 3 << 2;
    // Registers take two bytes each: 125 × 2 = 250.
    QTest::newRow("read input registers 125") << false << QByteArray("Type=Input Register;NPoint=125") << 4 << 250;
    QTest::newRow("read any letter case and blanks") << false << QByteArray("Type= input STATUS ;NPoint=3") << 2 << 1;
    // An unknown type gives code 0 but still sizes the reply as registers: 200 × 2 = 400, which
    // does not fit the single byte and wraps to 400 − 256 = 144.
    QTest::newRow("read unknown type") << false << QByteArray("Type=Holding;NPoint=200") << 0 << 144;
    // Write rows always have byte count 0. One point gives a single write: code 5 for a coil, code
    // 6 for a register. More than one point, or `Force_F16` set to Y in either letter case, gives
    // the multiple write: code 15 or 16.
    QTest::newRow("write coil 1") << true << QByteArray("Type=Coil Status;NPoint=1") << 5 << 0;
    QTest::newRow("write coil 1 forced") << true << QByteArray("Type=Coil Status;NPoint=1;Force_F16=Y") << 15 << 0;
    QTest::newRow("write coils 8") << true << QByteArray("Type=Coil Status;NPoint=8") << 15 << 0;
    QTest::newRow("write holding 1") << true << QByteArray("Type=Holding Register;NPoint=1") << 6 << 0;
    QTest::newRow("write holding 1 forced") << true << QByteArray("Type=Holding Register;NPoint=1;Force_F16=y") << 16 << 0;
    QTest::newRow("write holding 2") << true << QByteArray("Type=Holding Register;NPoint=2") << 16 << 0;
    QTest::newRow("write holding 2 forced") << true << QByteArray("Type=Holding Register;NPoint=2;Force_F16=Y") << 16 << 0;
    // `Force_F16` without a value counts as not set.
    QTest::newRow("write holding 1, no Force_F16") << true << QByteArray("Type=Holding Register;NPoint=1;Force_F16") << 6 << 0;
    // Types of the read list are no write requests.
    QTest::newRow("write input status") << true << QByteArray("Type=Input Status;NPoint=1") << 0 << 0;
    QTest::newRow("write input register") << true << QByteArray("Type=Input Register;NPoint=4") << 0 << 0;
    // On read rows the forcing flag does not change the read code.
    QTest::newRow("read rows ignore Force_F16") << false << QByteArray("Type=Holding Register;NPoint=1;Force_F16=Y") << 3 << 2;
}

void TestRequestSection::functionCodes()
{
    QFETCH(bool, write);
    QFETCH(QByteArray, changes);
    QFETCH(int, code);
    QFETCH(int, byteCount);
    // Only slot 0 is read, so each row holds a single request.
    const QByteArray slot = firstSlot(requestRow(write, changes), write);
    QCOMPARE(int(u8(slot, 9)), code);
    QCOMPARE(int(u8(slot, 30)), byteCount);
}

void TestRequestSection::slotFields_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("expected");

    // Each row names one field by its offset and width (1, 2 or 4 bytes) and gives the value
    // expected there. `field` reads the value back from the slot.
    const auto row = [](const char *name, bool write, const char *changes, int offset, int width, quint32 value) {
        QTest::newRow(name) << write << QByteArray(changes) << offset << width << value;
    };
    row("position", false, "Position=1438", 0, 2, 1438);
    row("bit", false, "Bit=7", 2, 2, 7);
    // Values wider than the field are truncated to its low bytes: 70000 − 65536 = 4464.
    row("position 70000", false, "Position=70000", 0, 2, 4464);
    row("bit 300", false, "Bit=300", 2, 2, 300);
    // An empty or non-numeric Bit becomes 0 and is not refused, unlike the missing Bit attribute
    // in `refusals_data`.
    row("empty bit", false, "Bit=", 2, 2, 0);
    row("bit letters", false, "Bit=x", 2, 2, 0);
    row("poll time", false, "PollTime=100000000", 4, 4, 100000000);
    row("slave id", false, "Slave_ID=247", 8, 1, 247);
    // One byte keeps 300 − 256 = 44.
    row("slave id 300", false, "Slave_ID=300", 8, 1, 44);
    row("address", false, "Address=65535", 10, 2, 65535);
    row("port", false, "Port=1502", 14, 2, 1502);
    // A missing or non-numeric port falls back to 502.
    row("port missing", false, "Port", 14, 2, 502);
    row("port letters", false, "Port=modbus", 14, 2, 502);
    row("port 70000", false, "Port=70000", 14, 2, 4464);
    // Blanks around the octets are accepted. The four octets read back as one value with the first
    // octet in the high byte.
    row("ip with blanks", false, "IP_Address= 10 . 0 .1. 2 ", 16, 4, 0x0A000102);
    // Each octet is truncated to one byte, so 300 becomes 0x2C (44) and is not refused.
    row("ip octet 300", false, "IP_Address=300.0.0.1", 16, 4, 0x2C000001);
    row("max error", false, "MaxError=100000000", 24, 4, 100000000);
    // Byte 31 holds two flags: 0x01 for send-on-change, which only write rows set, and 0x08 for
    // word swap. The two combine by OR: 0x08 | 0x01 = 0x09.
    row("send on change", true, "OnChange=Y", 31, 1, 0x01);
    row("no send on change", true, "OnChange=N", 31, 1, 0x00);
    row("read rows never send on change", false, "OnChange=Y", 31, 1, 0x00);
    row("swap words", false, "Swap_W=Y", 31, 1, 0x08);
    row("swap words and on change", true, "Swap_W=y;OnChange= y", 31, 1, 0x09);
    // Write rows leave byte 30 at 0 whatever their point count.
    row("write byte count", true, "NPoint=100", 30, 1, 0);
}

void TestRequestSection::slotFields()
{
    QFETCH(bool, write);
    QFETCH(QByteArray, changes);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, expected);
    QCOMPARE(field(firstSlot(requestRow(write, changes), write), offset, width), expected);
}

// The flag bits seen across these rows are 0x02 for float conversion, 0x01 for little endian and
// 0x04 for signed. The factor is a little-endian float. It stays 1.0 (`00 00 80 3F`) when float
// conversion is off or the factor cannot be read.
void TestRequestSection::flags_data()
{
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("factor");  // bytes 20..23

    QTest::newRow("float, little, signed, 0.1")
        << QByteArray("Float_Conv=Y;Endian=Little;Signed=Y;MultiplicationFactor=0.1") << 0x07
        << QByteArray("CD CC CC 3D");
    QTest::newRow("float off keeps 1.0") << QByteArray("Float_Conv=N;MultiplicationFactor=10") << 0x00
                                         << QByteArray("00 00 80 3F");
    // Big endian drops the 0x01 bit, leaving only float (0x02).
    QTest::newRow("float, big endian") << QByteArray("Float_Conv=y;Endian=BIG;MultiplicationFactor=10") << 0x02
                                       << QByteArray("00 00 20 41");
    // A missing Endian value counts as little, so float + little = 0x03.
    QTest::newRow("endian missing builds as little") << QByteArray("Float_Conv=Y;Endian;MultiplicationFactor=2")
                                                     << 0x03 << QByteArray("00 00 00 40");
    QTest::newRow("endian any case") << QByteArray("Float_Conv=Y;Endian= little ") << 0x03 << QByteArray("00 00 80 3F");
    QTest::newRow("float_conv missing") << QByteArray("Float_Conv;Signed=Y;MultiplicationFactor=10") << 0x04
                                        << QByteArray("00 00 80 3F");
    // A comma works as a decimal mark too: `2,5` gives 2.5.
    QTest::newRow("comma factor") << QByteArray("Float_Conv=Y;MultiplicationFactor=2,5") << 0x03
                                  << QByteArray("00 00 20 40");
    // Just above the midpoint between 1.0f and the next float: rounding
    // through a double would land on the midpoint and then on 1.0f.
    QTest::newRow("factor rounds once") << QByteArray("Float_Conv=Y;MultiplicationFactor=1.000000059604644775390625001")
                                        << 0x03 << QByteArray("01 00 80 3F");
    // Unreadable or missing factors fall back to 1.0 without refusing the row.
    QTest::newRow("factor letters") << QByteArray("Float_Conv=Y;MultiplicationFactor=ten") << 0x03
                                    << QByteArray("00 00 80 3F");
    QTest::newRow("factor missing") << QByteArray("Float_Conv=Y;MultiplicationFactor") << 0x03
                                    << QByteArray("00 00 80 3F");
    // An `Operation` of the form `: x` replaces `MultiplicationFactor` with 1/x. Here 1/100 =
    // 0.01, whatever factor was also given.
    QTest::newRow("operation wins") << QByteArray("Float_Conv=Y;MultiplicationFactor=5;Operation=: 100") << 0x03
                                    << QByteArray("0A D7 23 3C");
    // 1/0.08 = 12.5.
    QTest::newRow("operation 0.08") << QByteArray("Float_Conv=Y;Operation=: 0.08") << 0x03
                                    << QByteArray("00 00 48 41");
    // With a comma inside the Operation, the operation is not understood, and the factor falls
    // back to 1.0 instead of to `MultiplicationFactor`.
    QTest::newRow("operation unknown") << QByteArray("Float_Conv=Y;MultiplicationFactor=5;Operation=: 0,08") << 0x03
                                       << QByteArray("00 00 80 3F");
}

void TestRequestSection::flags()
{
    QFETCH(QByteArray, changes);
    QFETCH(int, flags);
    QFETCH(QByteArray, factor);

    // The flag and factor rules must hold for read rows and write rows alike.
    for (bool write : {false, true}) {
        const QByteArray row = requestRow(write, changes);
        const QByteArray legacy = firstSlot(row, write, RequestLayout::Legacy);
        const QByteArray current = firstSlot(row, write, RequestLayout::New);
        // Legacy keeps the flags at byte 29 with byte 28 zero; New has them the other way round.
        QCOMPARE(int(u8(legacy, 29)), flags);
        QCOMPARE(int(u8(legacy, 28)), 0);
        QCOMPARE(int(u8(current, 28)), flags);
        QCOMPARE(int(u8(current, 29)), 0);
        // The factor bytes do not depend on the layout, so the legacy slot alone is checked.
        QCOMPARE(hex(legacy, 20, 4), factor);
        // Apart from the flag byte the two layouts agree.
        QCOMPARE(legacy.left(28), current.left(28));
        QCOMPARE(legacy.mid(30), current.mid(30));
    }
}

// The factor must parse the same way whether the process locale uses a point or a comma, and
// whichever of the two the row uses.
void TestRequestSection::factorIgnoresLocaleMark_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("factor");
    QTest::newRow("comma locale, point") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("0.1");
    QTest::newRow("comma locale, comma") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("0,1");
    QTest::newRow("point locale, point") << QLocale(QLocale::English, QLocale::UnitedStates) << QByteArray("0.1");
    QTest::newRow("point locale, comma") << QLocale(QLocale::English, QLocale::UnitedStates) << QByteArray("0,1");
}

void TestRequestSection::factorIgnoresLocaleMark()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, factor);

    // A default-constructed `QLocale` copies the current default, which is put back after the slot
    // is built.
    const QLocale saved;
    QLocale::setDefault(locale);
    // `Decimal_Separator` is read after `setDefault`, so it reflects the test locale. The later
    // compare checks that it matches that locale's decimal point.
    const QChar mark = Decimal_Separator();
    const QByteArray slot = [&] {
        const QByteArray row = requestRow(false, "Float_Conv=Y;Endian=Little;Signed=Y;MultiplicationFactor=" + factor);
        const Result<std::vector<ModbusRequest>> requests = requestsOf(requestFile(row), mark);
        // A refusal yields an empty slot, so the comparisons below fail rather than crash.
        return requests ? Write_Request_Section(*requests, RequestLayout::New).left(32) : QByteArray();
    }();
    // Restored before any `QCOMPARE`, because a failing compare returns from the test and would
    // leave the locale changed for the next rows.
    QLocale::setDefault(saved);

    QCOMPARE(mark, locale.decimalPoint().front());
    QCOMPARE(hex(slot, 20, 4), QByteArray("CD CC CC 3D"));
    QCOMPARE(u8(slot, 28), 0x07);
}

void TestRequestSection::slotOrderAndEmptySlots()
{
    // Three read rows and two write rows, each with a distinct `Position`, so that the slot order
    // can be read back from bytes 0..1.
    const QByteArray file = requestFile(requestRow(false, "Position=10") + requestRow(false, "Position=11")
                                            + requestRow(false, "Position=12"),
                                        requestRow(true, "Position=20") + requestRow(true, "Position=21"));
    const Result<std::vector<ModbusRequest>> requests = requestsOf(file);
    QVERIFY(requests.ok());
    QCOMPARE(requests->size(), std::size_t(5));

    for (RequestLayout layout : {RequestLayout::Legacy, RequestLayout::New}) {
        const QByteArray section = Write_Request_Section(*requests, layout);
        // 1024 slots × 32 bytes = 32768, whatever the number of requests.
        QCOMPARE(section.size(), 32768);
        const QList<int> positions = {10, 11, 12, 20, 21};
        for (int s = 0; s < 5; ++s)
            QCOMPARE(int(u16(section, s * 32)), positions[s]);
        // The code byte tells the kinds apart: slot 3, the first write, carries 6, and slot 2, the
        // last read, carries 3.
        QCOMPARE(u8(section, 3 * 32 + 9), 6);  // the writes
        QCOMPARE(u8(section, 2 * 32 + 9), 3);
        // Unused slots are all zero except the factor, which is 1.0 at bytes 20..23.
        const QByteArray empty = QByteArray(20, '\0') + QByteArray("\x00\x00\x80\x3F", 4) + QByteArray(8, '\0');
        for (int s = 5; s < 1024; ++s)
            QCOMPARE(section.mid(s * 32, 32), empty);
    }
}

void TestRequestSection::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // Each message names the file and the section, with rows counted from 1 within that section.
    // Only a fragment of the message is matched.
    const QByteArray good = requestRow(false);
    // The first two rows are valid, so the message must point at row 3.
    QTest::newRow("Position") << requestFile(good + good + requestRow(false, "Position=abc"))
                              << "ModbusTCPM_SetAccess.xml, Modbus_Read row 3: Position is not an integer (\"abc\"); "
                                 "correct row 3 of Modbus Read in Set Modbus Access.";
    // The write section counts its rows separately: a bad first write row is "row 1" even after a
    // read row.
    QTest::newRow("ip with two dots") << requestFile(good, requestRow(true, "IP_Address=192.168.0"))
                                      << "Modbus_Write row 1: IP_Address \"192.168.0\" is not an address";
    QTest::newRow("ip with five parts") << requestFile(requestRow(false, "IP_Address=1.2.3.4.5"))
                                        << "Modbus_Read row 1: IP_Address \"1.2.3.4.5\"";
    QTest::newRow("ip letters") << requestFile(requestRow(false, "IP_Address=192.168.x.1"))
                                << "Modbus_Read row 1: IP_Address \"192.168.x.1\"";
    QTest::newRow("ip missing") << requestFile(requestRow(false, "IP_Address")) << "Modbus_Read row 1: IP_Address is missing";
    QTest::newRow("Slave_ID") << requestFile(requestRow(false, "Slave_ID=one")) << "Slave_ID is not an integer";
    QTest::newRow("NPoint empty") << requestFile(requestRow(false, "NPoint=")) << "NPoint is not an integer";
    QTest::newRow("Address") << requestFile(requestRow(false, "Address=0x10")) << "Address is not an integer";
    // A blank inside the number makes the value non-numeric.
    QTest::newRow("PollTime") << requestFile({}, requestRow(true, "PollTime=1 000")) << "Modbus_Write row 1: PollTime";
    QTest::newRow("MaxError missing") << requestFile(requestRow(false, "MaxError")) << "MaxError is missing";
    // The editors read Start Bit as a required attribute; only its text may be empty.
    QTest::newRow("Bit missing") << requestFile(requestRow(false, "Bit")) << "Modbus_Read row 1: Bit is missing";
    // A file that lacks a whole section is refused at the file level, before any row is looked at.
    QTest::newRow("section missing") << QByteArray("<BACnet_to_Modbus><Modbus_Read/></BACnet_to_Modbus>")
                                     << "ModbusTCPM_SetAccess.xml: the section Modbus_Write is missing";
}

void TestRequestSection::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const Result<std::vector<ModbusRequest>> requests = requestsOf(file);
    QVERIFY(!requests.ok());
    // The full message is printed on failure, so a wording change shows what was actually
    // produced.
    QVERIFY2(requests.error().englishText().contains(message), qPrintable(requests.error().englishText()));
}

void TestRequestSection::capacity_data()
{
    QTest::addColumn<int>("reads");
    QTest::addColumn<int>("writes");
    QTest::addColumn<bool>("fits");
    // 1000 + 24 = 1024 requests fill every slot exactly; one more is refused with the count in the
    // message.
    QTest::newRow("1024") << 1000 << 24 << true;
    QTest::newRow("1025") << 1000 << 25 << false;
}

void TestRequestSection::capacity()
{
    QFETCH(int, reads);
    QFETCH(int, writes);
    QFETCH(bool, fits);
    // The refusal comes from the request list itself, before any section is written.
    const Result<std::vector<ModbusRequest>> requests = requestsOf(requestFile(rows(reads, false), rows(writes, true)));
    QCOMPARE(requests.ok(), fits);
    if (fits) {
        const QByteArray section = Write_Request_Section(*requests, RequestLayout::New);
        QCOMPARE(section.size(), 32768);
        // Slot 1023 holds the 24th write, the last request, which shows that no slot was skipped.
        QCOMPARE(u8(section, 1023 * 32 + 9), 6);  // the last slot holds the last write
    } else {
        QVERIFY2(requests.error().englishText().contains("1025 requests do not fit the device's 1024 request slots"),
                 qPrintable(requests.error().englishText()));
    }
}

QTEST_GUILESS_MAIN(TestRequestSection)
#include "tst_request_section.moc"
