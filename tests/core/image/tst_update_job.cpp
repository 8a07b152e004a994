/*
 * Tests the Ethernet update job document that `serializeUpdateJob` builds from an `UpdateJob`:
 * device address, choices, BACnet type and the master and project folders. One case compares the
 * whole text for a sample job. The other cases parse the output again with pugixml and check
 * single parts: the protection values chosen by BACnet type, which firmware and bank files are
 * listed with their read-back and go-to-application flags, the file paths, and the start address
 * of each bank file. Further cases check that `Compile_XML_Parameter` writes the file to disk and
 * that `Valid_IP` accepts or rejects address texts.
 */
#include "core/image/update_job.h"

#include "core/image/bank_images.h"
#include "core/image/image_layout.h"
#include "core/shell/xml_file.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One sample job shared by the cases: a device address, BACnet type 1, default choices (every file
// written and read back) and fixed master and project folders.
UpdateJob exampleJob()
{
    return {QStringLiteral("192.168.2.205"), 1, UpdateChoices{}, QStringLiteral("/opt/tessiva/MASTER"),
            QStringLiteral("/opt/tessiva/PROJECTS/Plant")};
}

// Each Operation of an Operations element as "file:read-back:go-to-app".
QString operationsSummary(pugi::xml_node operations)
{
    QStringList ops;
    for (pugi::xml_node op : operations.children("Operation")) {
        // Only the file name is kept, so the summary does not depend on the folder the test uses.
        ops << QStringLiteral("%1:%2:%3")
                   .arg(QFileInfo(childText(op, "Ope_FileName")).fileName(), childText(op, "Ope_Read_Back"),
                        childText(op, "Ope_GoToApp_After"));
    }
    return ops.join(u' ');
}

// On a parse error the message is logged and an empty document is returned, so later lookups find
// empty pugixml nodes and the compares fail instead of crashing.
XmlDocument parse(const QByteArray &bytes)
{
    Result<XmlDocument> doc = loadXmlBytes(bytes, QStringLiteral("job"));
    if (!doc)
        qWarning() << doc.error().englishText();
    // The empty document is created here rather than returned as null, so callers can always
    // dereference the result.
    return doc ? std::move(*doc) : std::make_unique<pugi::xml_document>();
}

} // namespace

// Lets `UpdateChoices` be a QTest data column.
Q_DECLARE_METATYPE(UpdateChoices)

class TestUpdateJob : public QObject {
    Q_OBJECT

private slots:
    void wholeDocument();
    void choicesAndBacnetType_data();
    void choicesAndBacnetType();
    void addressAndPaths();
    void banksAreTheBuiltOnes_data();
    void banksAreTheBuiltOnes();
    void writesAtomically();
    void validIp_data();
    void validIp();
};

// The whole file for an MS/TP project with every box ticked, element by element.
void TestUpdateJob::wholeDocument()
{
    // `m` is the master folder and `b` the project's bin folder, both with a trailing slash so
    // that file names can be appended.
    const QString m = QStringLiteral("/opt/tessiva/MASTER/");
    const QString b = QStringLiteral("/opt/tessiva/PROJECTS/Plant/bin/");
    // Builds one Operation element. An empty `protection` gives a self-closing
    // `Ope_Protection_Enabled`, as in the ESP32 operations. File paths use the platform's native
    // separators.
    const auto op = [](const QString &protection, const QString &file, const QString &tail) {
        return QStringLiteral("<Operation><Ope_Protection_Enabled%1<Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
                              "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/><Ope_Port>2008</Ope_Port>"
                              "<Ope_Port_Sec>2007</Ope_Port_Sec><Ope_Erase_Memory>0</Ope_Erase_Memory>"
                              "<Ope_FileName>%2</Ope_FileName>%3</Operation>")
            .arg(protection.isEmpty() ? QStringLiteral("/>")
                                      : QStringLiteral(">%1</Ope_Protection_Enabled>").arg(protection),
                 QDir::toNativeSeparators(file), tail);
    };
    // Data written after each main bank file.
    const char *bank = "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x78200</Ope_WID_Address>"
                       "<Ope_WID_Command>0x0B</Ope_WID_Command><Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>";
    // The same data for the ESP32 bank files, with their own address and command.
    const char *espBank = "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data>"
                          "<Ope_WID_Address>0x07810</Ope_WID_Address><Ope_WID_Command>0x02</Ope_WID_Command>"
                          "<Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>";
    // The firmware files carry the same address and command as the banks but an empty data
    // element.
    const char *firmwareWid = "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x78200"
                              "</Ope_WID_Address><Ope_WID_Command>0x0B</Ope_WID_Command><Ope_WID_Data/>";
    // The second half of an Operation. `bankType` is 1 for the firmware images and 2 for the bank
    // files, and `after` is the go-to-application flag.
    const auto tail = [](const char *start, const char *bankType, const char *writeCss, const char *addressCss,
                         const char *commandCss, const char *wid, const char *after) {
        return QStringLiteral("<Ope_Start_Address>%1</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
                              "<Ope_Bank_Type>%2</Ope_Bank_Type><Ope_Read_Back>1</Ope_Read_Back>"
                              "<Ope_Write_CSS>%3</Ope_Write_CSS><Ope_Address_CSS>%4</Ope_Address_CSS>"
                              "<Ope_Command_CSS>%5</Ope_Command_CSS>%6<Ope_GoToApp_After>%7</Ope_GoToApp_After>")
            .arg(QString::fromLatin1(start), QString::fromLatin1(bankType), QString::fromLatin1(writeCss),
                 QString::fromLatin1(addressCss), QString::fromLatin1(commandCss), QString::fromLatin1(wid),
                 QString::fromLatin1(after));
    };

    // The expected text has no XML declaration and no whitespace between elements, so it is
    // compared as an exact string.
    const QString expected =
        QStringLiteral("<Ethernet_Update><Version>1000</Version><Title>Trevalon - QX301 Ethernet Update</Title>"
                       "<IP_Address_Dev>192.168.2.205</IP_Address_Dev><Application_Port>10000</Application_Port>"
                       "<Boot_Port>2008</Boot_Port><Boot_Port_Sec>2007</Boot_Port_Sec>"
                       "<Address_Protection>0x78000</Address_Protection>"
                       "<Address_Protection_Sec>0x07800</Address_Protection_Sec>"
                       "<Protections><Protection>0xFE</Protection><Protection>0x4B0</Protection></Protections>"
                       "<Operations>")
        + op("0x87, 0xFE", m + "simQ301.sim", tail("0x8000", "1", "1", "0x78100", "0x0B", firmwareWid, "0"))
        + op("0x4AF, 0x4B0", m + "simQ301_K64.sim", tail("0x8000", "1", "1", "0x7A00", "0x02", firmwareWid, "0"))
        + op("0xFE, 0x87", b + "bank1.bin", tail("0x4F800", "2", "0", "0x50100", "0x0B", bank, "1"))
        + op("0x4AF, 0x4B0", b + "bank1_K64.bin", tail("0x7000", "2", "0", "0x50100", "0x0B", bank, "0"))
        + op("0x4AF, 0x4B0", b + "bank2_K64.bin", tail("0x80000", "2", "0", "0x50100", "0x0B", bank, "1"))
        + QStringLiteral("</Operations><ESP32><Address_Protection>0x7800</Address_Protection><Operations>")
        + op("", m + "SimQ301_ESP32.sim", tail("0x110000", "1", "0", "0x78100", "0x0B", "", "0"))
        + op("", b + "bank1_ESP32.bin", tail("0x09000", "2", "0", "0x50100", "0x0B", espBank, "0"))
        + op("", b + "bank2_ESP32.bin", tail("0x310000", "2", "0", "0x50100", "0x0B", espBank, "1"))
        + QStringLiteral("</Operations></ESP32></Ethernet_Update>");

    QCOMPARE(QString::fromUtf8(serializeUpdateJob(exampleJob())), expected);
}

void TestUpdateJob::choicesAndBacnetType_data()
{
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<UpdateChoices>("choices");
    QTest::addColumn<QString>("protections");
    QTest::addColumn<QString>("operations");
    QTest::addColumn<QString>("esp32Operations");

    // Each entry reads "file:read-back:go-to-app". With every choice on, the go-to-app flag is 1
    // only for bank1.bin and bank2_K64.bin, plus bank2_ESP32.bin in the ESP32 list.
    const QString all = "simQ301.sim:1:0 simQ301_K64.sim:1:0 bank1.bin:1:1 bank1_K64.bin:1:0 bank2_K64.bin:1:1";
    const QString allEsp = "SimQ301_ESP32.sim:1:0 bank1_ESP32.bin:1:0 bank2_ESP32.bin:1:1";
    // BACnet type 1 gives the pair 0xFE 0x4B0. Type 0 and any other value give 0x87 0x4AF.
    QTest::newRow("BACnet/IP, all") << 0 << UpdateChoices{} << "0x87 0x4AF" << all << allEsp;
    QTest::newRow("MS/TP, all") << 1 << UpdateChoices{} << "0xFE 0x4B0" << all << allEsp;
    QTest::newRow("other type counts as IP") << 2 << UpdateChoices{} << "0x87 0x4AF" << all << allEsp;
    // The four choice flags, in the order these rows use them, are: write firmware, read back
    // firmware, write configuration, read back configuration. Turning one off removes that group
    // or clears its read-back.
    QTest::newRow("configuration only")
        << 0 << UpdateChoices{false, true, true, true} << "0x87 0x4AF"
        << "bank1.bin:1:1 bank1_K64.bin:1:0 bank2_K64.bin:1:1" << "bank1_ESP32.bin:1:0 bank2_ESP32.bin:1:1";
    // Without the bank files, the firmware operations themselves carry the go-to-app flag.
    QTest::newRow("firmware only: back to the application")
        << 1 << UpdateChoices{true, true, false, true} << "0xFE 0x4B0"
        << "simQ301.sim:1:1 simQ301_K64.sim:1:1" << "SimQ301_ESP32.sim:1:1";
    QTest::newRow("no read-back")
        << 0 << UpdateChoices{true, false, true, false} << "0x87 0x4AF"
        << "simQ301.sim:0:0 simQ301_K64.sim:0:0 bank1.bin:0:1 bank1_K64.bin:0:0 bank2_K64.bin:0:1"
        << "SimQ301_ESP32.sim:0:0 bank1_ESP32.bin:0:0 bank2_ESP32.bin:0:1";
    QTest::newRow("read firmware, not configuration")
        << 0 << UpdateChoices{true, true, true, false} << "0x87 0x4AF"
        << "simQ301.sim:1:0 simQ301_K64.sim:1:0 bank1.bin:0:1 bank1_K64.bin:0:0 bank2_K64.bin:0:1"
        << "SimQ301_ESP32.sim:1:0 bank1_ESP32.bin:0:0 bank2_ESP32.bin:0:1";
    QTest::newRow("read configuration, not firmware")
        << 0 << UpdateChoices{true, false, true, true} << "0x87 0x4AF"
        << "simQ301.sim:0:0 simQ301_K64.sim:0:0 bank1.bin:1:1 bank1_K64.bin:1:0 bank2_K64.bin:1:1"
        << "SimQ301_ESP32.sim:0:0 bank1_ESP32.bin:1:0 bank2_ESP32.bin:1:1";
    // With no files chosen, both Operations elements are still written, only empty. The checks at
    // the end of the test confirm this.
    QTest::newRow("nothing chosen") << 0 << UpdateChoices{false, true, false, true} << "0x87 0x4AF" << ""
                                    << "";
}

void TestUpdateJob::choicesAndBacnetType()
{
    QFETCH(int, bacnetType);
    QFETCH(UpdateChoices, choices);
    QFETCH(QString, protections);
    QFETCH(QString, operations);
    QFETCH(QString, esp32Operations);

    // Only the fields under test are changed, so the folder paths and address stay those of
    // `exampleJob`.
    UpdateJob job = exampleJob();
    job.bacnetType = bacnetType;
    job.choices = choices;
    const XmlDocument doc = parse(serializeUpdateJob(job));
    const pugi::xml_node root = rootElement(*doc);

    QStringList models;
    // Each child of Protections is one value. They are joined with blanks to match the data
    // column.
    for (pugi::xml_node p : root.child("Protections").children())
        models << toQString(p.text().get());
    QCOMPARE(models.join(u' '), protections);
    QCOMPARE(operationsSummary(root.child("Operations")), operations);
    // The ESP32 section is always there, its protection address first.
    const pugi::xml_node esp32 = root.child("ESP32");
    // `first_child` must be the protection address, which shows that it comes before the ESP32
    // operations.
    QCOMPARE(QString::fromUtf8(esp32.first_child().name()), QStringLiteral("Address_Protection"));
    QCOMPARE(operationsSummary(esp32.child("Operations")), esp32Operations);
    QVERIFY(esp32.child("Operations"));
    QVERIFY(root.child("Operations"));
}

void TestUpdateJob::addressAndPaths()
{
    QTemporaryDir dir;
    UpdateJob job = exampleJob();
    // The address is written exactly as typed; only `Valid_IP` trims it.
    job.ipAddressDev = QStringLiteral(" 10 .0.0.5");  // as typed, blanks and all
    job.dirMaster = dir.filePath(QStringLiteral("MASTER"));
    // A blank inside the folder name must pass into the file path unchanged.
    job.projectDir = dir.filePath(QStringLiteral("PROJECTS/My Plant"));
    const XmlDocument doc = parse(serializeUpdateJob(job));
    const pugi::xml_node root = rootElement(*doc);

    QCOMPARE(childText(root, "IP_Address_Dev"), QStringLiteral(" 10 .0.0.5"));
    const pugi::xml_node f1 = root.child("Operations").first_child();
    const pugi::xml_node e3 = root.child("ESP32").child("Operations").last_child();
    // Firmware files come from the master folder and bank files from the project's bin folder.
    QCOMPARE(childText(f1, "Ope_FileName"), QDir::toNativeSeparators(dir.filePath("MASTER/simQ301.sim")));
    QCOMPARE(childText(e3, "Ope_FileName"),
             QDir::toNativeSeparators(dir.filePath("PROJECTS/My Plant/bin/bank2_ESP32.bin")));
}

void TestUpdateJob::banksAreTheBuiltOnes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("address");  // where the builder placed the file's first section

    QTest::newRow("base objects") << "bank1.bin" << image::Base_Object_Table_Address;
    QTest::newRow("K64 parameter block") << "bank1_K64.bin" << quint32(0x7000);
    QTest::newRow("K64 requests") << "bank2_K64.bin" << image::K64_Request_Table_Address;
    QTest::newRow("ESP32 parameter block") << "bank1_ESP32.bin" << quint32(0x09000);
    QTest::newRow("ESP32 objects") << "bank2_ESP32.bin" << image::Esp32_Object_Table_Address;
}

// Every bank file the build writes goes to the device exactly once, at the
// address its sections were built for; a mismatch corrupts the gateway's tables.
void TestUpdateJob::banksAreTheBuiltOnes()
{
    QFETCH(QString, file);
    QFETCH(quint32, address);

    const UpdateJob job = exampleJob();
    const XmlDocument doc = parse(serializeUpdateJob(job));
    const pugi::xml_node root = rootElement(*doc);
    // Checks that the file is one the build itself writes, so the row cannot test a name the
    // builder never produces.
    QVERIFY(bankFileNames().contains(file));

    // The path is built the same way the job writes it, so an exact match finds the operation.
    const QString path = QDir::toNativeSeparators(QDir(binFolder(job.projectDir)).filePath(file));
    QStringList startAddresses;
    // The main and ESP32 operation lists are searched together, so a file listed once in each
    // would count twice and fail.
    for (pugi::xml_node operations : {root.child("Operations"), root.child("ESP32").child("Operations")}) {
        for (pugi::xml_node op : operations.children("Operation")) {
            if (childText(op, "Ope_FileName") == path)
                startAddresses << childText(op, "Ope_Start_Address");
        }
    }
    // Exactly one match: a missing bank file gives 0 and a duplicate gives 2.
    QCOMPARE(startAddresses.size(), 1);
    bool ok = false;
    // The start address is hex text; `ok` catches text that does not parse.
    QCOMPARE(startAddresses[0].toUInt(&ok, 16), address);
    QVERIFY(ok);
}

void TestUpdateJob::writesAtomically()
{
    QTemporaryDir dir;
    // The job file name is fixed and is joined to the given folder.
    const QString path = updateJobPath(dir.path());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Ethernet_Update.xml"));

    // A file is already there first, so the test shows that it is replaced as a whole.
    testsupport::writeFile(path, "an earlier job");
    UpdateJob job = exampleJob();
    QVERIFY(Compile_XML_Parameter(job, path).ok());
    QCOMPARE(testsupport::readFile(path), serializeUpdateJob(job));
    // The file on disk starts straight with the root element, with no XML declaration.
    QVERIFY(!testsupport::readFile(path).startsWith("<?xml"));

    // A failed write reports the file and leaves nothing half-written.
    const Result<void> failed = Compile_XML_Parameter(job, dir.filePath("missing/Ethernet_Update.xml"));
    // The target folder does not exist, so the write has to fail.
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error().englishText().contains("Ethernet_Update.xml"), qPrintable(failed.error().englishText()));
    // After the failed write, the temporary folder still holds only the earlier job file, with no
    // partial or temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Ethernet_Update.xml"});
}

void TestUpdateJob::validIp_data()
{
    // `octets` keeps the texts as typed, leading zeros included. `dotted` is the normalised
    // address.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("octets");  // the octet texts, joined by "|"
    QTest::addColumn<QString>("dotted");

    QTest::newRow("plain") << "192.168.0.10" << true << "192|168|0|10" << "192.168.0.10";
    QTest::newRow("edges") << "0.0.0.255" << true << "0|0|0|255" << "0.0.0.255";
    QTest::newRow("blanks around octets") << "  10 . 0 .0. 5 " << true << "10|0|0|5" << "10.0.0.5";
    // Leading zeros are kept in the octet texts but dropped in the dotted form: 010 becomes 10.
    QTest::newRow("leading zeros") << "010.001.0.7" << true << "010|001|0|7" << "10.1.0.7";
    QTest::newRow("octet above 255") << "192.168.0.300" << false << "" << "";
    QTest::newRow("negative octet") << "-1.0.0.1" << false << "" << "";
    QTest::newRow("three octets") << "10.0.0" << false << "" << "";
    QTest::newRow("five octets") << "10.0.0.1.2" << false << "" << "";
    QTest::newRow("no dot") << "localhost" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("empty octet") << "10..0.1" << false << "" << "";
    QTest::newRow("letters") << "a.b.c.d" << false << "" << "";
    QTest::newRow("hex") << "0x7f.0.0.1" << false << "" << "";
    // Blanks are allowed only around an octet; a blank between two digits makes the text invalid.
    QTest::newRow("blank inside an octet") << "1 0.0.0.1" << false << "" << "";
    // An octet must fit 0..255 even when its number would overflow 32 bits.
    QTest::newRow("beyond 32 bits") << "4294967296.0.0.1" << false << "" << "";
}

void TestUpdateJob::validIp()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, octets);
    QFETCH(QString, dotted);

    // `std::nullopt` marks a refused text. The checks below run only for accepted ones.
    const std::optional<Ipv4Octets> ip = Valid_IP(text);
    QCOMPARE(ip.has_value(), valid);
    if (!ip)
        return;
    // The texts are the octets with the blanks around them trimmed, in order.
    QCOMPARE(QStringList(ip->texts.begin(), ip->texts.end()).join(u'|'), octets);
    QCOMPARE(ip->dotted(), dotted);
}

QTEST_GUILESS_MAIN(TestUpdateJob)
#include "tst_update_job.moc"
