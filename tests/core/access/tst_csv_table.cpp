/*
 * Tests the CSV export and import of one grid of an AccessTables set. exportGridCsv writes a grid
 * with the given titles and separator. importGridCsv reads text back against a copy of the tables,
 * a grid index, a mode (Replace or Append) and the title sets it matches header cells against. The
 * import returns a CsvImport holding the new tables, problems that refuse the whole file, warnings
 * that do not, and a preview of the changes against the tables passed in. Most tests go through
 * importObjects on the first object grid with English and Italian titles, and compare whole rows,
 * serialized XML or the English problem text.
 */
#include "access_test_rows.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"

#include <QtTest>

#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace accesstest;

namespace {

// The UTF-8 byte order mark, which export writes first and import accepts.
const QByteArray Bom = "\xEF\xBB\xBF";

// Titles from a default-constructed catalogue, the English texts the problem messages are also
// compared in.
QStringList englishTitles(GridId grid)
{
    return gridTitles(gridSchema(grid), TextCatalogue());
}

QList<QStringList> titleSets(GridId grid)
{
    // Apply_Language_Text overrides three entries, which columnsByTitleInAnyLanguage shows to be
    // the titles Data Type, Mnemonic and Length.
    TextCatalogue italian;
    italian.Apply_Language_Text(QStringLiteral("STR 360 = Tipo di dato\nSTR 365 = Mnemonico\nSTR 364 = Lunghezza\n"));
    return {englishTitles(grid), gridTitles(gridSchema(grid), italian)};
}

// Imports into grid 0, the BACnet read grid, with header cells matched against the English or the
// Italian titles.
CsvImport importObjects(const QByteArray &csv, const AccessTables &tables, CsvMode mode = CsvMode::Replace)
{
    return importGridCsv(csv, tables, 0, mode, titleSets(GridId::BacnetRead), u',');
}

AccessTables twoObjects()
{
    // Two filled rows named T1 and T2, so that Replace and Append give different results and a
    // refused import can be seen to leave them intact.
    AccessTables t = blankObjectTables(false);
    fill(t.read(), {readObject({"Mnemonic=T1"}), readObject({"Mnemonic=T2"})});
    return t;
}

} // namespace

class TestCsvTable : public QObject {
    Q_OBJECT

private slots:
    void fullTableRoundTrip();
    void exportQuotesAndMarks();
    void readsSpreadsheetFiles_data();
    void readsSpreadsheetFiles();
    void columnsByTitleInAnyLanguage();
    void appendAndReplace();
    void badCellsNameLineAndColumn();
    void refusals_data();
    void refusals();
    void missingAndUnknownColumnsWarn();
    void formulaTextsRoundTrip_data();
    void formulaTextsRoundTrip();
    void previewListsTheChange();
    void previewFlagsSpreadsheetConversions_data();
    void previewFlagsSpreadsheetConversions();
    void titleLineAloneEmptiesOnlyThroughThePreview();
    void manyShortLinesStopEarly();
};

void TestCsvTable::fullTableRoundTrip()
{
    // A full object grid, and requests up to the device's 1024.
    AccessTables objects = blankObjectTables(false);
    // Positions wrap at 1400 to stay within 0 to 1438; each Mnemonic holds a semicolon and quotes,
    // so every row needs quoting.
    for (int r = 0; r < 2000; ++r)
        objects.read().rows[std::size_t(r)] =
            readObject({"Mnemonic=AHU " + QString::number(r) + "; supply \"air\"", "Position=" + QString::number(r % 1400)});
    // Export uses its default semicolon; the import has to work the separator out from the file.
    const CsvImport objectsBack =
        importGridCsv(exportGridCsv(objects, 0, englishTitles(GridId::BacnetRead)), blankObjectTables(false), 0,
                      CsvMode::Replace, {englishTitles(GridId::BacnetRead)}, u',');
    QVERIFY(objectsBack.ok());
    QCOMPARE(objectsBack.rowsImported, 2000);
    // rowsImported shows no row was lost, and comparing serialized XML checks every cell.
    QCOMPARE(serializeAccessTables(objectsBack.tables), serializeAccessTables(objects));

    AccessTables requests = blankRequestTables();
    // Only the write grid, index 1, is filled: 1024 rows with an empty Float_Conv, exported with
    // commas.
    for (int r = 0; r < 1024; ++r)
        requests.write().rows[std::size_t(r)] = writeRequest({"Mnemonic=W" + QString::number(r), "Float_Conv="});
    const CsvImport requestsBack =
        importGridCsv(exportGridCsv(requests, 1, englishTitles(GridId::ModbusWrite), u','), blankRequestTables(), 1,
                      CsvMode::Replace, {englishTitles(GridId::ModbusWrite)}, u',');
    QVERIFY(requestsBack.ok());
    QCOMPARE(serializeAccessTables(requestsBack.tables), serializeAccessTables(requests));
}

void TestCsvTable::exportQuotesAndMarks()
{
    AccessTables t = blankObjectTables(false);
    fill(t.read(), {readObject({QStringLiteral("Mnemonic=Caldaia; \"nord\"\nè")})});
    // The default export writes the mark, semicolons and CRLF after each line. A field holding a
    // separator, a quote or a line break is quoted with inner quotes doubled; the break inside
    // stays a bare LF, and è is written as UTF-8 C3 A8.
    const QByteArray csv = exportGridCsv(t, 0, englishTitles(GridId::BacnetRead));
    QCOMPARE(csv, Bom + "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\r\n"
                        "Analog Input;62;0;;2;\"Caldaia; \"\"nord\"\"\n\xC3\xA8\"\r\n");
    // The separator argument swaps semicolons for commas; the empty Start Bit stays an empty
    // field.
    QVERIFY(exportGridCsv(t, 0, englishTitles(GridId::BacnetRead), u',').contains("Analog Input,62,0,,2,"));
}

void TestCsvTable::readsSpreadsheetFiles_data()
{
    // Each case is a file and the Mnemonic its second row must read back as; the first row always
    // reads back as readObject with T1.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("secondName");
    const QByteArray header = "Data Type,Eng. Unit,Position,Start Bit,Length,Mnemonic\r\n";
    // The second Mnemonic spans a CRLF inside quotes and holds a semicolon, a comma and doubled
    // quotes.
    const QByteArray rows = "Analog Input,62,0,,2,T1\r\nAnalog Input,62,0,,2,\"line;\r\nbreak, \"\"q\"\"\"\r\n";
    QTest::newRow("commas, BOM") << Bom + header + rows << "line;\r\nbreak, \"q\"";
    // With LF line ends the quoted break becomes LF too, so the expected text changes with the
    // file.
    QTest::newRow("commas, no BOM, LF") << QByteArray(header + rows).replace("\r\n", "\n") << "line;\nbreak, \"q\"";
    // In a semicolon file a comma inside quotes is plain text.
    QTest::newRow("semicolons") << Bom + QByteArray("Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n"
                                                     "Analog Input;62;0;;2;T1\nAnalog Input;62;0;;2;\"a,b\"\n")
                                << "a,b";
    QTest::newRow("tabs, as pasted from a sheet")
        << QByteArray("Data Type\tEng. Unit\tPosition\tStart Bit\tLength\tMnemonic\n"
                      "Analog Input\t62\t0\t\t2\tT1\nAnalog Input\t62\t0\t\t2\tT2\n")
        << "T2";
    // The byte 0xB0 is not valid UTF-8; it must be read as a single-byte code page, giving the
    // degree sign.
    QTest::newRow("Windows code page") << QByteArray(header + "Analog Input,62,0,,2,T1\nAnalog Input,62,0,,2,Temp \xB0" "C\n")
                                       << QStringLiteral("Temp °C");
    // Blank lines after the header and between rows are skipped, and the last line has no line
    // end.
    QTest::newRow("blank lines and a missing last line end")
        << QByteArray(header + "\r\nAnalog Input,62,0,,2,T1\r\n\r\nAnalog Input,62,0,,2,T2") << "T2";
    // Excel's "Unicode text": UTF-16 with tabs, with or without its mark.
    const QString unicodeText = QStringLiteral("Data Type\tEng. Unit\tPosition\tStart Bit\tLength\tMnemonic\r\n"
                                               "Analog Input\t62\t0\t\t2\tT1\r\nAnalog Input\t62\t0\t\t2\tCaldaia è\r\n");
    // The string's UTF-16 code units copied byte for byte.
    const QByteArray utf16le(reinterpret_cast<const char *>(unicodeText.utf16()), unicodeText.size() * 2);
    QByteArray utf16be = utf16le;
    // Swapping each byte pair turns the little-endian bytes into big-endian ones.
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2)
        std::swap(utf16be[i], utf16be[i + 1]);
    QTest::newRow("UTF-16 LE with mark") << QByteArray("\xFF\xFE") + utf16le << QStringLiteral("Caldaia è");
    // Without a mark the import must recognise UTF-16 from the bytes themselves.
    QTest::newRow("UTF-16 LE without mark") << utf16le << QStringLiteral("Caldaia è");
    QTest::newRow("UTF-16 BE with mark") << QByteArray("\xFE\xFF") + utf16be << QStringLiteral("Caldaia è");
}

void TestCsvTable::readsSpreadsheetFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, secondName);
    const CsvImport imported = importObjects(csv, blankObjectTables(false));
    // On failure the first problem's English text becomes the message.
    QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.problems.front().text(TextCatalogue())));
    // The header line is not counted as a row.
    QCOMPARE(imported.rowsImported, 2);
    QCOMPARE(imported.tables.read().rows[0], readObject({"Mnemonic=T1"}));
    QCOMPARE(imported.tables.read().rows[1][object_column::Mnemonic], secondName);
}

void TestCsvTable::columnsByTitleInAnyLanguage()
{
    // Italian titles in another order; the columns a file leaves out stay empty.
    const QByteArray csv = "Mnemonico;Lunghezza;Tipo di dato;Position;Eng. Unit;Start Bit\n"
                           "T1;2;Analog Input;0;62;\n";
    const CsvImport imported = importObjects(csv, blankObjectTables(false));
    QVERIFY(imported.ok());
    QCOMPARE(imported.tables.read().rows[0], readObject({"Mnemonic=T1"}));
    // A header that mixes Italian and English titles draws no warning.
    QVERIFY(imported.warnings.isEmpty());
}

void TestCsvTable::appendAndReplace()
{
    const QByteArray csv = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\nAnalog Input;62;0;;2;T3\n";
    // Append puts the file's row after the two filled rows, so the table end moves to 3.
    const CsvImport appended = importObjects(csv, twoObjects(), CsvMode::Append);
    QVERIFY(appended.ok());
    QCOMPARE(tableEnd(appended.tables.read(), gridSchema(GridId::BacnetRead)), 3);
    QCOMPARE(appended.tables.read().rows[2][object_column::Mnemonic], QStringLiteral("T3"));

    // Replace drops the existing rows first, leaving only T3 at row 0.
    const CsvImport replaced = importObjects(csv, twoObjects(), CsvMode::Replace);
    QVERIFY(replaced.ok());
    QCOMPARE(tableEnd(replaced.tables.read(), gridSchema(GridId::BacnetRead)), 1);
    QCOMPARE(replaced.tables.read().rows[0][object_column::Mnemonic], QStringLiteral("T3"));
}

void TestCsvTable::badCellsNameLineAndColumn()
{
    // The Position column stands fifth in the file; line 3 holds the second row.
    const QByteArray csv = "Mnemonic;Data Type;Eng. Unit;Length;Position;Start Bit\n"
                           "T1;Analog Input;62;2;0;\n"
                           "T2;Analog Input;62;2;1500;\n"
                           "T3;Analog Input;x;2;0;\n";
    const CsvImport imported = importObjects(csv, twoObjects());
    QCOMPARE(imported.problems.size(), 2);
    const TextCatalogue english;
    // 1500 lies outside the 0 to 1438 Position range.
    QCOMPARE(imported.problems[0].text(english),
             QStringLiteral("line 3, column 5: Error row 2!! [BACnet in Read] Position must be between 0 and 1438"));
    // "x" is not a number, and Eng. Unit must lie between 0 and 65535.
    QCOMPARE(imported.problems[1].text(english),
             QStringLiteral("line 4, column 3: Error row 3!! [BACnet in Read] Eng. Unit must be between 0 and 65535"));
}

void TestCsvTable::refusals_data()
{
    // Each case is a file the import must refuse, with the start of its first problem's text.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    const QByteArray header = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n";
    // 2001 rows, one more than the 2000-row grid.
    QTest::newRow("more rows than the table")
        << header + QByteArray("Analog Input;62;0;;2;T\n").repeated(2001)
        << "2001 rows do not fit the table: it holds 2000 rows";
    // The quote opened in the last field never closes before the file ends.
    QTest::newRow("open quote") << header + "Analog Input;62;0;;2;\"T\n" << "line 2: a quoted field is not closed";
    QTest::newRow("more fields than titles") << header + "Analog Input;62;0;;2;T;extra\n"
                                              << "line 2, column 7: more fields than the header line names";
    // A file without a title line lost its first row, read "by position".
    QTest::newRow("no title line") << QByteArray("Analog Input;62;0;;2;T1\nAnalog Input;62;0;;2;T2\n")
                                   << "line 1: no column titles of this table";
    // Seven titles, none of which match.
    QTest::newRow("titles of nothing") << QByteArray("a;b;c;d;e;f;g\n") << "line 1: no column titles";
    QTest::newRow("one word") << QByteArray("hello") << "line 1: no column titles";
    // Line numbers count the blank lines skipped before the first text.
    QTest::newRow("title after blank lines") << QByteArray("\n\nAnalog Input;62;0;;2;T1\n")
                                             << "line 3: no column titles";
    // A mark with nothing after it counts as an empty file, and so do blank lines alone.
    QTest::newRow("empty file") << Bom << "the file is empty";
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n\n") << "the file is empty";
    // NUL bytes are refused, and the position given is that of the first one.
    QTest::newRow("NUL bytes") << QByteArray(1000, '\0') << "line 1, column 1: the control character U+0000";
    // The explicit length keeps the bytes after the embedded NUL, which a constructor reading a C
    // string would cut off.
    QTest::newRow("NUL in a cell") << header + QByteArray("Analog Input;62;0;;2;T\0cut\n", 28)
                                   << "line 2, column 6: the control character U+0000";
    QTest::newRow("control character") << header + "Analog Input;62;0;;2;T1\nAnalog Input;6\x01" "2;0;;2;T2\n"
                                       << "line 3, column 2: the control character U+0001";
    // A title that appears twice is refused at its second cell.
    QTest::newRow("title twice") << QByteArray("Data Type;Mnemonic;Mnemonic\n")
                                 << "line 1, column 3: the column \"Mnemonic\" appears twice";
    // FF FE 00 00 is the UTF-32 little-endian mark, which must be refused rather than read as
    // UTF-16.
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0D\0\0\0", 8) << "the file is not readable as UTF-32";
    // After the UTF-16 LE mark, the unit 0xDC00 is a low surrogate with no high surrogate before
    // it.
    QTest::newRow("broken UTF-16") << QByteArray("\xFF\xFE" "D\0\x00\xDC" "A\0", 8) << "the file is not readable as UTF-16";
}

void TestCsvTable::refusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const CsvImport imported = importObjects(csv, twoObjects());
    QVERIFY(!imported.ok());
    const QString text = imported.problems.front().text(TextCatalogue());
    QVERIFY2(text.startsWith(message), qPrintable(text));
    // Every refusal leaves the tables passed in unchanged.
    QCOMPARE(imported.tables, twoObjects());
}

void TestCsvTable::missingAndUnknownColumnsWarn()
{
    // Start Bit is missing and Comment is unknown; both draw warnings, not problems, and the
    // import goes ahead.
    const QByteArray csv = "Data Type;Eng. Unit;Position;Comment;Length;Mnemonic\n"
                           "Analog Input;62;0;left out;2;T1\n";
    const CsvImport imported = importObjects(csv, blankObjectTables(false));
    QVERIFY(imported.ok());
    QCOMPARE(imported.tables.read().rows[0], readObject({"Mnemonic=T1"}));
    QStringList warnings;
    for (const CsvProblem &w : imported.warnings)
        warnings << w.located(QStringLiteral("points.csv"), TextCatalogue());
    QCOMPARE(warnings, (QStringList{
                           "points.csv:1: the column \"Start Bit\" is missing from the file; its cells are left empty",
                           "points.csv:1:4: \"Comment\" is not a column title of this table; its cells are left out"}));
}

void TestCsvTable::formulaTextsRoundTrip_data()
{
    // The cell text, and how it must appear as the last field of the exported line.
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("exported");
    // A leading =, +, - or @, or a leading tab, gets an apostrophe so the text is not taken as a
    // formula.
    QTest::newRow("formula") << "=A1+1" << "'=A1+1";
    QTest::newRow("plus") << "+39 02" << "'+39 02";
    QTest::newRow("minus") << "-5" << "'-5";
    QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("tab") << "\tx" << "'\tx";
    // CR also gets the apostrophe, and the field is quoted because it holds a line-break
    // character.
    QTest::newRow("carriage return") << "\rx" << "\"'\rx\"";
    // Text that already starts with an apostrophe gets one more, so the import can strip exactly
    // one and still give back the original.
    QTest::newRow("quote") << "'x" << "''x";
    QTest::newRow("quote before formula") << "'=x" << "''=x";
    QTest::newRow("two quotes") << "''" << "'''";
    // An = that is not at the start is left alone.
    QTest::newRow("plain") << "a=b" << "a=b";
    QTest::newRow("lone quote") << "'" << "''";
}

void TestCsvTable::formulaTextsRoundTrip()
{
    QFETCH(QString, mnemonic);
    QFETCH(QString, exported);
    // A negative factor is a number, never marked.
    AccessTables t = blankRequestTables();
    // The factor -0.5 starts with a minus but must stay unmarked, since it is a number.
    fill(t.read(), {readRequest({"Mnemonic=" + mnemonic, "MultiplicationFactor=-0.5"})});
    const QByteArray csv = exportGridCsv(t, 0, englishTitles(GridId::ModbusRead));
    // value(1) is the first data line, after the title line.
    const QString line = QString::fromUtf8(csv).split(QStringLiteral("\r\n")).value(1);
    QVERIFY2(line.endsWith(u';' + exported), qPrintable(line));
    QVERIFY(line.contains(QStringLiteral(";-0.5;")));
    // The import strips the added apostrophe, giving back the same cells.
    const CsvImport back = importGridCsv(csv, blankRequestTables(), 0, CsvMode::Replace,
                                         {englishTitles(GridId::ModbusRead)}, u'.');
    QVERIFY(back.ok());
    QCOMPARE(back.tables, t);
}

void TestCsvTable::previewListsTheChange()
{
    // Row 1 kept, row 2 renamed, row 3 new; Append adds all after row 2.
    const QByteArray csv = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n"
                           "Analog Input;62;0;;2;T1\nAnalog Input;62;0;;2;T2 new\nAnalog Input;62;0;;2;T3\n";
    const CsvImport replaced = importObjects(csv, twoObjects());
    QVERIFY(replaced.ok());
    // rowsInFile counts data lines, not the header.
    QCOMPARE(replaced.preview.rowsInFile, 3);
    // Replace lists the one changed cell in row 2 with its old and new text, and row 3 as added,
    // with column -1 and no texts; the unchanged row 1 is not listed.
    QCOMPARE(replaced.preview.changes,
             (QList<GridChange>{{GridChange::Cell, GridRow{2}, object_column::Mnemonic, "T2", "T2 new", false},
                                {GridChange::Added, GridRow{3}, -1, {}, {}, false}}));
    QCOMPARE(replaced.preview.rowsChanged, 1);
    QCOMPARE(replaced.preview.cellsChanged, 1);

    const CsvImport appended = importObjects(csv, twoObjects(), CsvMode::Append);
    // Append adds all three rows after the two existing ones, so the first change is at row 3.
    QCOMPARE(appended.preview.rowsAdded, 3);
    QCOMPARE(appended.preview.changes.size(), 3);
    QCOMPARE(appended.preview.changes.front().row, GridRow{3});
}

void TestCsvTable::previewFlagsSpreadsheetConversions_data()
{
    // Each case gives the attribute, its value in the tables, its value in the imported file, and
    // whether the preview must flag the change as a likely spreadsheet conversion.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("flagged");
    // Reading the dot as a thousands separator turns 0.001 into 1 and 1.5 into 1500.
    QTest::newRow("0.001 read with a thousands dot") << "MultiplicationFactor" << "0.001" << "1" << true;
    QTest::newRow("1.5 read with a thousands dot") << "MultiplicationFactor" << "1.5" << "1500" << true;
    QTest::newRow("leading zeros dropped") << "Address" << "00123" << "123" << true;
    // 0.5 becoming 0,5 is the same number with a decimal comma.
    QTest::newRow("decimal comma") << "MultiplicationFactor" << "0.5" << "0,5" << true;
    // 0.5 to 2 matches no conversion and is taken as a real edit.
    QTest::newRow("a real edit") << "MultiplicationFactor" << "0.5" << "2" << false;
    // A name that looks like a number comes back as the number's own form.
    QTest::newRow("a text column, leading zeros") << "Mnemonic" << "00123" << "123" << true;
    // In a text column only the dropping of leading zeros is flagged; 0.001 to 1 counts as a real
    // edit.
    QTest::newRow("a text column, other number") << "Mnemonic" << "0.001" << "1" << false;
}

void TestCsvTable::previewFlagsSpreadsheetConversions()
{
    QFETCH(QString, attribute);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, flagged);
    // onFile is the tables before the import and inFile what the CSV holds; they differ only in
    // the one cell.
    AccessTables onFile = blankRequestTables();
    fill(onFile.read(), {readRequest({attribute + u'=' + before})});
    AccessTables inFile = blankRequestTables();
    fill(inFile.read(), {readRequest({attribute + u'=' + after})});
    const CsvImport imported =
        importGridCsv(exportGridCsv(inFile, 0, englishTitles(GridId::ModbusRead)), onFile, 0, CsvMode::Replace,
                      {englishTitles(GridId::ModbusRead)}, u'.');
    // One differing cell gives exactly one change.
    QCOMPARE(imported.preview.changes.size(), 1);
    QCOMPARE(imported.preview.changes.front().likelyConversion, flagged);
    QCOMPARE(imported.preview.likelyConversions, flagged ? 1 : 0);
}

void TestCsvTable::titleLineAloneEmptiesOnlyThroughThePreview()
{
    // A header with no data is valid under Replace and empties the grid; the preview counts the
    // two rows it removes.
    const CsvImport imported =
        importObjects("Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\r\n", twoObjects());
    QVERIFY(imported.ok());
    QCOMPARE(imported.preview.rowsRemoved, 2);
    QCOMPARE(tableEnd(imported.tables.read(), gridSchema(GridId::BacnetRead)), 0);
}

void TestCsvTable::manyShortLinesStopEarly()
{
    // 16 MB of short lines: refused with their count, and in little memory.
    const QByteArray header = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n";
    // Each "a\n" takes two bytes, so the file holds as many one-field lines as fit within
    // Max_Csv_File_Size.
    const int lines = int((Max_Csv_File_Size - header.size()) / 2);
    const QByteArray csv = header + QByteArray("a\n").repeated(lines);

#if defined(__SANITIZE_ADDRESS__)
    constexpr bool limitMemory = false;  // AddressSanitizer reserves terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool limitMemory = false;
#else
    // Without a sanitizer, the child's address space is capped.
    constexpr bool limitMemory = true;
#endif
#else
    constexpr bool limitMemory = true;
#endif
    // The import runs in a forked child, so hitting the memory cap or crashing ends only the
    // child, and the parent can report it.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // What the process holds now (the file, Qt) plus 160 MB: splitting
        // every line into cells would take well over a gigabyte.
        if (limitMemory) {
            // The first field of /proc/self/statm is the process's total size in pages.
            FILE *statm = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
                _exit(3);
            std::fclose(statm);
            rlimit limit{};
            // getrlimit fills in rlim_max so that setrlimit changes only the soft limit.
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(160) * 1024 * 1024;
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(3);
        }
        // The refusal must come from counting the lines, since splitting them all into cells would
        // exceed the cap.
        const CsvImport imported = importObjects(csv, blankObjectTables(false));
        const QString text = imported.ok() ? QString() : imported.problems.front().text(TextCatalogue());
        // _exit leaves the child without running Qt or test-framework teardown; the exit status
        // says whether the message named the exact line count.
        _exit(text == QStringLiteral("%1 rows do not fit the table: it holds 2000 rows").arg(lines) ? 0 : 1);
    }
    int status = 0;
    // WIFEXITED is false when a signal, such as one raised by exhausted memory, ended the child.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the import ran out of memory or crashed");
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csv_table.moc"
