/*
 * Checks how object rows read from the access-table XML become the object section that
 * Fill_Objects lays out. The section is 67584 bytes: 16-byte slots from offset 0, sorted by type,
 * then a name area at offset 0x7FF0, or at 0x3FF0 with long names. The name area holds
 * NUL-terminated names after a leading zero byte, and empty names point at that byte. Each slot
 * holds the position, Eng_Unit, Length, direction, absolute name address, row number and Bit, and
 * row numbers count the read rows first and the write rows after them. Tests read the bytes back
 * directly or through decodeObjectSection, and also cover parse refusals and how many objects fit.
 */
#include "image_test_helpers.h"

#include "core/image/image_layout.h"
#include "core/image/object_decoder.h"
#include "core/image/object_section.h"

#include <QtTest>

using namespace imagetest;

namespace {

Result<std::vector<BacnetObject>> readObjects(const QByteArray &file, bool longNames = false)
{
    // The file is parsed against blank tables of the chosen name length, and any error is passed
    // on before objects are read.
    const Result<AccessTables> tables = tablesOf(file, blankObjectTables(longNames));
    if (!tables)
        return tables.error();
    return readBacnetObjects(*tables);
}

std::vector<BacnetObject> objectsOf(const QByteArray &file, bool longNames = false)
{
    Result<std::vector<BacnetObject>> objects = readObjects(file, longNames);
    // qFatal ends the whole test run, so this helper and sectionOf are only used on input that
    // must succeed.
    if (!objects)
        qFatal("%s", qPrintable(objects.error().englishText()));
    return *objects;
}

ObjectSection sectionOf(const std::vector<BacnetObject> &objects, quint32 address, bool longNames,
                        ObjectTableKind kind = ObjectTableKind::Family)
{
    Result<ObjectSection> section = Fill_Objects(objects, address, longNames, kind);
    if (!section)
        qFatal("%s", qPrintable(section.error().englishText()));
    return *section;
}

// Two read rows and a write row with an empty name, the read rows given
// in an order other than the type order.
const QByteArray threeObjects = objectFile(objectRow("Analog Input", "T1") + objectRow("Binary Input", "B1"),
                                           objectRow("Analog Out", ""));

// n copies of one row, used in capacity to fill a grid.
QByteArray rows(int n, const QByteArray &type, const QByteArray &name)
{
    QByteArray all;
    for (int i = 0; i < n; ++i)
        all += objectRow(type, name);
    return all;
}

} // namespace

class TestObjectSection : public QObject {
    Q_OBJECT

private slots:
    void slotOrderAndNames_data();
    void slotOrderAndNames();
    void slotFields();
    void wholeSlots();
    void nameLimit_data();
    void nameLimit();
    void typesAndRowNumbers();
    void refusals_data();
    void refusals();
    void capacity_data();
    void capacity();
};

void TestObjectSection::slotOrderAndNames_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<int>("nameArea");  // section offset
    // Short names put the name area at 0x7FF0 for every table address, and long names move it to
    // 0x3FF0.
    QTest::newRow("K64") << image::K64_Object_Table_Address << false << 0x7FF0;
    QTest::newRow("ESP32") << image::Esp32_Object_Table_Address << false << 0x7FF0;
    QTest::newRow("base") << image::Base_Object_Table_Address << false << 0x7FF0;
    QTest::newRow("K64 long names") << image::K64_Object_Table_Address << true << 0x3FF0;
    QTest::newRow("ESP32 long names") << image::Esp32_Object_Table_Address << true << 0x3FF0;
}

void TestObjectSection::slotOrderAndNames()
{
    QFETCH(quint32, address);
    QFETCH(bool, longNames);
    QFETCH(int, nameArea);

    const ObjectSection section = sectionOf(objectsOf(threeObjects), address, longNames);
    const QByteArray &b = section.bytes;
    // The section size is the same for every address and name length.
    QCOMPARE(b.size(), 67584);
    // Name addresses in the slots are absolute: the table address plus the name-area offset.
    const quint32 nameBase = address + quint32(nameArea);

    // Slots by type: Analog Input, Analog Out, Binary Input.
    QCOMPARE(u16(b, 0 * 16 + 12), 1);           // row numbers
    // The write row gets number 3, after the two read rows, even though its slot comes second by
    // type.
    QCOMPARE(u16(b, 1 * 16 + 12), 3);
    QCOMPARE(u16(b, 2 * 16 + 12), 2);
    QCOMPARE(u8(b, 0 * 16 + 7), 0);             // directions
    QCOMPARE(u8(b, 1 * 16 + 7), 1);
    QCOMPARE(u8(b, 2 * 16 + 7), 0);
    // T1 starts one byte into the area, the empty name points at the leading zero, and B1 comes
    // after T1's three bytes, at +4.
    QCOMPARE(u32(b, 0 * 16 + 8), nameBase + 1); // name addresses
    QCOMPARE(u32(b, 1 * 16 + 8), nameBase);
    QCOMPARE(u32(b, 2 * 16 + 8), nameBase + 4);
    QVERIFY(allZero(b, 3 * 16, nameArea));

    // The area starts with the zero byte, then T1 and B1, each ended by a NUL; from +7 on every
    // byte is zero.
    QCOMPARE(hex(b, nameArea, 8), QByteArray("00 54 31 00 42 31 00 00"));
    QVERIFY(allZero(b, nameArea + 7, b.size()));

    QCOMPARE(section.counts[0], 1u);  // Analog Input
    QCOMPARE(section.counts[1], 1u);  // Analog Out
    QCOMPARE(section.counts[2], 1u);  // Binary Input
}

void TestObjectSection::slotFields()
{
    const QByteArray file = objectFile(objectRow("Analog Value", "AV", "1437", "300", "x", "70000")
                                       + objectRow("Binary Value", "BV", "12", "", "5", "95")
                                       + objectRow("Binary Input", "BI", "13", "abc", "", "95"));
    const QByteArray b = sectionOf(objectsOf(file), image::K64_Object_Table_Address, false).bytes;

    // Analog Value (type 13) before Binary Value (14); Binary Input (3) first.
    const int bi = 0, av = 16, bv = 32;
    QCOMPARE(u32(b, av + 0), 1437u);
    QCOMPARE(u16(b, av + 4), 4464);   // 70000 cut to 16 bits
    QCOMPARE(u8(b, av + 6), 44);      // 300 cut to 8 bits
    QCOMPARE(u8(b, av + 14), 0);      // a Bit that is no number
    QCOMPARE(u8(b, av + 15), 0);
    QCOMPARE(u16(b, av + 12), 1);
    QCOMPARE(u8(b, bv + 14), 5);
    // Binary objects take Length 1 when their Length is empty or not a number, while the Analog
    // Value keeps 300 cut to 8 bits.
    QCOMPARE(u8(b, bv + 6), 1);       // binary object with an empty Length
    QCOMPARE(u8(b, bi + 6), 1);       // ... or letters
    QCOMPARE(u32(b, bi + 0), 13u);
}

void TestObjectSection::wholeSlots()
{
    // A distinct value in every field, so a field at a wrong offset or of a
    // wrong width changes the bytes of its neighbours. Position 70000 needs
    // more than 16 bits; -1 sets every bit of its field.
    const QByteArray file = objectFile(objectRow("Analog Input", "T1", "70000", "4", "6", "62"),
                                       objectRow("Binary Out", "", "-1", "", "7", "-1"));
    const QByteArray b = sectionOf(objectsOf(file), image::K64_Object_Table_Address, false).bytes;
    // Name base 0x88000 + 0x7FF0 = 0x8FFF0.
    QCOMPARE(hex(b, 0, 16), QByteArray("70 11 01 00 3E 00 04 00 F1 FF 08 00 01 00 06 00"));
    // Write slot: -1 fills position and Eng_Unit, the empty Length of the binary type becomes 1,
    // direction 1, the empty name points at 0x8FFF0, row 2, Bit 7.
    QCOMPARE(hex(b, 16, 16), QByteArray("FF FF FF FF FF FF 01 01 F0 FF 08 00 02 00 07 00"));
}

void TestObjectSection::nameLimit_data()
{
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<QByteArray>("stored");
    // A 20-character name is cut to 16 without long names and kept whole with them.
    QTest::newRow("16 characters") << false << QByteArray("ABCDEFGHIJKLMNOP");
    QTest::newRow("32 characters") << true << QByteArray("ABCDEFGHIJKLMNOPQRST");
}

void TestObjectSection::nameLimit()
{
    QFETCH(bool, longNames);
    QFETCH(QByteArray, stored);

    const QByteArray file = objectFile(objectRow("Analog Input", "ABCDEFGHIJKLMNOPQRST") + objectRow("Analog Input", "Z"));
    const int nameArea = longNames ? 0x3FF0 : 0x7FF0;
    const QByteArray b = sectionOf(objectsOf(file), image::K64_Object_Table_Address, longNames).bytes;
    // The stored name ends with a NUL directly after the kept characters.
    QCOMPARE(b.mid(nameArea + 1, stored.size() + 1), stored + '\0');
    // The next name starts right after that NUL; for short names that is 0x7FF0 + 1 + 16 + 1 past
    // the table address.
    QCOMPARE(u32(b, 16 + 8), image::K64_Object_Table_Address + quint32(nameArea + 1 + stored.size() + 1));
    QCOMPARE(u8(b, nameArea + 1 + stored.size() + 1), quint8('Z'));
}

void TestObjectSection::typesAndRowNumbers()
{
    // An unknown type and a bit string still count as rows for the write rows' numbers.
    const QByteArray file = objectFile(objectRow("Bit String Value", "S") + objectRow("Thermostat", "X")
                                           + objectRow(" analog INPUT ", "A"),
                                       objectRow("Octet String", "O") + objectRow("Bit String Value", "W"));
    const std::vector<BacnetObject> objects = objectsOf(file);
    // Four of the five rows become objects: the Thermostat row has no known type, while " analog
    // INPUT " is still read as the analog input.
    QCOMPARE(objects.size(), std::size_t(4));

    // Read back, slot by slot: type, row number, direction, name.
    const auto slotsOf = [](const ObjectSection &section, quint32 address) {
        QStringList seen;
        for (const DecodedObject &o : decodeObjectSection(section.bytes, address, section.counts).objects) {
            seen << QStringLiteral("%1 row %2 dir %3 %4")
                        .arg(o.object.type).arg(o.object.rowNumber).arg(int(o.object.direction)).arg(o.object.name);
        }
        return seen;
    };
    const ObjectSection family = sectionOf(objects, image::K64_Object_Table_Address, false);
    // The analog input is the third read row; the octet string's number counts R = 3 read rows.
    QCOMPARE(slotsOf(family, image::K64_Object_Table_Address), QStringList({"1 row 3 dir 0 A", "19 row 4 dir 1 O"}));
    // After the two slots, the slot area stays zero.
    QVERIFY(allZero(family.bytes, 32, 0x7FF0));
    QCOMPARE(family.counts[19], 0u);

    // The base table adds the bit strings, last, read row before write row.
    const ObjectSection base = sectionOf(objects, image::Base_Object_Table_Address, false, ObjectTableKind::Base);
    QCOMPARE(slotsOf(base, image::Base_Object_Table_Address),
             QStringList({"1 row 3 dir 0 A", "19 row 4 dir 1 O", "20 row 1 dir 0 S", "20 row 5 dir 1 W"}));
    // Four slots fill 64 bytes, and the rest of the slot area is zero.
    QVERIFY(allZero(base.bytes, 64, 0x7FF0));
}

void TestObjectSection::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QByteArray good = objectRow("Analog Input", "T1");
    // A refusal names the XML file, the section and the 1-based row; this first message also shows
    // the advice in full.
    QTest::newRow("Position") << objectFile(good, good + objectRow("Analog Value", "x", "abc"))
                              << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Write row 2: Position is not an integer "
                                 "(\"abc\"); correct row 2 of BACnet in Write in Set BACnet Access.";
    QTest::newRow("Eng_Unit") << objectFile(good + objectRow("Analog Input", "x", "0", "2", "", "m/s"))
                              << "BACnet_in_Read row 2: Eng_Unit is not an integer";
    QTest::newRow("Length") << objectFile(objectRow("Analog Input", "x", "0", "four"))
                            << "BACnet_in_Read row 1: Length is not an integer";
    // An empty Length is refused for an octet string, unlike the binary objects in slotFields,
    // which take 1.
    QTest::newRow("Length empty") << objectFile(objectRow("Octet String", "x", "0", ""))
                                  << "BACnet_in_Read row 1: Length is not an integer";
    // A missing attribute is refused, though an empty Mnemonic is accepted elsewhere in these
    // tests.
    QTest::newRow("Mnemonic missing")
        << objectFile("<row Data_Type=\"Analog Input\" Eng_Unit=\"1\" Position=\"0\" Bit=\"\" Length=\"2\"/>")
        << "BACnet_in_Read row 1: Mnemonic is missing";
    QTest::newRow("Bit missing")
        << objectFile("<row Data_Type=\"Analog Input\" Eng_Unit=\"1\" Position=\"0\" Length=\"2\" Mnemonic=\"\"/>")
        << "BACnet_in_Read row 1: Bit is missing";
    QTest::newRow("Data_Type missing") << objectFile({}, "<row Eng_Unit=\"1\"/>")
                                       << "BACnet_in_Write row 1: Data_Type is missing";
    // A file without the write section is refused as a whole, naming only the file.
    QTest::newRow("section missing")
        << QByteArray("<BACnet_to_Modbus><BACnet_in_Read/></BACnet_to_Modbus>")
        << "ModbusTCPM_BACnet_SetAccess.xml: the section BACnet_in_Write is missing";
}

void TestObjectSection::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const Result<std::vector<BacnetObject>> objects = readObjects(file);
    QVERIFY(!objects.ok());
    QVERIFY2(objects.error().englishText().contains(message), qPrintable(objects.error().englishText()));
}

void TestObjectSection::capacity_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<ObjectTableKind>("kind");
    QTest::addColumn<bool>("fits");
    // The slot area limits the count: 0x7FF0 / 16 = 2047 slots, and 0x3FF0 / 16 = 1023. Names
    // would still fit, since 2048 short names need 2048 × 17 + 1 = 34817 bytes against 67584 −
    // 32752 = 34832.
    QTest::newRow("2047") << 2047 << false << ObjectTableKind::Base << true;
    QTest::newRow("2048") << 2048 << false << ObjectTableKind::Base << false;
    QTest::newRow("1023 long") << 1023 << true << ObjectTableKind::Family << true;
    QTest::newRow("1024 long") << 1024 << true << ObjectTableKind::Family << false;
}

void TestObjectSection::capacity()
{
    QFETCH(int, count);
    QFETCH(bool, longNames);
    QFETCH(ObjectTableKind, kind);
    QFETCH(bool, fits);

    // Longest names, so the name area is as full as it gets.
    const QByteArray name = longNames ? QByteArray(32, 'n') : QByteArray(16, 'n');
    // The read grid full, the rest in the write grid.
    const int readRows = std::min(count, longNames ? 1000 : 2000);
    const std::vector<BacnetObject> objects = objectsOf(
        objectFile(rows(readRows, "Accumulator", name), rows(count - readRows, "Accumulator", name)), longNames);
    const Result<ObjectSection> section = Fill_Objects(objects, image::K64_Object_Table_Address, longNames, kind);
    QCOMPARE(section.ok(), fits);
    if (fits) {
        const int nameArea = image::objectSectionShape(longNames).nameAreaOffset;
        const QByteArray &b = section->bytes;
        QCOMPARE(b.size(), 67584);
        // All objects share one type, so slots follow row order and the last slot before the name
        // area holds row number count.
        QCOMPARE(u16(b, nameArea - 16 + 12), count);  // the last slot written
        QCOMPARE(u8(b, nameArea), 0);
        QCOMPARE(u8(b, nameArea + 1), quint8('n'));
        // Each name takes its characters plus a NUL; for 2047 short names the last starts at
        // 0x7FF0 + 1 + 2046 × 17 = 67535 and ends at 67552, inside the 67584 bytes.
        QCOMPARE(u32(b, nameArea - 16 + 8),
                 image::K64_Object_Table_Address + quint32(nameArea + 1 + (count - 1) * (name.size() + 1)));
    } else {
        // The refusal states how many objects were given.
        QVERIFY2(section.error().englishText().contains(QStringLiteral("%1 objects do not fit").arg(count)),
                 qPrintable(section.error().englishText()));
    }
}

QTEST_GUILESS_MAIN(TestObjectSection)
#include "tst_object_section.moc"
