/*
 * Qt tests for reading built bank files back: decoding a bin folder or a single file into banks
 * and findings, recovering a configuration from a build and rebuilding it byte for byte, naming
 * what is wrong with damaged or mixed sets, and refusing recovery when the set or the target
 * cannot be used. Each test copies or writes a project into a QTemporaryDir, builds it with
 * build(), then decodes or recovers from its bin folder. build() and decodedFolder() end the whole
 * run with qFatal when they fail, so no test goes on with a set it could not make or read.
 * Messages are checked through their English catalogue text, mostly as substrings.
 */
#include "counting_sync.h"
#include "image_test_helpers.h"
#include "project_generator.h"

#include "core/image/bank_decoder.h"
#include "core/image/bank_images.h"
#include "core/image/bank_recovery.h"
#include "core/image/little_endian.h"
#include "core/image/parameter_images.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagetest;

namespace {

// The files that make up a project; a folder with any one of them counts as a project, and only
// these are copied between folders.
const QStringList projectFiles = {"ParGen.xml", "ModbusTCPM_BACnet_SetAccess.xml", "ModbusTCPM_SetAccess.xml"};

// Every project folder under tests/fixtures.
QStringList fixtureProjects()
{
    QStringList projects;
    // Walks subfolders at any depth, so fixtures grouped in nested folders are found too.
    QDirIterator dirs(testsupport::fixturePath({}), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        const QString dir = dirs.next();
        // A fixture that lacks some of the three files is still listed; roundTrip builds whatever
        // it holds.
        if (std::any_of(projectFiles.begin(), projectFiles.end(), [&](const QString &f) { return QFileInfo::exists(QDir(dir).filePath(f)); }))
            projects << dir;
    }
    return projects;
}

void copyProject(const QString &from, const QString &to)
{
    // mkpath also makes missing parents and succeeds on a folder that already exists.
    QDir().mkpath(to);
    for (const QString &name : projectFiles) {
        // Files absent in the source stay absent in the copy, so a project without ParGen.xml
        // stays that way.
        if (QFileInfo::exists(QDir(from).filePath(name)))
            testsupport::writeFile(QDir(to).filePath(name), testsupport::readFile(QDir(from).filePath(name)));
    }
}

QString copyExample(const QTemporaryDir &dir)
{
    // The copy lives in the temporary folder, so building into its bin never touches the fixture.
    const QString project = dir.filePath("example");
    copyProject(testsupport::fixturePath("image/example"), project);
    return project;
}

std::vector<QByteArray> filesOf(const BankImages &images)
{
    std::vector<QByteArray> files;
    // Order is that of bankFiles; roundTrip pairs this list index by index with banksIn, so both
    // must name the files in the same order.
    for (const BankFile &file : bankFiles(images))
        files.push_back(file.bytes);
    return files;
}

std::vector<QByteArray> banksIn(const QString &binDir)
{
    std::vector<QByteArray> files;
    // Reads the files in bankFileNames order, the index that roundTrip's failure message uses to
    // name a file.
    for (const QString &name : bankFileNames())
        files.push_back(testsupport::readFile(QDir(binDir).filePath(name)));
    return files;
}

QString binOf(const QString &project)
{
    return QDir(project).filePath("bin");
}

// Without flushing to the disk: the tests build many sets.
void build(const QString &project)
{
    const CountingSync noFlush;
    // A failed build ends the whole run, not one test, since every later check reads the files it
    // writes.
    if (const Result<void> failed = buildProject(project, noFlush); !failed.ok())
        qFatal("%s", qPrintable(failed.error().englishText()));
}

QStringList findingTexts(const BankDecode &decoded)
{
    QStringList texts;
    // Only the English text is kept; tests search these lines, joined, for parts of expected
    // messages.
    for (const DecodeFinding &f : decoded.findings)
        texts << f.message.englishText();
    return texts;
}

BankDecode decodedFolder(const QString &binDir)
{
    Result<BankDecode> decoded = decodeBankFolder(binDir);
    // Only a folder that cannot be decoded at all fails here; problems inside a readable set come
    // back as findings in the result.
    if (!decoded)
        qFatal("%s", qPrintable(decoded.error().englishText()));
    return *decoded;
}

// Changes bytes of a bank file in place.
void patch(const QString &path, int at, const QByteArray &bytes)
{
    QByteArray content = testsupport::readFile(path);
    // The replaced length equals the new bytes' length, so the file keeps its size and only the
    // field at that offset changes.
    content.replace(at, bytes.size(), bytes);
    testsupport::writeFile(path, content);
}

QByteArray le32(quint32 value)
{
    QByteArray b(4, '\0');
    // Laid out by image::putU32, the same writer the images use, so a patched field reads back as
    // the value given.
    image::putU32(b.data(), value);
    return b;
}

} // namespace

// Each private slot is one test; a slot named X_data supplies the rows that X runs once per row.
class TestBankDecoder : public QObject {
    Q_OBJECT

private slots:
    void decodesTheExample();
    void eachFileAlone();
    void roundTrip_data();
    void roundTrip();
    void findings_data();
    void findings();
    void recoveryNotes();
    void recoveryRefuses_data();
    void recoveryRefuses();
};

void TestBankDecoder::decodesTheExample()
{
    QTemporaryDir dir;
    const QString project = copyExample(dir);
    // The example is built fresh, so the decoder reads files from the current builder, not stored
    // ones.
    build(project);
    const BankDecode decoded = decodedFolder(binOf(project));
    QVERIFY2(decoded.clean(), qPrintable(findingTexts(decoded).join('\n')));
    // Five banks: bank1, bank1_K64, bank2_K64, bank1_ESP32 and bank2_ESP32.
    QCOMPARE(decoded.banks.size(), std::size_t(5));

    // Settings, as ParGen.xml gave them to the builder.
    const ParameterBlock &block = decoded.bank(image::BankFileKind::Bank1K64)->block->values;
    QCOMPARE(block.deviceName, QString("AHU-3"));
    QCOMPARE(block.requestTimeout, 1500u);
    QCOMPARE(block.bacnetGateway, (Octets{10, 1, 0, 1}));
    QCOMPARE(block.ipDeviceInstance, 4711u);
    QCOMPARE(block.requestCount, 3u);
    QVERIFY(decoded.bank(image::BankFileKind::Bank1K64)->block->checksum.valid());

    // Objects in type order, each with its type, row and name; bank1 alone
    // holds the Bit String Value.
    const DecodedObjectSection &base = *decoded.bank(image::BankFileKind::Bank1)->objects;
    QCOMPARE(base.longObjectNames, std::optional<bool>(false));
    QStringList seen;
    for (const DecodedObject &o : base.objects)
        seen << QStringLiteral("%1 %2 %3").arg(o.object.type).arg(o.object.rowNumber).arg(o.object.name);
    QCOMPARE(seen, QStringList({"1 1 T1", "2 5 ", "3 2 B1", "13 4 AV1", "14 6 BV1", "20 3 S1"}));
    // bank2_ESP32 has one slot fewer than bank1, since the Bit String Value is kept only in bank1.
    QCOMPARE(decoded.bank(image::BankFileKind::Bank2Esp32)->objects->objects.size(), std::size_t(5));
    // Slot 2 is B1: the name area begins at 0x7FF0 with a zero byte, T1 and its terminator take
    // offsets 1 to 3, so B1 starts at offset 4, device address 0x310000 + 0x7FF0 + 4.
    QCOMPARE(decoded.bank(image::BankFileKind::Bank2Esp32)->objects->objects[2].nameAddress, 0x310000u + 0x7FF0 + 4);

    // Requests: reads, then the write; the flag byte read at its family's place.
    for (image::BankFileKind kind : {image::BankFileKind::Bank1, image::BankFileKind::Bank2K64}) {
        const std::vector<DecodedRequest> &requests = decoded.bank(kind)->requests->requests;
        QCOMPARE(requests.size(), std::size_t(3));
        QCOMPARE(requests[0].grid, GridId::ModbusRead);
        QCOMPARE(requests[0].request.flags, quint8(Flag_Float | Flag_Little_Endian | Flag_Signed));
        QCOMPARE(requests[0].request.factor, 0.1f);
        // The write follows the two reads, so it is the third request, index 2.
        QCOMPARE(requests[2].grid, GridId::ModbusWrite);
        QCOMPARE(requests[2].request.functionCode, quint8(16));
        QCOMPARE(requests[2].request.port, quint16(503));
    }
}

// Each file read without the others: what it holds by itself, and no finding.
void TestBankDecoder::eachFileAlone()
{
    QTemporaryDir dir;
    const QString project = copyExample(dir);
    build(project);
    for (const QString &name : bankFileNames()) {
        // Renamed, a file is known by its size and contents.
        const QString copy = dir.filePath("copy-of-" + name);
        QVERIFY(QFile::copy(QDir(binOf(project)).filePath(name), copy));
        const Result<BankDecode> decoded = decodeBankFile(copy);
        QVERIFY2(decoded.ok(), qPrintable(name));
        QVERIFY2(decoded->clean(), qPrintable(name + ": " + findingTexts(*decoded).join('\n')));
        QCOMPARE(decoded->banks.size(), std::size_t(1));
        // The kind value indexes bankFileNames, so the kind found must map back to the file's real
        // name.
        QCOMPARE(bankFileNames()[int(decoded->banks[0].kind)], name);
    }
    // A bank2 file alone: the slots, but not their types (its family's block counts them).
    const Result<BankDecode> alone = decodeBankFile(QDir(binOf(project)).filePath("bank2_K64.bin"));
    QCOMPARE(alone->banks[0].objects->objects.size(), std::size_t(5));
    // Type 0 in every slot: types come from the counts in the family's parameter block, which is
    // not read here.
    QCOMPARE(alone->banks[0].objects->objects[0].object.type, 0);
    // Requests are held in the file itself, so all three are read.
    QCOMPARE(alone->banks[0].requests->requests.size(), std::size_t(3));

    const QString notABank = dir.filePath("notes.bin");
    // Five bytes match no bank size, so decoding fails outright instead of reporting a finding,
    // and the message gives the byte count.
    testsupport::writeFile(notABank, "hello");
    const Result<BankDecode> refused = decodeBankFile(notABank);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().contains("is not a bank file: it holds 5 bytes"), qPrintable(refused.error().englishText()));
}

void TestBankDecoder::roundTrip_data()
{
    QTest::addColumn<QString>("fixture");  // empty: a generated project
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("commaLocale");

    // One row per fixture project, named by its path under the fixtures; the seed column is unused
    // for them.
    for (const QString &fixture : fixtureProjects())
        QTest::newRow(qPrintable("fixture " + QDir(testsupport::fixturePath({})).relativeFilePath(fixture))) << fixture << 0u << false;
    // Forty generated projects, one per seed; an empty fixture column marks them.
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << QString() << seed << false;
    // Seed 7 again under a German locale, which writes numbers with a decimal comma, so neither
    // build nor recovery may depend on the locale.
    QTest::newRow("seed 7, comma locale") << QString() << 7u << true;
    // The one row whose generated project loses its ParGen.xml before the build.
    QTest::newRow("seed 0: a project without ParGen.xml") << QString() << 0u << false;
}

// Build, recover, build: the same five files byte for byte.
void TestBankDecoder::roundTrip()
{
    QFETCH(QString, fixture);
    QFETCH(quint32, seed);
    QFETCH(bool, commaLocale);

    const QLocale saved;
    if (commaLocale)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The guard puts the saved locale back on every exit, including a QVERIFY that returns early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });

    QTemporaryDir dir;
    const QString original = dir.filePath("original");
    if (fixture.isEmpty())
        testsupport::writeGeneratedProject(original, testsupport::generateProject(seed));
    // Only this combination removes ParGen.xml; fixture rows also carry seed 0 but take the copy
    // below instead.
    if (fixture.isEmpty() && seed == 0)
        QVERIFY(QFile::remove(QDir(original).filePath("ParGen.xml")));
    if (!fixture.isEmpty())
        copyProject(fixture, original);
    build(original);

    const QString recovered = dir.filePath("recovered");
    // Recovery writes the configuration into a folder that does not exist yet.
    const Result<RecoveredProject> project = recoverConfiguration(binOf(original), recovered);
    // error() is read only when the result failed; on success the message is an empty string.
    QVERIFY2(project.ok(), qPrintable(project.ok() ? QString() : project.error().englishText()));

    // The recovered project is compiled in memory, and its images are compared with the files the
    // first build wrote.
    const Result<BankImages> rebuilt = Compile_Configuration(recovered);
    QVERIFY2(rebuilt.ok(), qPrintable(rebuilt.ok() ? QString() : rebuilt.error().englishText()));
    const std::vector<QByteArray> before = banksIn(binOf(original));
    const std::vector<QByteArray> after = filesOf(*rebuilt);
    // Each of the five files must match byte for byte; the message names the one that does not.
    for (std::size_t k = 0; k < before.size(); ++k)
        QVERIFY2(after[k] == before[k], qPrintable(bankFileNames()[int(k)] + " differs"));
    QVERIFY(QFileInfo(binOf(recovered)).isDir());
    // Recovery writes a ParGen.xml exactly when the original had one.
    QCOMPARE(QFileInfo::exists(QDir(recovered).filePath("ParGen.xml")), QFileInfo::exists(QDir(original).filePath("ParGen.xml")));
}

void TestBankDecoder::findings_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");  // each a part of one finding

    // Writing 1 into the checksum field makes the stored sum 0x1, while the real sum of the bytes
    // is left open in the expected text.
    QTest::newRow("checksum") << "checksum" << QStringList{"bank1_K64.bin: the checksum is 0x1 but the bytes sum to 0x"};
    QTest::newRow("unused byte") << "unused byte"
                                 << QStringList{"bank1_ESP32.bin, parameter block: the bytes are not what the builder writes",
                                                "offset 0x500"};
    // The bounds are device addresses: 0x317FF0 is 0x310000 + 0x7FF0, where the ESP32 object
    // section's names begin.
    QTest::newRow("name outside the area")
        << "name outside"
        << QStringList{"bank2_ESP32.bin, object slot 1: the name address 0x12345678 lies outside the name area (0x317FF0 to 0x3207EF)"};
    // With banks.manifest present, the stale file is also named as not belonging to the last
    // build.
    QTest::newRow("mixed set with its record")
        << "mixed" << QStringList{"bank2_ESP32.bin, object slot 0, Position is 0; the other bank files give 2",
                                  "bank2_ESP32.bin is not the file of build"};
    // Without the record, only the disagreeing field is left to find.
    QTest::newRow("mixed set without a record")
        << "mixed, no record" << QStringList{"bank2_ESP32.bin, object slot 0, Position is 0; the other bank files give 2"};
    QTest::newRow("a file missing") << "missing" << QStringList{"bank2_K64.bin is missing"};
}

// What is wrong with a set is found and named; recovery refuses such a set.
void TestBankDecoder::findings()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString project = copyExample(dir);
    build(project);
    const QDir bin(binOf(project));
    if (change == "checksum") {
        // Offset 2044 (0x7FC) is the block's checksum field; the rest of the file stays as built.
        patch(bin.filePath("bank1_K64.bin"), 2044, le32(1));
    } else if (change == "unused byte") {
        QByteArray block = testsupport::readFile(bin.filePath("bank1_ESP32.bin"));
        // Sets a byte the builder leaves unused, then rewrites the checksum over the changed
        // block, so the only finding is the unexpected byte, not a bad sum.
        block[0x500] = 1;
        image::putU32(block.data() + 2044, imageChecksum(block));
        testsupport::writeFile(bin.filePath("bank1_ESP32.bin"), block);
    } else if (change == "name outside") {
        // Object slots are 16 bytes with the name address at byte 8, so offset 16 + 8 is slot 1's
        // name address.
        patch(bin.filePath("bank2_ESP32.bin"), 16 + 8, le32(0x12345678));
    } else if (change.startsWith("mixed")) {
        // The ESP32 tables of the build before T1 moved.
        const QByteArray older = testsupport::readFile(bin.filePath("bank2_ESP32.bin"));
        const QString objects = QDir(project).filePath("ModbusTCPM_BACnet_SetAccess.xml");
        // Moves T1 from Position 0 to 2, so the new build differs in that one field of object slot
        // 0.
        testsupport::writeFile(objects, testsupport::readFile(objects).replace("Position=\"0\" Bit=\"\" Length=\"4\" Mnemonic=\"T1\"",
                                                                              "Position=\"2\" Bit=\"\" Length=\"4\" Mnemonic=\"T1\""));
        build(project);
        // Now bank2_ESP32 says Position 0 while bank1 and bank2_K64 say 2.
        testsupport::writeFile(bin.filePath("bank2_ESP32.bin"), older);
        // Removing banks.manifest takes away the record of which files the build wrote.
        if (change.endsWith("no record"))
            QVERIFY(QFile::remove(bin.filePath("banks.manifest")));
    } else if (change == "missing") {
        QVERIFY(QFile::remove(bin.filePath("bank2_K64.bin")));
    }

    // A set with findings still decodes; the problems are carried in the result.
    const BankDecode decoded = decodedFolder(bin.path());
    const QStringList found = findingTexts(decoded);
    for (const QString &part : expected)
        QVERIFY2(found.join('\n').contains(part), qPrintable("looked for: " + part + "\nfound:\n" + found.join('\n')));

    // Every case also checks recovery: a set with findings is refused.
    const Result<RecoveredProject> refused = recoverConfiguration(bin.path(), dir.filePath("recovered"));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().endsWith("The bank files do not make one consistent build; nothing was recovered."),
             qPrintable(refused.error().englishText()));
    // A refusal creates no target folder at all.
    QVERIFY(!QFileInfo::exists(dir.filePath("recovered")));
}

// What the image does not hold is said, and the rows it cannot name keep their places.
void TestBankDecoder::recoveryNotes()
{
    QTemporaryDir dir;
    const QString project = dir.filePath("plant");
    // The project mixes rows the image holds fully with rows it cannot: an object type "Foo", a
    // 19-character name, a factor typed with a comma, and a request at Position 100.
    writeProject(project,
                 "<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_Parity>2</BACnet_Ser_Parity></Par_Gen>",
                 objectFile(objectRow("Analog Input", "Temp", "0", "4") + objectRow("Foo", "lost") +
                                objectRow("Binary Input", "ABCDEFGHIJKLMNOPQRS", "10", "", "2"),
                            objectRow("Analog Out", "Set", "0", "4")),
                 requestFile(requestRow(false, "NPoint=2;Float_Conv=Y;MultiplicationFactor=0,1") +
                                 requestRow(false, "Type=Coil Status;Position=10;Bit=0;NPoint=8") +
                                 requestRow(false, "Position=100"),
                             requestRow(true, "NPoint=2")));
    build(project);
    const Result<RecoveredProject> recovered = recoverConfiguration(binOf(project), dir.filePath("again"));
    QVERIFY2(recovered.ok(), qPrintable(recovered.ok() ? QString() : recovered.error().englishText()));

    QStringList notes;
    for (const CatalogueMessage &note : recovered->notes)
        notes << note.englishText();
    // Request rows take their Mnemonic from the object on the same bytes; the third read request
    // finds none and is left empty, as the sixth note counts.
    const QStringList expected = {
        "BACnet in Read row 2: the builder left this row out (no known Data Type), so the image does not hold it; written with Data Type \"?\".",
        "BACnet in Read row 3: the name \"ABCDEFGHIJKLMNOP\" has the 16 characters the device keeps; a longer name was cut to it.",
        "Modbus Read row 1: Mnemonic \"Temp\" taken from the object on its bytes, BACnet in Read row 1.",
        "Modbus Read row 2: Mnemonic \"ABCDEFGHIJKLMNOP\" taken from the object on its bytes, BACnet in Read row 3.",
        "Modbus Write row 1: Mnemonic \"Set\" taken from the object on its bytes, BACnet in Write row 1.",
        "Not in the image: the Mnemonic of 1 requests, left empty.",
        "Mul. Factor: the image holds 1 factors as single-precision numbers; each is written as the shortest decimal that gives the same number, not as it was typed.",
    };
    for (const QString &note : expected)
        QVERIFY2(notes.contains(note), qPrintable("missing: " + note + "\nnotes:\n" + notes.join('\n')));
    // The note on settings left at their defaults is expected last; each part names settings the
    // image did not settle.
    const QString defaults = notes.last();
    for (const char *part : {"BACnet_Ser_Parity (ODD, EVEN)", "BACnet_PORT, BACnet_NAME_STA, BACnet_DEV_IDE (BACnet_Type 1)",
                             "BACnet_EN_BBMD", "Endian, MultiplicationFactor (Float_Conv N)"})
        QVERIFY2(defaults.contains(part), qPrintable(defaults));

    const AccessTables &objects = recovered->objects;
    // The row the builder left out keeps its place as read row 2, with Data Type "?".
    QCOMPARE(objects.read().rows[1][object_column::DataType], QString("?"));
    // The factor typed "0,1" comes back as "0.1", the shortest decimal for the stored float.
    QCOMPARE(recovered->requests.read().rows[0][requestColumns(GridId::ModbusRead).factor], QString("0.1"));
    QCOMPARE(recovered->requests.read().rows[2][requestColumns(GridId::ModbusRead).mnemonic], QString());
    // The project gave BACnet_Ser_Parity 2, but the recovered value is 1; parity is among the
    // settings the defaults note lists.
    QCOMPARE(recovered->parGen->serParity, 1);
}

void TestBankDecoder::recoveryRefuses_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");

    // A target folder that already holds a file is refused instead of written into.
    QTest::newRow("target not empty") << "target not empty" << "is not empty; choose a new folder for the recovered configuration.";
    // bin points at a folder that was never made, so there are no bank files to read.
    QTest::newRow("no bank files") << "no bank files" << "There are no bank files in";
}

void TestBankDecoder::recoveryRefuses()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString project = copyExample(dir);
    // The example is built in both cases, so only the bin path given differs.
    build(project);
    const QString target = dir.filePath("target");
    QString bin = binOf(project);
    // Writing keep.txt also creates the target folder.
    if (situation == "target not empty")
        testsupport::writeFile(QDir(target).filePath("keep.txt"), "mine");
    else
        bin = dir.filePath("empty");

    const Result<RecoveredProject> refused = recoverConfiguration(bin, target);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().contains(message), qPrintable(refused.error().englishText()));
    // entryList of a folder that does not exist is empty, so the second case passes whether or not
    // recovery made the target; the first case checks that keep.txt is the only entry left.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), situation == "target not empty" ? QStringList{"keep.txt"} : QStringList{});
}

QTEST_GUILESS_MAIN(TestBankDecoder)
#include "tst_bank_decoder.moc"
