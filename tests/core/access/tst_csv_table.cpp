#include "access_test_rows.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"

#include <QtTest>

using namespace accesstest;

namespace {

const QByteArray Bom = "\xEF\xBB\xBF";

QStringList englishTitles(GridId grid)
{
    return gridTitles(gridSchema(grid), TextCatalogue());
}

QList<QStringList> titleSets(GridId grid)
{
    TextCatalogue italian;
    italian.Apply_Language_Text(QStringLiteral("STR 360 = Tipo di dato\nSTR 365 = Mnemonico\nSTR 364 = Lunghezza\n"));
    return {englishTitles(grid), gridTitles(gridSchema(grid), italian)};
}

CsvImport importObjects(const QByteArray &csv, const AccessTables &tables, CsvMode mode = CsvMode::Replace)
{
    return importGridCsv(csv, tables, 0, mode, titleSets(GridId::BacnetRead), u',');
}

AccessTables twoObjects()
{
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
};

void TestCsvTable::fullTableRoundTrip()
{
    // A full object grid, and requests up to the device's 1024.
    AccessTables objects = blankObjectTables(false);
    for (int r = 0; r < 2000; ++r)
        objects.read().rows[std::size_t(r)] =
            readObject({"Mnemonic=AHU " + QString::number(r) + "; supply \"air\"", "Position=" + QString::number(r % 1400)});
    const CsvImport objectsBack =
        importGridCsv(exportGridCsv(objects, 0, englishTitles(GridId::BacnetRead)), blankObjectTables(false), 0,
                      CsvMode::Replace, {englishTitles(GridId::BacnetRead)}, u',');
    QVERIFY(objectsBack.ok());
    QCOMPARE(objectsBack.rowsImported, 2000);
    QCOMPARE(serializeAccessTables(objectsBack.tables), serializeAccessTables(objects));

    AccessTables requests = blankRequestTables();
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
    const QByteArray csv = exportGridCsv(t, 0, englishTitles(GridId::BacnetRead));
    QCOMPARE(csv, Bom + "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\r\n"
                        "Analog Input;62;0;;2;\"Caldaia; \"\"nord\"\"\n\xC3\xA8\"\r\n");
    QVERIFY(exportGridCsv(t, 0, englishTitles(GridId::BacnetRead), u',').contains("Analog Input,62,0,,2,"));
}

void TestCsvTable::readsSpreadsheetFiles_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("secondName");
    const QByteArray header = "Data Type,Eng. Unit,Position,Start Bit,Length,Mnemonic\r\n";
    const QByteArray rows = "Analog Input,62,0,,2,T1\r\nAnalog Input,62,0,,2,\"line;\r\nbreak, \"\"q\"\"\"\r\n";
    QTest::newRow("commas, BOM") << Bom + header + rows << "line;\r\nbreak, \"q\"";
    QTest::newRow("commas, no BOM, LF") << QByteArray(header + rows).replace("\r\n", "\n") << "line;\nbreak, \"q\"";
    QTest::newRow("semicolons") << Bom + QByteArray("Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n"
                                                     "Analog Input;62;0;;2;T1\nAnalog Input;62;0;;2;\"a,b\"\n")
                                << "a,b";
    QTest::newRow("tabs, as pasted from a sheet")
        << QByteArray("Data Type\tEng. Unit\tPosition\tStart Bit\tLength\tMnemonic\n"
                      "Analog Input\t62\t0\t\t2\tT1\nAnalog Input\t62\t0\t\t2\tT2\n")
        << "T2";
    QTest::newRow("Windows code page") << QByteArray(header + "Analog Input,62,0,,2,T1\nAnalog Input,62,0,,2,Temp \xB0" "C\n")
                                       << QStringLiteral("Temp °C");
    QTest::newRow("blank lines and a missing last line end")
        << QByteArray(header + "\r\nAnalog Input,62,0,,2,T1\r\n\r\nAnalog Input,62,0,,2,T2") << "T2";
}

void TestCsvTable::readsSpreadsheetFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, secondName);
    const CsvImport imported = importObjects(csv, blankObjectTables(false));
    QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.problems.front().text(TextCatalogue())));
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

    // Titles that do not match: by position.
    const CsvImport byPosition = importObjects("a;b;c;d;e;f\nAnalog Input;62;0;;2;T1\n", blankObjectTables(false));
    QVERIFY(byPosition.ok());
    QCOMPARE(byPosition.tables.read().rows[0], readObject({"Mnemonic=T1"}));
}

void TestCsvTable::appendAndReplace()
{
    const QByteArray csv = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\nAnalog Input;62;0;;2;T3\n";
    const CsvImport appended = importObjects(csv, twoObjects(), CsvMode::Append);
    QVERIFY(appended.ok());
    QCOMPARE(tableEnd(appended.tables.read(), gridSchema(GridId::BacnetRead)), 3);
    QCOMPARE(appended.tables.read().rows[2][object_column::Mnemonic], QStringLiteral("T3"));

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
    QCOMPARE(imported.problems[0].text(english),
             QStringLiteral("line 3, column 5: Error row 2!! [BACnet in Read] Position must be between 0 and 1438"));
    QCOMPARE(imported.problems[1].text(english),
             QStringLiteral("line 4, column 3: Error row 3!! [BACnet in Read] Eng. Unit must be between 0 and 65535"));
}

void TestCsvTable::refusals_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    const QByteArray header = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n";
    QTest::newRow("more rows than the table")
        << header + QByteArray("Analog Input;62;0;;2;T\n").repeated(2001)
        << "2001 rows do not fit the table: it holds 2000 rows";
    QTest::newRow("open quote") << header + "Analog Input;62;0;;2;\"T\n" << "line 2: a quoted field is not closed";
    QTest::newRow("more fields than titles") << header + "Analog Input;62;0;;2;T;extra\n"
                                              << "line 2, column 7: more fields than the header line names";
    QTest::newRow("too many columns") << QByteArray("a;b;c;d;e;f;g\n") << "line 1: 7 columns, but the table has 6";
    QTest::newRow("empty file") << Bom << "the file holds no header line";
}

void TestCsvTable::refusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const CsvImport imported = importObjects(csv, twoObjects());
    QVERIFY(!imported.ok());
    const QString text = imported.problems.front().text(TextCatalogue());
    QVERIFY2(text.startsWith(message), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csv_table.moc"
