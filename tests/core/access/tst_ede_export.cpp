/*
 * Tests the EDE export, which reads a project folder's ParGen.xml and
 * ModbusTCPM_BACnet_SetAccess.xml and writes a semicolon-separated Windows-1252 object list after
 * a seven-line header. Helpers write those two files from small XML pieces, run writeEdeFile at a
 * fixed time, and return either the file or the refusal; edeFileBytes is also called directly for
 * single lines. ColumnFile reads a full-layout file by column number, as an importer would, to
 * check the sixteen-column records and the separate state-texts file. The refusal tests also check
 * that a failed export leaves the previous output and the folder untouched.
 */
#include "test_support.h"

#include "core/access/ede_export.h"
#include "core/shell/product.h"
#include "core/shell/windows_1252.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 07:08:09 on 5 March 2024: every part shows its leading zero.
const QDateTime exportTime(QDate(2024, 3, 5), QTime(7, 8, 9));

const QByteArray noFile;  // a project file left out of the folder

// The elements the export reads, where the dialog writes them: the
// description limit after BACnet_DEV_IDE in BACnet/IP mode, after
// BACnet_Ser_Network in MS/TP mode.
QByteArray parGen(const QByteArray &type, const QByteArray &ipInstance, const QByteArray &mstpInstance,
                  const QByteArray &limit = "0")
{
    // Type "1" is MS/TP; any other text puts the limit element after BACnet_DEV_IDE, as for
    // BACnet/IP.
    const bool mstp = type == "1";
    // Both modes' device instances are always written, so tests can show which one the export
    // picks; a comment follows the root element.
    return "<Par_Gen><BACnet_PORT>47808</BACnet_PORT><BACnet_DEV_IDE>" + ipInstance + "</BACnet_DEV_IDE>"
           + (mstp ? QByteArray() : "<BACnet_Desc_Chars_Limit>" + limit + "</BACnet_Desc_Chars_Limit>")
           + "<BACnet_Type>" + type + "</BACnet_Type><BACnet_Ser_DEV_IDE>" + mstpInstance
           + "</BACnet_Ser_DEV_IDE><BACnet_Ser_Network>1</BACnet_Ser_Network>"
           + (mstp ? "<BACnet_Desc_Chars_Limit>" + limit + "</BACnet_Desc_Chars_Limit>" : QByteArray())
           + "</Par_Gen><!--SW_VERSION = 1.703-->";
}

// Rows from this helper all sit at position 0 with length 4, and the unit code defaults to 95.
QByteArray row(const QByteArray &type, const QByteArray &name, const QByteArray &unit = "95")
{
    return "<row Data_Type=\"" + type + "\" Eng_Unit=\"" + unit + "\" Position=\"0\" Bit=\"\" Length=\"4\" Mnemonic=\""
           + name + "\"/>";
}

// The read rows go into BACnet_in_Read and the write rows into BACnet_in_Write, in that order.
QByteArray objectFile(const QByteArray &readRows, const QByteArray &writeRows)
{
    return "<BACnet_to_Modbus><BACnet_in_Read>" + readRows + "</BACnet_in_Read><BACnet_in_Write>" + writeRows
           + "</BACnet_in_Write></BACnet_to_Modbus><!--SW_VERSION = 1.703-->";
}

// A null array writes no file, which is how noFile leaves a file out; an empty but non-null array
// is still written.
void writeProject(const QString &dir, const QByteArray &parGenXml, const QByteArray &objectXml)
{
    if (!parGenXml.isNull())
        testsupport::writeFile(QDir(dir).filePath("ParGen.xml"), parGenXml);
    if (!objectXml.isNull())
        testsupport::writeFile(QDir(dir).filePath("ModbusTCPM_BACnet_SetAccess.xml"), objectXml);
}

// The seven header lines of configuration "Plant".
QByteArray header()
{
    // PROJECT_NAME has a leading space before the product label and ends with the configuration
    // "Plant"; every line pads to seven semicolon-terminated columns, and the timestamp is
    // exportTime as hh:mm:ss dd/MM/yyyy.
    return "PROJECT_NAME; " + product::webLabel().toLatin1() + "-QH301-Plant;;;;;;\r\n"
           "VERSION_OF_REFERENCEFILE;1.0;;;;;;\r\n"
           "TIMESTAMP_OF_LAST_CHANGE;07:08:09 05/03/2024;;;;;;\r\n"
           "AUTHOR_OF_LAST_CHANGE;" + product::webLabel().toLatin1() + ";;;;;;\r\n"
           "VERSION_OF_LAYOUT;2;;;;;;\r\n"
           "# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;\r\n"
           "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;\r\n";
}

// Exports the folder's project and returns the file, or the refusal.
Result<QByteArray> exportProject(const QString &dir)
{
    // Writes Plant.csv into the project folder itself.
    const QString output = QDir(dir).filePath("Plant.csv");
    // An export failure is passed back as the error; on success the written bytes are read back.
    if (const Result<void> failed = writeEdeFile(dir, QStringLiteral("Plant"), output, exportTime); !failed.ok())
        return failed.error();
    return testsupport::readFile(output);
}

// The object lines of a project, header checked and stripped.
QByteArray objectLines(const QByteArray &parGenXml, const QByteArray &objectXml)
{
    // The temporary folder and its files are removed when the function returns.
    QTemporaryDir dir;
    writeProject(dir.path(), parGenXml, objectXml);
    const Result<QByteArray> file = exportProject(dir.path());
    // A refusal here stops the whole test run, because every caller of this helper expects the
    // export to succeed.
    if (!file)
        qFatal("%s", qPrintable(file.error().englishText()));
    if (!file->startsWith(header()))
        qFatal("unexpected header: %s", file->constData());
    // Strips the header by its length, after the startsWith check has shown it is there.
    return file->mid(header().size());
}

// One object line built by edeFileBytes alone, for the text of its fields.
QByteArray lineOf(const QString &mnemonic)
{
    // Only the configuration name, the device instance and one object are set; the third argument
    // to edeFileBytes supplies the label used in the header.
    EdeProject project;
    project.configurationName = QStringLiteral("Plant");
    project.deviceInstance = QStringLiteral("5");
    project.objects = {EdeObject{1, QStringLiteral("62"), mnemonic}};
    const QByteArray bytes = edeFileBytes(project, exportTime, QStringLiteral("www.trevalon.com"));
    // 12 is the length of "unit-code;\r\n", the end of the last header line, so the result is the
    // object line alone.
    return bytes.mid(bytes.indexOf("unit-code;\r\n") + 12);
}

// Forty characters, longer than both the 16- and the 32-character object name cuts.
const QByteArray fortyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

// Like row, but with Length 1 and a chosen position and bit, for checking the full layout's vendor
// address.
QByteArray placedRow(const QByteArray &type, const QByteArray &name, const QByteArray &position, const QByteArray &bit,
                     const QByteArray &unit = "95")
{
    return "<row Data_Type=\"" + type + "\" Eng_Unit=\"" + unit + "\" Position=\"" + position + "\" Bit=\"" + bit
           + "\" Length=\"1\" Mnemonic=\"" + name + "\"/>";
}

// An EDE file as a workstation importer reads it that goes by column number
// alone: the five header keys by name, every line starting with '#' skipped,
// every other line a record whose fields count from column 1. Fields are
// separated by ';' and may be quoted CSV-style (a quoted field may hold ';',
// '"' doubled, and line breaks).
struct ColumnFile {
    // Values from the second column of the five keyed header lines.
    QMap<QString, QString> header;
    // Every other line that does not start with '#', field by field.
    QList<QStringList> records;

    // Column n (1-based) of a record; empty past its end, as importers read it.
    QString at(int record, int column) const { return records.value(record).value(column - 1); }
    // The first record whose column holds the text; -1 when none.
    int find(int column, const QString &text) const
    {
        for (int i = 0; i < records.size(); ++i) {
            if (at(i, column) == text)
                return i;
        }
        return -1;
    }
};

// Splits the decoded text into lines at each CRLF outside quotes; a lone CR or LF, or one inside
// quotes, stays in the field. A field at the end of a line is kept only when it is non-empty, so a
// trailing ';' adds no empty field, and text after the last CRLF is never kept.
ColumnFile readByColumn(const QByteArray &bytes)
{
    const QString text = decodeWindows1252(bytes);
    QList<QStringList> lines;
    QStringList fields;
    QString current;
    bool quoted = false;
    bool lineHasText = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes, "" gives one quote and a single quote closes the field; everything else,
        // ';' and line breaks included, is field text.
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"' && current.isEmpty()) {
            // A quote opens quoting only at the start of a field; anywhere else it is plain text.
            quoted = true;
            lineHasText = true;
        } else if (c == u';') {
            fields.append(current);
            current.clear();
            lineHasText = true;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            if (!current.isEmpty())
                fields.append(current);
            // Lines with neither text nor fields, such as an empty line, are dropped.
            if (lineHasText || !fields.isEmpty())
                lines.append(fields);
            fields.clear();
            current.clear();
            lineHasText = false;
            // Skips the LF of the CRLF just handled.
            ++i;
        } else {
            current += c;
            lineHasText = true;
        }
    }
    ColumnFile file;
    const QStringList headerKeys{"PROJECT_NAME", "VERSION_OF_REFERENCEFILE", "TIMESTAMP_OF_LAST_CHANGE",
                                 "AUTHOR_OF_LAST_CHANGE", "VERSION_OF_LAYOUT"};
    for (const QStringList &line : std::as_const(lines)) {
        // Comment lines such as the column legend are skipped before the header keys are matched.
        if (line.value(0).startsWith(u'#'))
            continue;
        if (headerKeys.contains(line.value(0)))
            file.header.insert(line.value(0), line.value(1));
        else
            file.records.append(line);
    }
    return file;
}

// The full-layout columns, as importers number them.
namespace full {
// Only the columns the tests read are named; the others, such as 8, 9 and 11-13, are counted but
// not checked.
constexpr int Keyname = 1, DeviceInstance = 2, ObjectName = 3, ObjectType = 4, ObjectInstance = 5, Description = 6,
              PresentValueDefault = 7, Settable = 10, StateTextReference = 14, UnitCode = 15, VendorAddress = 16;
// Every record, the device line included, has exactly this many fields.
constexpr int Columns = 16;
} // namespace full

} // namespace

class TestEdeExport : public QObject {
    Q_OBJECT

private slots:
    void wholeFile_data();
    void wholeFile();
    void instancesPerType();
    void typeCodes_data();
    void typeCodes();
    void objectNameLength_data();
    void objectNameLength();
    void headerFields();
    void quoting_data();
    void quoting();
    void windows1252_data();
    void windows1252();
    void refusals_data();
    void refusals();
    void unwritableOutput();
    void deviceSlots_data();
    void deviceSlots();
    void fileName_data();
    void fileName();
    void fullLayoutReadByColumn_data();
    void fullLayoutReadByColumn();
    void fullLayoutKeepsQuotedTexts();
    void fullLayoutWritesNothingOnFailure();
    void stateTextsFileName_data();
    void stateTextsFileName();
};

void TestEdeExport::wholeFile_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<QByteArray>("objectXml");
    QTest::addColumn<QByteArray>("objects");

    // Temp1 and Setpoint carry unit 62 and Alarm the default 95; each of the three types numbers
    // its instances from 0.
    const QByteArray plant = objectFile(row("Analog Input", "Temp1", "62") + row("Binary Input", "Alarm"),
                                        row("Analog Out", "Setpoint", "62"));
    // The other mode's device instance is not used, whatever it holds.
    QTest::newRow("BACnet/IP") << parGen("0", "1000", "") << plant
                               << QByteArray("1000_Temp1_0;1000;Temp1;0;0;Temp1;62;\r\n"
                                             "1000_Alarm_0;1000;Alarm;3;0;Alarm;95;\r\n"
                                             "1000_Setpoint_0;1000;Setpoint;1;0;Setpoint;62;\r\n");
    // MS/TP takes 77 from BACnet_Ser_DEV_IDE, even though the BACnet/IP field holds "x".
    QTest::newRow("MS/TP") << parGen("1", "x", "77") << plant
                           << QByteArray("77_Temp1_0;77;Temp1;0;0;Temp1;62;\r\n"
                                         "77_Alarm_0;77;Alarm;3;0;Alarm;95;\r\n"
                                         "77_Setpoint_0;77;Setpoint;1;0;Setpoint;62;\r\n");
    // As typed: the workstation reads 0042 as 42 like the device does.
    QTest::newRow("instance as typed") << parGen("0", "0042", "1") << objectFile(row("Analog Value", "V"), {})
                                       << QByteArray("0042_V_0;0042;V;2;0;V;95;\r\n");
    // Without ParGen.xml the device image carries device instance 0.
    QTest::newRow("no ParGen.xml") << noFile << objectFile(row("Analog Value", "V"), {})
                                   << QByteArray("0_V_0;0;V;2;0;V;95;\r\n");
    // A missing element of the mode in use: the device image's default for it.
    QTest::newRow("BACnet/IP, no BACnet_DEV_IDE")
        << QByteArray("<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_Ser_DEV_IDE>5</BACnet_Ser_DEV_IDE></Par_Gen>")
        << objectFile(row("Analog Value", "V"), {}) << QByteArray("1_V_0;1;V;2;0;V;95;\r\n");
    // The MS/TP default is 0, whereas the BACnet/IP default in the row above is 1.
    QTest::newRow("MS/TP, no BACnet_Ser_DEV_IDE")
        << QByteArray("<Par_Gen><BACnet_DEV_IDE>5</BACnet_DEV_IDE><BACnet_Type>1</BACnet_Type></Par_Gen>")
        << objectFile(row("Analog Value", "V"), {}) << QByteArray("0_V_0;0;V;2;0;V;95;\r\n");
    // BACnet_Type missing or not a number is BACnet/IP mode, as for the device.
    QTest::newRow("no BACnet_Type")
        << QByteArray("<Par_Gen><BACnet_DEV_IDE>12</BACnet_DEV_IDE><BACnet_Ser_DEV_IDE>34</BACnet_Ser_DEV_IDE></Par_Gen>")
        << objectFile(row("Analog Value", "V"), {}) << QByteArray("12_V_0;12;V;2;0;V;95;\r\n");
    // "MSTP" is not a number, so BACnet/IP mode applies and its 12 is used.
    QTest::newRow("BACnet_Type not a number") << parGen("MSTP", "12", "34") << objectFile(row("Analog Value", "V"), {})
                                              << QByteArray("12_V_0;12;V;2;0;V;95;\r\n");
    // 4194303 is the top of the allowed device-instance range, and 65535 and 0 are the ends of the
    // unit range; the second Analog Value takes instance 1.
    QTest::newRow("device instance and unit at their limits")
        << parGen("0", "4194303", "") << objectFile(row("Analog Value", "V", "65535") + row("Analog Value", "W", "0"), {})
        << QByteArray("4194303_V_0;4194303;V;2;0;V;65535;\r\n4194303_W_1;4194303;W;2;1;W;0;\r\n");
    // A missing object file, like empty tables, exports the header alone without a refusal.
    QTest::newRow("no object file") << parGen("0", "1000", "1") << noFile << QByteArray();
    QTest::newRow("empty tables") << parGen("0", "1000", "1") << objectFile({}, {}) << QByteArray();
    // BACnet_Desc_Chars_Limit 1 gives 32-character names, while the keyname keeps all forty
    // characters.
    QTest::newRow("ParGen.xml root after a declaration and a comment")
        << "<?xml version=\"1.0\"?><!-- saved by hand -->" + parGen("1", "1", "77", "1")
        << objectFile(row("Analog Value", fortyChars), {})
        << "77_" + fortyChars + "_0;77;" + fortyChars.left(32) + ";2;0;" + fortyChars.left(32) + ";95;\r\n";
    QTest::newRow("root after a declaration and a comment")
        << parGen("0", "1000", "1")
        << "<?xml version=\"1.0\"?><!-- saved by hand -->" + objectFile(row("Analog Value", "V"), {})
        << QByteArray("1000_V_0;1000;V;2;0;V;95;\r\n");
}

// Compares the whole file, header and object lines, after writing into a folder that already holds
// a longer Plant.csv.
void TestEdeExport::wholeFile()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(QByteArray, objectXml);
    QFETCH(QByteArray, objects);

    QTemporaryDir dir;
    writeProject(dir.path(), parGenXml, objectXml);
    // An older, longer file of that name is replaced whole.
    testsupport::writeFile(QDir(dir.path()).filePath("Plant.csv"), QByteArray(4000, 'x'));

    const Result<QByteArray> file = exportProject(dir.path());
    QVERIFY2(file, file ? "" : qPrintable(file.error().englishText()));
    // Equality with the short expected text also shows that no part of the 4000-byte old file was
    // left in place.
    QCOMPARE(*file, header() + objects);
}

void TestEdeExport::instancesPerType()
{
    // Each type counts on its own, through the read table into the write
    // table; a row of unknown type takes no instance.
    const QByteArray objects = objectFile(row("Analog Value", "a") + row("Analog Input", "b") + row("Analog Value", "c")
                                              + row("Bit String Value", "d") + row("Analog Inputs", "x")
                                              + row("Binary Value", "e"),
                                          row("Analog Value", "f") + row("Bit String Value", "g")
                                              + row("Binary Value", "h"));
    // c is the second Analog Value and takes 1. The write table continues each count, so f is
    // Analog Value 2, and g and h are the second of their types. x, of unknown type, takes no
    // instance.
    const QByteArray expected = "1000_a_0;1000;a;2;0;a;95;\r\n"
                                "1000_b_0;1000;b;0;0;b;95;\r\n"
                                "1000_c_1;1000;c;2;1;c;95;\r\n"
                                "1000_d_0;1000;d;39;0;d;95;\r\n"
                                "1000_e_0;1000;e;5;0;e;95;\r\n"
                                "1000_f_2;1000;f;2;2;f;95;\r\n"
                                "1000_g_1;1000;g;39;1;g;95;\r\n"
                                "1000_h_1;1000;h;5;1;h;95;\r\n";
    QCOMPARE(objectLines(parGen("0", "1000", "1"), objects), expected);
    // Nothing carries over to the next export.
    QCOMPARE(objectLines(parGen("0", "1000", "1"), objects), expected);
}

void TestEdeExport::typeCodes_data()
{
    QTest::addColumn<QByteArray>("dataType");
    QTest::addColumn<int>("code");  // -1: the row is left out

    QTest::newRow("Analog Input") << QByteArray("Analog Input") << 0;
    QTest::newRow("Analog Out") << QByteArray("Analog Out") << 1;
    QTest::newRow("Analog Value") << QByteArray("Analog Value") << 2;
    QTest::newRow("Binary Input") << QByteArray("Binary Input") << 3;
    QTest::newRow("Binary Out") << QByteArray("Binary Out") << 4;
    QTest::newRow("Binary Value") << QByteArray("Binary Value") << 5;
    QTest::newRow("Multi State Input") << QByteArray("Multi State Input") << 13;
    QTest::newRow("Multi State Output") << QByteArray("Multi State Output") << 14;
    QTest::newRow("Multi State Value") << QByteArray("Multi State Value") << 19;
    QTest::newRow("Life Safety Point") << QByteArray("Life Safety Point") << 21;
    QTest::newRow("Life Safety Zone") << QByteArray("Life Safety Zone") << 22;
    QTest::newRow("Accumulator") << QByteArray("Accumulator") << 23;
    QTest::newRow("Access Door") << QByteArray("Access Door") << 30;
    QTest::newRow("Bit String Value") << QByteArray("Bit String Value") << 39;
    QTest::newRow("CharacterString Value") << QByteArray("CharacterString Value") << 40;
    QTest::newRow("DateTime Value") << QByteArray("DateTime Value") << 44;
    QTest::newRow("Integer Value") << QByteArray("Integer Value") << 45;
    QTest::newRow("Large Analog Value") << QByteArray("Large Analog Value") << 46;
    QTest::newRow("Octet String") << QByteArray("Octet String") << 47;
    QTest::newRow("Positive Integer Value") << QByteArray("Positive Integer Value") << 48;
    // Leading and trailing blanks and letter case are ignored when the name is matched.
    QTest::newRow("blanks and letter case") << QByteArray("  positive INTEGER value ") << 48;
    // A plural, a doubled inner blank and an empty name are not matched; such rows produce no line
    // at all.
    QTest::newRow("unknown: plural") << QByteArray("Analog Inputs") << -1;
    QTest::newRow("unknown: inner blanks") << QByteArray("Analog  Input") << -1;
    QTest::newRow("unknown: empty") << QByteArray("") << -1;
}

void TestEdeExport::typeCodes()
{
    QFETCH(QByteArray, dataType);
    QFETCH(int, code);
    const QByteArray lines = objectLines(parGen("0", "7", "1"), objectFile(row(dataType, "n"), {}));
    // A negative code expects no object line; otherwise one line with that code and instance 0.
    QCOMPARE(lines, code < 0 ? QByteArray() : "7_n_0;7;n;" + QByteArray::number(code) + ";0;n;95;\r\n");
}

void TestEdeExport::objectNameLength_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<int>("nameLength");

    // A limit of 1 means 32-character object names and 0 means 16, in either mode.
    QTest::newRow("BACnet/IP, long names") << parGen("0", "9", "1", "1") << 32;
    QTest::newRow("BACnet/IP, short names") << parGen("0", "9", "1", "0") << 16;
    QTest::newRow("MS/TP, long names") << parGen("1", "1", "9", "1") << 32;
    QTest::newRow("MS/TP, short names") << parGen("1", "1", "9", "0") << 16;
    // The value must be exactly "1": with a leading blank it falls back to 16.
    QTest::newRow("limit not exactly 1") << parGen("0", "9", "1", " 1") << 16;
}

void TestEdeExport::objectNameLength()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(int, nameLength);
    // The keyname keeps the whole Mnemonic.
    const QByteArray name = fortyChars.left(nameLength);
    // The object name and description columns are cut to the length, while the keyname keeps all
    // forty characters.
    QCOMPARE(objectLines(parGenXml, objectFile(row("Analog Input", fortyChars), {})),
             "9_" + fortyChars + "_0;9;" + name + ";0;0;" + name + ";95;\r\n");
}

void TestEdeExport::headerFields()
{
    EdeProject project;
    // A ';' and quotes in the configuration name force quoting of the PROJECT_NAME field, with
    // each quote doubled.
    project.configurationName = QStringLiteral("Café;\"B\"");
    const QDateTime evening(QDate(1999, 12, 31), QTime(23, 59, 58));
    // The é is written as the single Windows-1252 byte E9, and the field's leading space stays
    // inside the quotes; a project without objects gives the header alone.
    QCOMPARE(edeFileBytes(project, evening, QStringLiteral("www.trevalon.com")),
             QByteArray("PROJECT_NAME;\" www.trevalon.com-QH301-Caf\xE9;\"\"B\"\"\";;;;;;\r\n"
                        "VERSION_OF_REFERENCEFILE;1.0;;;;;;\r\n"
                        "TIMESTAMP_OF_LAST_CHANGE;23:59:58 31/12/1999;;;;;;\r\n"
                        "AUTHOR_OF_LAST_CHANGE;www.trevalon.com;;;;;;\r\n"
                        "VERSION_OF_LAYOUT;2;;;;;;\r\n"
                        "# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;\r\n"
                        "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;\r\n"));
}

void TestEdeExport::quoting_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << "Temp 1" << QByteArray("5_Temp 1_0;5;Temp 1;0;0;Temp 1;62;\r\n");
    // Only ';', '"', CR and LF cause quoting; comma and tab are written bare.
    QTest::newRow("comma and tab stay bare") << "a,b\tc" << QByteArray("5_a,b\tc_0;5;a,b\tc;0;0;a,b\tc;62;\r\n");
    // Each field that holds the character is quoted on its own, while the device instance 5 and
    // the codes stay bare.
    QTest::newRow("semicolon") << "a;b" << QByteArray("\"5_a;b_0\";5;\"a;b\";0;0;\"a;b\";62;\r\n");
    QTest::newRow("double quote") << "say \"hi\""
                                  << QByteArray("\"5_say \"\"hi\"\"_0\";5;\"say \"\"hi\"\"\";0;0;\"say \"\"hi\"\"\";62;\r\n");
    QTest::newRow("CR") << "a\rb" << QByteArray("\"5_a\rb_0\";5;\"a\rb\";0;0;\"a\rb\";62;\r\n");
    QTest::newRow("LF") << "a\nb" << QByteArray("\"5_a\nb_0\";5;\"a\nb\";0;0;\"a\nb\";62;\r\n");
    // The name columns are cut before the semicolon; only the keyname holds it.
    QTest::newRow("semicolon beyond the cut")
        << "0123456789abcdef;x" << QByteArray("\"5_0123456789abcdef;x_0\";5;0123456789abcdef;0;0;0123456789abcdef;62;\r\n");
}

// lineOf returns the object line alone, so each row compares exactly one line.
void TestEdeExport::quoting()
{
    QFETCH(QString, mnemonic);
    QFETCH(QByteArray, line);
    QCOMPARE(lineOf(mnemonic), line);
}

void TestEdeExport::windows1252_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QByteArray>("encoded");

    // In Windows-1252 the euro sign is byte 80 and é is byte E9.
    QTest::newRow("euro and e acute") << QStringLiteral("5€ é") << QByteArray("5\x80 \xE9");
    // U+0081, U+008D, U+008F, U+0090 and U+009D each become the byte of the same value, since the
    // code page assigns nothing to those bytes.
    QTest::newRow("the five undefined bytes")
        << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)
        << QByteArray("\x81\x8D\x8F\x90\x9D");
    // U+0080 cannot be byte 80, which stands for the euro sign, so it becomes '?'.
    QTest::newRow("C1 control the code page maps elsewhere") << QString(QChar(0x80)) << QByteArray("?");
    // Characters outside the code page become '?'.
    QTest::newRow("Greek omega") << QStringLiteral("Ω1") << QByteArray("?1");
    // A character beyond the BMP is two UTF-16 units but yields a single '?'.
    QTest::newRow("outside the BMP, one mark") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
}

void TestEdeExport::windows1252()
{
    QFETCH(QString, mnemonic);
    QFETCH(QByteArray, encoded);
    // The same encoded text appears in the keyname, the object name and the description.
    QCOMPARE(lineOf(mnemonic), "5_" + encoded + "_0;5;" + encoded + ";0;0;" + encoded + ";62;\r\n");
}

// Each row pairs a broken project with a part of the refusal text.
void TestEdeExport::refusals_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<QByteArray>("objectXml");
    QTest::addColumn<QString>("message");

    const QByteArray ip = parGen("0", "1000", "1");
    // The object file's root element is never closed.
    QTest::newRow("object file not well-formed")
        << ip << QByteArray("<BACnet_to_Modbus>\n<BACnet_in_Read>") << "ModbusTCPM_BACnet_SetAccess.xml is not a well-formed XML file";
    QTest::newRow("ParGen.xml not well-formed")
        << QByteArray("<Par_Gen><BACnet_Type>0</Par_Gen>") << objectFile({}, {}) << "ParGen.xml is not a well-formed XML file";
    // Both table sections are required; a read section alone is refused.
    QTest::newRow("no BACnet_in_Write")
        << ip << QByteArray("<BACnet_to_Modbus><BACnet_in_Read/></BACnet_to_Modbus>")
        << "ModbusTCPM_BACnet_SetAccess.xml: the section BACnet_in_Write is missing";
    // Rows count from 1 within their table: the bad row is the second read row.
    QTest::newRow("row without Data_Type")
        << ip << objectFile(row("Analog Input", "a") + "<row Eng_Unit=\"1\" Mnemonic=\"b\"/>", {})
        << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Read row 2: Data_Type is missing";
    QTest::newRow("row without Mnemonic")
        << ip << objectFile({}, row("Analog Out", "a") + "<row Data_Type=\"Analog Out\" Eng_Unit=\"1\" Position=\"0\" Bit=\"\" Length=\"4\"/>")
        << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Write row 2: Mnemonic is missing";
    QTest::newRow("row without Eng_Unit")
        << ip << objectFile("<row Data_Type=\"Analog Input\" Mnemonic=\"a\"/>", {})
        << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Read row 1: Eng_Unit is missing";
    QTest::newRow("Eng_Unit not an integer")
        << ip << objectFile(row("Analog Input", "a", "degC"), {})
        << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Read row 1: Eng_Unit is not an integer (\"degC\")";
    // The instance of the mode in use must be an integer; here BACnet/IP reads "10a0".
    QTest::newRow("BACnet/IP device instance not an integer")
        << parGen("0", "10a0", "1") << objectFile({}, {}) << "ParGen.xml: BACnet_DEV_IDE is not an integer (\"10a0\")";
    // An empty MS/TP instance is refused as not an integer and shown as an empty quoted string.
    QTest::newRow("MS/TP device instance empty")
        << parGen("1", "1", "") << objectFile({}, {}) << "ParGen.xml: BACnet_Ser_DEV_IDE is not an integer (\"\")";
    // The device image would get 4294967295 or a number no BACnet device can have.
    QTest::newRow("device instance negative")
        << parGen("0", "-1", "1") << objectFile({}, {}) << "ParGen.xml: BACnet_DEV_IDE must be between 0 and 4194303 (\"-1\")";
    // 4194304 is one past the allowed maximum.
    QTest::newRow("device instance above 4194303")
        << parGen("1", "1", "4194304") << objectFile({}, {})
        << "ParGen.xml: BACnet_Ser_DEV_IDE must be between 0 and 4194303 (\"4194304\")";
    // The device then takes neither mode's device instance.
    QTest::newRow("BACnet_Type neither 0 nor 1")
        << parGen("2", "1000", "1") << objectFile({}, {}) << "ParGen.xml: BACnet_Type is \"2\", neither 0 (BACnet/IP) nor 1";
    // The device keeps 16 bits of the unit: 65536 would reach it as 0.
    QTest::newRow("Eng_Unit above 65535")
        << ip << objectFile({}, row("Analog Out", "a", "65536"))
        << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Write row 1: Eng_Unit must be between 0 and 65535 (\"65536\")";
    // Negative units are refused like those above 65535.
    QTest::newRow("Eng_Unit negative")
        << ip << objectFile(row("Analog Input", "a", "-1"), {})
        << "ModbusTCPM_BACnet_SetAccess.xml, BACnet_in_Read row 1: Eng_Unit must be between 0 and 65535 (\"-1\")";
}

// Runs each refused export over an existing Plant.csv and checks that nothing in the folder
// changed.
void TestEdeExport::refusals()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(QByteArray, objectXml);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeProject(dir.path(), parGenXml, objectXml);
    const QString output = QDir(dir.path()).filePath("Plant.csv");
    testsupport::writeFile(output, "the previous export");

    const Result<void> failed = writeEdeFile(dir.path(), QStringLiteral("Plant"), output, exportTime);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error().englishText().contains(message), qPrintable(failed.error().englishText()));
    // The previous export survives the refusal byte for byte.
    QCOMPARE(testsupport::readFile(output), QByteArray("the previous export"));
    // Hidden files are listed too, so a leftover temporary file beside the output would fail the
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"ModbusTCPM_BACnet_SetAccess.xml", "ParGen.xml", "Plant.csv"}));
}

// Checks an output that cannot be created, and outputs that point at the project's own files.
void TestEdeExport::unwritableOutput()
{
    QTemporaryDir dir;
    writeProject(dir.path(), parGen("0", "1000", "1"), objectFile(row("Analog Input", "a"), {}));
    // The folder "missing" does not exist, so the file cannot be created there.
    const QString output = QDir(dir.path()).filePath("missing/Plant.csv");
    const Result<void> failed = writeEdeFile(dir.path(), QStringLiteral("Plant"), output, exportTime);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error().englishText().contains("Cannot write"), qPrintable(failed.error().englishText()));
    // The failed write leaves no file behind.
    QVERIFY(!QFileInfo::exists(output));

    // The save dialog opens in the project folder: its own files are refused.
    const QString objects = QDir(dir.path()).filePath("ModbusTCPM_BACnet_SetAccess.xml");
    const QByteArray before = testsupport::readFile(objects);
    // The "./" in the path still resolves to the project's object file, which is refused and left
    // as it was.
    const Result<void> own = writeEdeFile(dir.path(), QStringLiteral("Plant"), QDir(dir.path()).filePath("./ModbusTCPM_BACnet_SetAccess.xml"), exportTime);
    QVERIFY(!own.ok());
    QVERIFY2(own.error().englishText().contains("is the project's own ModbusTCPM_BACnet_SetAccess.xml"), qPrintable(own.error().englishText()));
    QCOMPARE(testsupport::readFile(objects), before);

    // So are the bank files in bin, which the save dialog shows one level down.
    const QString bank = QDir(dir.path()).filePath("bin/bank1.bin");
    testsupport::writeFile(bank, "bank");
    // A bank file in the bin subfolder is refused the same way and keeps its content.
    const Result<void> bin = writeEdeFile(dir.path(), QStringLiteral("Plant"), bank, exportTime);
    QVERIFY(!bin.ok());
    QVERIFY2(bin.error().englishText().contains("is the project's own bin/bank1.bin"), qPrintable(bin.error().englishText()));
    QCOMPARE(testsupport::readFile(bank), QByteArray("bank"));
}

void TestEdeExport::deviceSlots_data()
{
    QTest::addColumn<QByteArray>("limit");  // BACnet_Desc_Chars_Limit
    QTest::addColumn<int>("readObjects");
    QTest::addColumn<int>("writeObjects");
    QTest::addColumn<QString>("refusal");   // empty: exported

    // 2000 read objects and 47 write objects fill the 2047 slots for short names exactly.
    QTest::newRow("short names, 2047 objects") << QByteArray("0") << 2000 << 47 << QString();
    // One more object is refused.
    QTest::newRow("short names, 2048 objects")
        << QByteArray("0") << 2000 << 48 << "2048 objects do not fit the device's 2047 object slots;";
    // Names of 32 characters leave 1023 slots.
    QTest::newRow("long names, 1023 objects") << QByteArray("1") << 1000 << 23 << QString();
    QTest::newRow("long names, 1024 objects")
        << QByteArray("1") << 1000 << 24
        << "1024 objects do not fit the device's 1023 object slots with object names of 32 characters;";
}

void TestEdeExport::deviceSlots()
{
    QFETCH(QByteArray, limit);
    QFETCH(int, readObjects);
    QFETCH(int, writeObjects);
    QFETCH(QString, refusal);

    // Bit String Value takes a slot of the device too; rows of unknown type take none.
    QByteArray readRows;
    // The read rows alternate Analog Input and Bit String Value, and both count.
    for (int i = 0; i < readObjects; ++i)
        readRows += row(i % 2 ? "Bit String Value" : "Analog Input", "r");
    // One unknown-type write row comes before the counted ones; it takes no slot and produces no
    // line.
    QByteArray writeRows = row("Analog Inputs", "x");
    for (int i = 0; i < writeObjects; ++i)
        writeRows += row("Analog Out", "w");

    QTemporaryDir dir;
    writeProject(dir.path(), parGen("0", "3", "1", limit), objectFile(readRows, writeRows));
    const Result<QByteArray> file = exportProject(dir.path());
    if (refusal.isEmpty()) {
        QVERIFY2(file, file ? "" : qPrintable(file.error().englishText()));
        // Seven header lines plus one line per counted object.
        QCOMPARE(file->count("\r\n"), 7 + readObjects + writeObjects);
    } else {
        QVERIFY(!file);
        QVERIFY2(file.error().englishText().contains(refusal), qPrintable(file.error().englishText()));
    }
}

// edeFileName appends .csv unless the name already ends in .csv in any letter case; any other
// extension is kept and .csv is added after it.
void TestEdeExport::fileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << "/p/plant" << "/p/plant.csv";
    QTest::newRow("upper case kept") << "/p/plant.CSV" << "/p/plant.CSV";
    QTest::newRow("other extension") << "/p/plant.txt" << "/p/plant.txt.csv";
    // A name that is only the extension is left as it is.
    QTest::newRow("bare extension") << ".csv" << ".csv";
}

void TestEdeExport::fileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, name);
    QCOMPARE(edeFileName(chosen), name);
}

void TestEdeExport::fullLayoutReadByColumn_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<QString>("deviceInstance");
    QTest::addColumn<QString>("deviceName");

    // Each mode has its own device name element: BACnet_NAME_STA for BACnet/IP and
    // BACnet_Ser_NAME_STA for MS/TP.
    const QByteArray ip = "<Par_Gen><BACnet_DEV_IDE>1000</BACnet_DEV_IDE><BACnet_NAME_STA>Boiler room</BACnet_NAME_STA>"
                          "<BACnet_Type>0</BACnet_Type><BACnet_Ser_DEV_IDE>5</BACnet_Ser_DEV_IDE>"
                          "<BACnet_Ser_NAME_STA>serial</BACnet_Ser_NAME_STA></Par_Gen>";
    QTest::newRow("BACnet/IP") << ip << "1000" << "Boiler room";
    // Switching only BACnet_Type selects the serial instance 5 and the serial name.
    QByteArray mstp = ip;
    mstp.replace("<BACnet_Type>0", "<BACnet_Type>1");
    QTest::newRow("MS/TP") << mstp << "5" << "serial";
    // The device's default name when the element is missing; it keeps 32 characters.
    QTest::newRow("no device name") << QByteArray("<Par_Gen><BACnet_DEV_IDE>7</BACnet_DEV_IDE></Par_Gen>") << "7"
                                    << "devicename1";
    // Device names are cut to 32 characters.
    QTest::newRow("long device name")
        << "<Par_Gen><BACnet_DEV_IDE>7</BACnet_DEV_IDE><BACnet_NAME_STA>" + fortyChars + "</BACnet_NAME_STA></Par_Gen>"
        << "7" << QString::fromLatin1(fortyChars.left(32));
}

// Exports the full layout and reads it back by column number alone.
void TestEdeExport::fullLayoutReadByColumn()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(QString, deviceInstance);
    QFETCH(QString, deviceName);

    QTemporaryDir dir;
    // Positions and bits vary so the vendor address column can be checked; Pump's bit " 0" has a
    // leading blank.
    writeProject(dir.path(), parGenXml,
                 objectFile(placedRow("Analog Input", "Temp1", "0", "", "62") + placedRow("Binary Input", "Alarm", "4", "3")
                                + placedRow("Analog Inputs", "x", "9", ""),
                            placedRow("Analog Out", "Setpoint", "8", "", "98")
                                + placedRow("Binary Value", "Pump", "10", " 0")));
    const QString output = QDir(dir.path()).filePath("Plant.csv");
    int objects = 0;
    // The extra arguments ask for the object count and the full layout; the state-texts file is
    // written beside the output.
    const Result<void> failed = writeEdeFile(dir.path(), QStringLiteral("Plant"), output, exportTime, &objects, EdeLayout::Full);
    QVERIFY2(failed.ok(), failed.ok() ? "" : qPrintable(failed.error().englishText()));
    // Four objects, because the Analog Inputs row of unknown type is not counted.
    QCOMPARE(objects, 4);

    const ColumnFile ede = readByColumn(testsupport::readFile(output));
    QCOMPARE(ede.header.value("VERSION_OF_LAYOUT"), QStringLiteral("2"));
    QCOMPARE(ede.header.value("PROJECT_NAME"), " " + product::webLabel() + "-QH301-Plant");
    QCOMPARE(ede.records.size(), 5);  // the device and four objects; the unknown type is left out
    for (const QStringList &record : ede.records)
        QCOMPARE(record.size(), full::Columns);

    // The device object, on a line of its own.
    const int device = ede.find(full::ObjectType, QStringLiteral("8"));
    // The device line has object type 8, carries the device instance in both instance columns, and
    // has no unit.
    QVERIFY(device >= 0);
    QCOMPARE(ede.at(device, full::ObjectInstance), deviceInstance);
    QCOMPARE(ede.at(device, full::DeviceInstance), deviceInstance);
    QCOMPARE(ede.at(device, full::ObjectName), deviceName);
    QCOMPARE(ede.at(device, full::UnitCode), QString());

    // Expected columns for one object; an empty string means an empty field.
    struct Expected {
        const char *name, *type, *instance, *settable, *stateText, *unit, *address;
    };
    // Read-table objects are not settable and write-table objects are. Binary objects name state
    // text 1. The vendor address is the position, or position.bit for a bit, with Pump's blank
    // trimmed to give 10.0.
    const Expected expected[] = {
        {"Temp1", "0", "0", "N", "", "62", "0"},
        {"Alarm", "3", "0", "N", "1", "95", "4.3"},
        {"Setpoint", "1", "0", "Y", "", "98", "8"},
        {"Pump", "5", "0", "Y", "1", "95", "10.0"},
    };
    // Objects are found by name, so the test does not depend on line order.
    for (const Expected &e : expected) {
        const int r = ede.find(full::ObjectName, QString::fromLatin1(e.name));
        QVERIFY2(r >= 0, e.name);
        // The keyname joins the device instance, the name and the object instance with
        // underscores.
        QCOMPARE(ede.at(r, full::Keyname), deviceInstance + '_' + e.name + '_' + e.instance);
        QCOMPARE(ede.at(r, full::DeviceInstance), deviceInstance);
        QCOMPARE(ede.at(r, full::ObjectType), QString::fromLatin1(e.type));
        QCOMPARE(ede.at(r, full::ObjectInstance), QString::fromLatin1(e.instance));
        QCOMPARE(ede.at(r, full::Description), QString::fromLatin1(e.name));
        // Column 7 is a default value, never the unit.
        QCOMPARE(ede.at(r, full::PresentValueDefault), QString());
        QCOMPARE(ede.at(r, full::Settable), QString::fromLatin1(e.settable));
        QCOMPARE(ede.at(r, full::StateTextReference), QString::fromLatin1(e.stateText));
        QCOMPARE(ede.at(r, full::UnitCode), QString::fromLatin1(e.unit));
        QCOMPARE(ede.at(r, full::VendorAddress), QString::fromLatin1(e.address));
    }

    // Every reference a binary object names is a line of the state-texts file.
    const ColumnFile texts = readByColumn(testsupport::readFile(QDir(dir.path()).filePath("Plant_StateTexts.csv")));
    QCOMPARE(texts.header.value("VERSION_OF_LAYOUT"), QStringLiteral("2"));
    // Looks up Alarm's state-text reference in column 1 of the state-texts file.
    const int reference = texts.find(1, ede.at(ede.find(full::ObjectName, "Alarm"), full::StateTextReference));
    QVERIFY(reference >= 0);
    // Reference 1 gives the texts Inactive and Active.
    QCOMPARE(texts.records[reference], (QStringList{"1", "Inactive", "Active"}));
}

// Builds one object directly, with a name holding ';', quotes and a CRLF, and checks that the
// full-layout record survives them.
void TestEdeExport::fullLayoutKeepsQuotedTexts()
{
    EdeProject project;
    project.configurationName = QStringLiteral("Plant");
    project.deviceInstance = QStringLiteral("5");
    const QString name = QStringLiteral("a;b \"c\"\r\nd");
    // The last two values, 2 and 7, show up as the vendor address 2.7.
    project.objects = {EdeObject{3, QStringLiteral("95"), name, true, QStringLiteral("2"), QStringLiteral("7")}};
    const ColumnFile ede = readByColumn(edeFileBytes(project, exportTime, QStringLiteral("www.trevalon.com"), EdeLayout::Full));
    // The quoted CRLF does not split the record, leaving the device line and one object line.
    QCOMPARE(ede.records.size(), 2);
    QCOMPARE(ede.records[1].size(), full::Columns);
    QCOMPARE(ede.at(1, full::Keyname), "5_" + name + "_0");
    // The name is 11 characters long, so the 16-character cut keeps it whole.
    QCOMPARE(ede.at(1, full::ObjectName), name.left(16));
    QCOMPARE(ede.at(1, full::UnitCode), QStringLiteral("95"));
    QCOMPARE(ede.at(1, full::VendorAddress), QStringLiteral("2.7"));
}

// A failed full export must leave the old EDE file alone and write no state-texts file.
void TestEdeExport::fullLayoutWritesNothingOnFailure()
{
    QTemporaryDir dir;
    writeProject(dir.path(), parGen("0", "1000", "1"), objectFile(row("Binary Input", "a"), {}));
    // A state-texts file that is a folder: the EDE file must not name texts that are not there.
    QVERIFY(QDir(dir.path()).mkdir("Plant_StateTexts.csv"));
    const QString output = QDir(dir.path()).filePath("Plant.csv");
    testsupport::writeFile(output, "the previous export");
    // The state-texts path is a folder, so writing it fails and Plant.csv keeps its previous
    // content.
    QVERIFY(!writeEdeFile(dir.path(), QStringLiteral("Plant"), output, exportTime, nullptr, EdeLayout::Full).ok());
    QCOMPARE(testsupport::readFile(output), QByteArray("the previous export"));

    // A project that cannot be read writes neither file.
    QVERIFY(QDir(dir.path()).rmdir("Plant_StateTexts.csv"));
    // An unclosed object file makes the project unreadable.
    testsupport::writeFile(QDir(dir.path()).filePath("ModbusTCPM_BACnet_SetAccess.xml"), "<BACnet_to_Modbus>");
    QVERIFY(!writeEdeFile(dir.path(), QStringLiteral("Plant"), output, exportTime, nullptr, EdeLayout::Full).ok());
    // Neither a state-texts file nor a new EDE file appears.
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath("Plant_StateTexts.csv")));
    QCOMPARE(testsupport::readFile(output), QByteArray("the previous export"));
}

void TestEdeExport::stateTextsFileName_data()
{
    QTest::addColumn<QString>("ede");
    QTest::addColumn<QString>("stateTexts");
    // The state-texts name replaces a .csv extension in any letter case with _StateTexts.csv, and
    // follows any other extension.
    QTest::newRow("csv") << "/p/plant.csv" << "/p/plant_StateTexts.csv";
    QTest::newRow("upper case") << "/p/plant.CSV" << "/p/plant_StateTexts.csv";
    QTest::newRow("other extension") << "/p/plant.txt" << "/p/plant.txt_StateTexts.csv";
}

void TestEdeExport::stateTextsFileName()
{
    QFETCH(QString, ede);
    QFETCH(QString, stateTexts);
    QCOMPARE(edeStateTextsFileName(ede), stateTexts);
}

QTEST_GUILESS_MAIN(TestEdeExport)
#include "tst_ede_export.moc"
