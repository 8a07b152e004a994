/*
 * Tests the byte layout the builder writes: the five bank files' sizes, where object slots, name
 * areas, request tables and parameter blocks sit, which count field each object type feeds, and
 * how the K64 and ESP32 families differ. Other tests check that building is repeatable and
 * independent of the locale, that long names change the object section layout, and that a refused
 * or failed build leaves the existing bank files and banks.manifest as they were. Projects come
 * from the example fixture or from XML built with objectRow and requestRow; compile() makes images
 * in memory, while buildProject writes them to bin.
 */
#include "image_test_helpers.h"

#include "core/image/bank_decoder.h"
#include "core/image/bank_images.h"
#include "core/image/bank_set.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagetest;

namespace {

// The three files copied from the example fixture into a test folder.
const QStringList exampleFiles = {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"};

void copyExample(const QString &dir)
{
    for (const QString &name : exampleFiles)
        testsupport::writeFile(QDir(dir).filePath(name), testsupport::readFile(testsupport::fixturePath("image/example/" + name)));
}

QString binFile(const QString &dir, const QString &name)
{
    return QDir(dir).filePath("bin/" + name);
}

BankImages readBanks(const QString &dir)
{
    const auto r = [&](const char *name) { return testsupport::readFile(binFile(dir, name)); };
    // Brace initialisation fills BankImages' members in declaration order, so this read order must
    // match it.
    return {r("bank1.bin"), r("bank1_K64.bin"), r("bank2_K64.bin"), r("bank1_ESP32.bin"), r("bank2_ESP32.bin")};
}

BankImages compile(const QString &dir)
{
    Result<BankImages> images = Compile_Configuration(dir);
    // A compile error ends the run; callers only check layout.
    if (!images)
        qFatal("%s", qPrintable(images.error().englishText()));
    return *images;
}

QByteArray objectRows(int n, const QByteArray &name)
{
    QByteArray rows;
    // Alternates Multi State Input (even i) and Analog Value (odd i), all with the same name.
    for (int i = 0; i < n; ++i)
        rows += objectRow(i % 2 ? "Analog Value" : "Multi State Input", name);
    return rows;
}

QByteArray requestRows(int n)
{
    QByteArray rows;
    // Default request rows, used only to go past the request and row limits.
    for (int i = 0; i < n; ++i)
        rows += requestRow(false);
    return rows;
}

// An unused 32-byte request slot: zero except the four bytes at offset 20, where exampleLayout
// finds a request's factor.
const QByteArray emptyRequestSlot = QByteArray(20, '\0') + QByteArray("\x00\x00\x80\x3F", 4) + QByteArray(8, '\0');

// Offsets where the two images differ, all inside the given ranges.
bool differOnlyIn(const QByteArray &a, const QByteArray &b, const QList<std::pair<int, int>> &ranges)
{
    // Each differing offset must fall in some half-open range [first, second), and the images must
    // also have the same size.
    for (int at : differingOffsets(a, b)) {
        if (std::none_of(ranges.begin(), ranges.end(), [&](auto r) { return at >= r.first && at < r.second; }))
            return false;
    }
    return a.size() == b.size();
}

} // namespace

class TestBankImages : public QObject {
    Q_OBJECT

private slots:
    void emptyProject();
    void exampleLayout();
    void countOffsets_data();
    void countOffsets();
    void familiesDifferOnlyInAddresses();
    void buildingTwiceGivesIdenticalFiles();
    void longObjectNames();
    void factorUnderCommaLocale();
    void refusalsLeaveBanksUntouched_data();
    void refusalsLeaveBanksUntouched();
    void failedWriteChangesNoBank();
    void missingProjectFolder();
};

void TestBankImages::emptyProject()
{
    QTemporaryDir dir;
    QVERIFY(buildProject(dir.path()).ok());  // bin is made when missing

    const BankImages b = readBanks(dir.path());
    // bank1 holds 0x10800 bytes of objects, a 0x8000-byte legacy request table at 0x10800 and a
    // 0x800-byte parameter record at 0x18800: 0x19000 = 102400 bytes.
    QCOMPARE(b.bank1.size(), 102400);
    QCOMPARE(b.bank1K64.size(), 2048);
    // Both bank2 files are 0x18800 = 100352 bytes, an object section of 0x10800 and a request
    // table of 0x8000, in opposite order for K64 and ESP32.
    QCOMPARE(b.bank2K64.size(), 100352);
    QCOMPARE(b.bank1Esp32.size(), 2048);
    QCOMPARE(b.bank2Esp32.size(), 100352);

    // Object sections of an empty project are all zero.
    QVERIFY(allZero(b.bank1, 0, 0x10800));
    QVERIFY(allZero(b.bank2K64, 0x8000, 0x18800));
    QVERIFY(allZero(b.bank2Esp32, 0, 0x10800));
    // 1024 request slots of 32 bytes fill each 0x8000-byte table.
    for (int s = 0; s < 1024; ++s) {
        QCOMPARE(b.bank1.mid(0x10800 + s * 32, 32), emptyRequestSlot);
        QCOMPARE(b.bank2K64.mid(s * 32, 32), emptyRequestSlot);
        QCOMPARE(b.bank2Esp32.mid(0x10800 + s * 32, 32), emptyRequestSlot);
    }
    // Parameter images without ParGen.xml.
    QCOMPARE(u8(b.bank1, 0x18800 + 0x60), 0x25);
    QCOMPARE(u32(b.bank1, 0x18800 + 0x48), 0u);
    QCOMPARE(hex(b.bank1K64, 0x28, 4), QByteArray("C0 A8 02 CD"));
    QCOMPARE(u32(b.bank1K64, 0xC4), 0x80000u);
    // Offset 0xF8 holds the family's object section address: 0x88000 for K64 and 0x310000 for
    // ESP32, the bases of the name addresses in exampleLayout.
    QCOMPARE(u32(b.bank1K64, 0xF8), 0x88000u);
    QCOMPARE(u32(b.bank1Esp32, 0xC4), 0x320800u);
    QCOMPARE(u32(b.bank1Esp32, 0xF8), 0x310000u);
    // The stored sum at 0x7FC equals imageChecksum over the whole 2048-byte block, and for bank1
    // over its record from 0x18800.
    QCOMPARE(u32(b.bank1K64, 0x7FC), imageChecksum(b.bank1K64));
    QCOMPARE(u32(b.bank1, 0x18800 + 0x7FC), imageChecksum(b.bank1.mid(0x18800)));
}

void TestBankImages::exampleLayout()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    const BankImages b = compile(dir.path());
    // The legacy record, cut out so that its offsets count from its own start.
    const QByteArray legacy = b.bank1.mid(0x18800);

    // bank1: base object table for 0x4F800, bit string included and last.
    // Rows: read T1 (AI), B1 (BI), S1 (bit string), AV1 (AV); write "" (AO), BV1 (BV).
    const QList<int> rowOrder = {1, 5, 2, 4, 6, 3};
    // Slots are 16 bytes with the row number as a u16 at byte 12, in BACnet type order.
    for (int s = 0; s < rowOrder.size(); ++s)
        QCOMPARE(int(u16(b.bank1, s * 16 + 12)), rowOrder[s]);
    // Everything between the six slots and the name area is zero.
    QVERIFY(allZero(b.bank1, 6 * 16, 0x7FF0));
    // Names follow slot order, each zero-terminated, after a leading zero byte that the unnamed
    // slot points at.
    QCOMPARE(b.bank1.mid(0x7FF0, 18), QByteArray("\0T1\0B1\0AV1\0BV1\0S1\0", 18));
    // Name addresses are device addresses: T1 at 0x4F800 + 0x7FF0 + 1, the unnamed slot at the
    // leading zero, S1 at +15, after the 15 bytes of the earlier names.
    QCOMPARE(u32(b.bank1, 0 * 16 + 8), 0x4F800u + 0x7FF0 + 1);
    QCOMPARE(u32(b.bank1, 1 * 16 + 8), 0x4F800u + 0x7FF0);
    QCOMPARE(u32(b.bank1, 5 * 16 + 8), 0x4F800u + 0x7FF0 + 15);

    // Legacy request table at 0x10800: flag byte 29.
    QCOMPARE(u8(b.bank1, 0x10800 + 29), 0x07);
    // Byte 28 is the new table's flag place and stays zero in the legacy table.
    QCOMPARE(u8(b.bank1, 0x10800 + 28), 0);
    // Offset 20 holds the first request's factor.
    QCOMPARE(hex(b.bank1, 0x10800 + 20, 4), QByteArray("CD CC CC 3D"));

    // Legacy record: counts by type order 1..9, 10..18, 19, 20.
    QCOMPARE(u32(legacy, 0x084), 1u);  // analog input
    QCOMPARE(u32(legacy, 0x088), 1u);  // analog out
    QCOMPARE(u32(legacy, 0x08C), 1u);  // binary input
    QCOMPARE(u32(legacy, 0x12C), 1u);  // analog value
    QCOMPARE(u32(legacy, 0x130), 1u);  // binary value
    QCOMPARE(u32(legacy, 0x280), 1u);  // bit string value
    QCOMPARE(u32(legacy, 0x264), 0u);
    QCOMPARE(u32(legacy, 0x048), 3u);  // requests
    QCOMPARE(hex(legacy, 0x028, 4), QByteArray("0A 01 02 03"));
    QCOMPARE(hex(legacy, 0x030, 4), QByteArray("0A 01 00 01"));
    QCOMPARE(u16(legacy, 0x068), 47809);
    QCOMPARE(u32(legacy, 0x0A8), 4711u);
    QCOMPARE(legacy.mid(0x050, 6), QByteArray("AHU-3\0", 6));
    QCOMPARE(u32(legacy, 0x020), 1500u);
    QCOMPARE(u32(legacy, 0x024), 250u);

    // K64 parameter block: 19 counts, bit string left out.
    QCOMPARE(u32(b.bank1K64, 0x138), 1u);
    QCOMPARE(u32(b.bank1K64, 0x13C), 1u);
    QCOMPARE(u32(b.bank1K64, 0x140), 1u);  // analog value
    QCOMPARE(u32(b.bank1K64, 0x144), 1u);
    QCOMPARE(u32(b.bank1K64, 0x14C), 1u);  // binary value
    // The block's 19 count fields, 0x138 to 0x17C and 0x700, must add up to the five objects other
    // than the bit string.
    quint32 counted = 0;
    for (int at = 0x138; at <= 0x17C; at += 4)
        counted += u32(b.bank1K64, at);
    QCOMPARE(counted + u32(b.bank1K64, 0x700), 5u);
    QCOMPARE(u32(b.bank1K64, 0x048), 3u);
    QCOMPARE(u32(b.bank1K64, 0x7FC), imageChecksum(b.bank1K64));

    // bank2_K64: new request table, then the object table for 0x88000.
    QCOMPARE(u8(b.bank2K64, 28), 0x07);
    // The new table keeps its flags at 28 and leaves 29 zero, the reverse of the legacy one.
    QCOMPARE(u8(b.bank2K64, 29), 0);
    // The write request is slot 2; its function code sits at byte 9 and its port as a u16 at byte
    // 14.
    QCOMPARE(u8(b.bank2K64, 2 * 32 + 9), 16);    // the write request
    QCOMPARE(u16(b.bank2K64, 2 * 32 + 14), 503);
    QCOMPARE(u8(b.bank2K64, 2 * 32 + 31), 0x09); // on change, swap words
    // Only three requests, so slot 3 is unused.
    QCOMPARE(b.bank2K64.mid(3 * 32, 32), emptyRequestSlot);
    QCOMPARE(u32(b.bank2K64, 0x8000 + 8), 0x88000u + 0x7FF0 + 1);
    // Without the bit string the slots are bank1's first five, so slot 2, B1, points at name
    // offset 4.
    QCOMPARE(u32(b.bank2K64, 0x8000 + 2 * 16 + 8), 0x88000u + 0x7FF0 + 4);
    QVERIFY(allZero(b.bank2K64, 0x8000 + 5 * 16, 0x8000 + 0x7FF0));
    QCOMPARE(b.bank2K64.mid(0x8000 + 0x7FF0, 15), QByteArray("\0T1\0B1\0AV1\0BV1\0", 15));

    // bank2_ESP32: objects for 0x310000, then the same request table.
    QCOMPARE(u32(b.bank2Esp32, 8), 0x310000u + 0x7FF0 + 1);
    // The request tables of bank2_ESP32 (from 0x10800) and bank2_K64 (its first 0x8000) are byte
    // for byte the same.
    QCOMPARE(b.bank2Esp32.mid(0x10800), b.bank2K64.left(0x8000));

    // The legacy and new request tables differ only in the flag byte's place.
    const QByteArray legacyRequests = b.bank1.mid(0x10800, 0x8000);
    // Every differing offset, taken modulo the 32-byte slot, must be 28 or 29.
    for (int at : differingOffsets(legacyRequests, b.bank2K64.left(0x8000)))
        QVERIFY2(at % 32 == 28 || at % 32 == 29, qPrintable(QString::number(at)));
}

void TestBankImages::countOffsets_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("blockOffset");   // -1: no count in the parameter block
    QTest::addColumn<int>("legacyOffset");

    // Row names are BACnet type numbers; legacy offsets run 0x084 to 0x0A4 for types 1 to 9 and
    // 0x120 to 0x140 for 10 to 18, while the block orders its counts differently, Analog Value at
    // 0x140.
    QTest::newRow("1") << QByteArray("Analog Input") << 0x138 << 0x084;
    QTest::newRow("2") << QByteArray("Analog Out") << 0x13C << 0x088;
    QTest::newRow("3") << QByteArray("Binary Input") << 0x144 << 0x08C;
    QTest::newRow("4") << QByteArray("Binary Out") << 0x148 << 0x090;
    QTest::newRow("5") << QByteArray("Large Analog Value") << 0x150 << 0x094;
    QTest::newRow("6") << QByteArray("DateTime Value") << 0x154 << 0x098;
    QTest::newRow("7") << QByteArray("Positive Integer Value") << 0x158 << 0x09C;
    QTest::newRow("8") << QByteArray("CharacterString Value") << 0x15C << 0x0A0;
    QTest::newRow("9") << QByteArray("Integer Value") << 0x160 << 0x0A4;
    QTest::newRow("10") << QByteArray("Multi State Input") << 0x164 << 0x120;
    QTest::newRow("11") << QByteArray("Multi State Output") << 0x168 << 0x124;
    QTest::newRow("12") << QByteArray("Multi State Value") << 0x16C << 0x128;
    QTest::newRow("13") << QByteArray("Analog Value") << 0x140 << 0x12C;
    QTest::newRow("14") << QByteArray("Binary Value") << 0x14C << 0x130;
    QTest::newRow("15") << QByteArray("Life Safety Point") << 0x170 << 0x134;
    QTest::newRow("16") << QByteArray("Life Safety Zone") << 0x174 << 0x138;
    QTest::newRow("17") << QByteArray("Access Door") << 0x178 << 0x13C;
    QTest::newRow("18") << QByteArray("Accumulator") << 0x17C << 0x140;
    QTest::newRow("19") << QByteArray("Octet String") << 0x700 << 0x264;
    // -1 matches no offset, so for the bit string every block count must stay 0.
    QTest::newRow("20") << QByteArray("Bit String Value") << -1 << 0x280;
}

void TestBankImages::countOffsets()
{
    QFETCH(QByteArray, type);
    QFETCH(int, blockOffset);
    QFETCH(int, legacyOffset);

    QTemporaryDir dir;
    // Two rows of one type, so the right count field reads 2 and every other one 0.
    writeProject(dir.path(), QByteArray(), objectFile(objectRow(type, "x") + objectRow(type, "y")), QByteArray());
    const BankImages b = compile(dir.path());
    const QByteArray legacy = b.bank1.mid(0x18800);

    // Every count field of a block: 0x700 and the 18 fields from 0x138 to 0x17C.
    QList<int> blockCounts = {0x700};
    for (int at = 0x138; at <= 0x17C; at += 4)
        blockCounts << at;
    // Every legacy count field: 0x264, 0x280 and the two runs of nine.
    QList<int> legacyCounts = {0x264, 0x280};
    for (int at = 0x084; at <= 0x0A4; at += 4)
        legacyCounts << at;
    for (int at = 0x120; at <= 0x140; at += 4)
        legacyCounts << at;

    // Both families must put the count at the same offset.
    for (const QByteArray &block : {b.bank1K64, b.bank1Esp32}) {
        for (int at : blockCounts)
            QCOMPARE(u32(block, at), at == blockOffset ? 2u : 0u);
    }
    for (int at : legacyCounts)
        QCOMPARE(u32(legacy, at), at == legacyOffset ? 2u : 0u);
}

void TestBankImages::familiesDifferOnlyInAddresses()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    const BankImages b = compile(dir.path());

    // Allowed differences: the word at 0xC4, the object address at 0xF8 and the checksum at 2044.
    QVERIFY(differOnlyIn(b.bank1K64, b.bank1Esp32, {{0xC4, 0xC8}, {0xF8, 0xFC}, {2044, 2048}}));
    // Makes sure the blocks do differ, since differOnlyIn also accepts two equal blocks.
    QVERIFY(differingOffsets(b.bank1K64.mid(0xC4, 8), b.bank1Esp32.mid(0xC4, 8)).size() > 0);

    // The object sections differ only in the name addresses of the slots.
    const QByteArray k64Objects = b.bank2K64.mid(0x8000);
    // Each family's object section: bank2_K64 from 0x8000, bank2_ESP32 from 0.
    const QByteArray esp32Objects = b.bank2Esp32.left(0x10800);
    // Only bytes 8 to 11 of the five used slots, the name address, may differ.
    for (int at : differingOffsets(k64Objects, esp32Objects))
        QVERIFY2(at < 5 * 16 && at % 16 >= 8 && at % 16 < 12, qPrintable(QString::number(at)));
}

void TestBankImages::buildingTwiceGivesIdenticalFiles()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    QVERIFY(buildProject(dir.path()).ok());
    const BankImages first = readBanks(dir.path());
    QVERIFY(buildProject(dir.path()).ok());
    // Rebuilding an unchanged project writes the same bytes again.
    QCOMPARE(readBanks(dir.path()), first);
    // Compiling in memory yields the same images as the written files.
    QCOMPARE(compile(dir.path()), first);
}

void TestBankImages::longObjectNames()
{
    QTemporaryDir dir;
    const QByteArray name32(32, 'L');
    // BACnet_Desc_Chars_Limit 1 turns on long object names; 1000 read and 23 write rows give 1023
    // objects with 32-character names.
    writeProject(dir.path(), "<Par_Gen><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>",
                 objectFile(objectRows(1000, name32), objectRows(23, name32)), QByteArray());
    const BankImages b = compile(dir.path());
    // The images are decoded from memory, without writing files.
    const BankDecode decoded = decodeBankFiles(bankFiles(b));
    QVERIFY(decoded.clean());

    // Where each family's object section starts in its file, and the device address it is built
    // for.
    const struct {
        image::BankFileKind kind;
        int section;
        quint32 address;
    } sections[] = {{image::BankFileKind::Bank1, 0, 0x4F800},
                    {image::BankFileKind::Bank2K64, 0x8000, 0x88000},
                    {image::BankFileKind::Bank2Esp32, 0, 0x310000}};
    for (const auto &s : sections) {
        const DecodedObjectSection &table = *decoded.bank(s.kind)->objects;
        QCOMPARE(table.longObjectNames, std::optional<bool>(true));
        QCOMPARE(table.objects.size(), std::size_t(1023));
        // Multi State Input rows (odd) come before Analog Value rows (even);
        // slot 511 holds the last Multi State Input (write row 23, numbered
        // after the 1000 read rows), slot 1022, the last one written, the last
        // Analog Value.
        QCOMPARE(table.objects[511].object.rowNumber, 1023);
        QCOMPARE(table.objects[1022].object.rowNumber, 1022);
        QCOMPARE(table.objects[1022].object.name, QString(name32));
        // With long names the name area starts at 0x3FF0, right after 1023 slots of 16 bytes
        // (16368 = 0x3FF0); slot 0 points past its leading zero byte.
        QCOMPARE(table.objects[0].nameAddress, s.address + 0x3FF0 + 1);
        // Each name takes 33 bytes, 32 characters and a terminator, so slot 1022 lies 1 + 1022 *
        // 33 past the area start.
        QCOMPARE(table.objects[1022].nameAddress, s.address + 0x3FF0 + 1 + 1022 * 33);

        // The name area right after slot 1022, the section filled up with zeros.
        const QByteArray &bytes = decoded.bank(s.kind)->bytes;
        const int names = s.section + 0x3FF0;
        QCOMPARE(u8(bytes, names), 0);
        // After the 1023 names, 0x3FF0 + 1 + 33759 = 50128 bytes into the section, everything up
        // to 0x10800 is zero.
        QVERIFY(allZero(bytes, names + 1 + 1023 * 33, s.section + 0x10800));
        QVERIFY(allZero(bytes, s.section + 0x10800 - 16400, s.section + 0x10800));
    }
    // The counts at 0x140 (Analog Value) and 0x164 (Multi State Input) add up to every object: 511
    // + 512.
    QCOMPARE(u32(b.bank1K64, 0x140) + u32(b.bank1K64, 0x164), 1023u);
}

void TestBankImages::factorUnderCommaLocale()
{
    QTemporaryDir dir;
    copyExample(dir.path());
    const QLocale saved;
    // The first compile runs under a locale with a decimal comma, the second under one with a
    // decimal point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Result<BankImages> comma = Compile_Configuration(dir.path());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Result<BankImages> point = Compile_Configuration(dir.path());
    // The locale is restored before any check, so a failing check cannot leave it changed.
    QLocale::setDefault(saved);

    QVERIFY(comma.ok() && point.ok());
    // The first request's factor holds the same bytes exampleLayout finds in bank1's legacy table.
    QCOMPARE(hex(comma->bank2K64, 20, 4), QByteArray("CD CC CC 3D"));
    // All five images must be equal, not just the factor.
    QCOMPARE(*comma, *point);
}

void TestBankImages::refusalsLeaveBanksUntouched_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // Each row overwrites one project file; the message is a substring of the refusal.
    QTest::newRow("position") << "ModbusTCPM_SetAccess.xml" << requestFile(requestRow(false, "Position=abc"))
                              << "ModbusTCPM_SetAccess.xml, Modbus_Read row 1: Position is not an integer";
    QTest::newRow("ip with two dots") << "ModbusTCPM_SetAccess.xml"
                                      << requestFile(requestRow(false), requestRow(true, "IP_Address=10.0.1"))
                                      << "Modbus_Write row 1: IP_Address \"10.0.1\"";
    QTest::newRow("missing section") << "ModbusTCPM_BACnet_SetAccess.xml"
                                     << QByteArray("<BACnet_to_Modbus><BACnet_in_Read/></BACnet_to_Modbus>")
                                     << "the section BACnet_in_Write is missing";
    QTest::newRow("object length") << "ModbusTCPM_BACnet_SetAccess.xml"
                                   << objectFile({}, objectRow("Analog Out", "x", "0", "four"))
                                   << "BACnet_in_Write row 1: Length is not an integer";
    // 1025 request rows are more than the 1024 slots of a request table.
    QTest::newRow("too many requests") << "ModbusTCPM_SetAccess.xml" << requestFile(requestRows(1025))
                                       << "1025 requests do not fit";
    // 2000 read and 48 write rows give 2048 objects, one more than the slots.
    QTest::newRow("too many objects") << "ModbusTCPM_BACnet_SetAccess.xml" << objectFile(objectRows(2000, "n"), objectRows(48, "n"))
                                      << "2048 objects do not fit the device's 2047 object slots";
    // 2001 rows pass the 2000 rows a grid holds, so the refusal counts the one extra.
    QTest::newRow("rows beyond the grid") << "ModbusTCPM_SetAccess.xml" << requestFile(requestRows(2001))
                                          << "1 rows stand beyond the 2000 rows";
    QTest::newRow("ParGen not well-formed") << "ParGen.xml" << QByteArray("<Par_Gen><BACnet_IP1>1</Par_Gen>")
                                            << "ParGen.xml is not a well-formed XML file";
    QTest::newRow("requests not well-formed") << "ModbusTCPM_SetAccess.xml"
                                              << QByteArray("<BACnet_to_Modbus>\n<Modbus_Read><row a=\"1\"></Modbus_Read>")
                                              << "at line 2, column";
}

void TestBankImages::refusalsLeaveBanksUntouched()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QTemporaryDir dir;
    copyExample(dir.path());
    // A good build first, so there are files a refused build could spoil.
    QVERIFY(buildProject(dir.path()).ok());
    const BankImages before = readBanks(dir.path());

    testsupport::writeFile(QDir(dir.path()).filePath(file), content);
    const Result<void> refused = buildProject(dir.path());
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().contains(message), qPrintable(refused.error().englishText()));
    // A refused build leaves all five files as they were.
    QCOMPARE(readBanks(dir.path()), before);
    // Five banks plus banks.manifest, and no other file left behind by the refused build.
    QCOMPARE(QDir(dir.filePath("bin")).entryList(QDir::Files | QDir::Hidden).size(), 6);  // and banks.manifest
    // The set on disk still checks as one consistent build.
    QVERIFY(verifyBankSet(dir.filePath("bin")).ok());
}

void TestBankImages::failedWriteChangesNoBank()
{
    QTemporaryDir dir;
    // The first build, of an empty folder, gives the files that must survive.
    QVERIFY(buildProject(dir.path()).ok());
    const BankImages before = readBanks(dir.path());

    // A folder in the way of the last file: found before any file is replaced.
    copyExample(dir.path());
    // A folder with the last bank file's name blocks its write.
    QVERIFY(QFile::remove(binFile(dir.path(), "bank2_ESP32.bin")));
    QVERIFY(QDir().mkdir(binFile(dir.path(), "bank2_ESP32.bin")));
    const Result<void> failed = buildProject(dir.path());
    QVERIFY(!failed.ok());
    // The error names the blocked file and states that no bank file was changed.
    QVERIFY2(failed.error().englishText().contains("bank2_ESP32.bin") && failed.error().englishText().contains("No bank file was changed"),
             qPrintable(failed.error().englishText()));

    const BankImages after = readBanks(dir.path());
    // The four writable files keep the empty project's bytes, though the example would change
    // them.
    QCOMPARE(after.bank1, before.bank1);
    QCOMPARE(after.bank1K64, before.bank1K64);
    QCOMPARE(after.bank2K64, before.bank2K64);
    QCOMPARE(after.bank1Esp32, before.bank1Esp32);
    // No temporary files left: four banks and the old record.
    QCOMPARE(QDir(dir.filePath("bin")).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void TestBankImages::missingProjectFolder()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("no-such-project");
    const Result<void> failed = buildProject(missing);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error().englishText().contains("does not exist"), qPrintable(failed.error().englishText()));
    // The build does not create the missing project folder.
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(TestBankImages)
#include "tst_bank_images.moc"
