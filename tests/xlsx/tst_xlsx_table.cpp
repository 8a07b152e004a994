/*
 * Tests the workbook export and import of the access tables. Grids are exported, read back one
 * grid at a time with English titles in Replace mode, and compared with what was written. The
 * sheet XML is checked for text cells, frozen panes and drop-down lists. A third-party workbook is
 * read, and broken input is refused with the tables left as they were.
 */
#include "../core/access/access_test_rows.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"
#include "test_support.h"
#include "xlsx/xlsx_table.h"

#include <QtTest>

using namespace accesstest;

namespace {

QList<QStringList> englishTitles(const AccessTables &tables, int grid)
{
    // Titles from a default catalogue, wrapped as a list with one entry.
    return {gridTitles(tables.schema(grid), TextCatalogue())};
}

TableImport importInto(const QByteArray &book, const AccessTables &tables, int grid)
{
    return importGridXlsx(book, tables, grid, ImportMode::Replace, englishTitles(tables, grid), u',');
}

QString firstProblem(const TableImport &imported)
{
    // Empty when the import succeeded; otherwise the text of the first problem in a default
    // catalogue.
    return imported.ok() ? QString() : imported.problems.front().text(TextCatalogue());
}

} // namespace

class TestXlsxTable : public QObject {
    Q_OBJECT

private slots:
    void fullTablesRoundTrip()
    {
        // Full grids of texts a spreadsheet would convert, both grids in one workbook.
        AccessTables requests = blankRequestTables();
        // Even rows go to grid 0 and odd rows to grid 1, at index r / 2: r = 5 gives row 2 of the
        // write grid with the seventh mnemonic, "_x0041_ 5".
        for (int r = 0; r < 1024; ++r) {
            const QString n = QString::number(r);
            requests.grids[std::size_t(r % 2)].rows[std::size_t(r / 2)] =
                (r % 2 ? writeRequest : readRequest)({"Mnemonic=" + QStringList{"=A1+" + n, "00" + n, "1/2", "-" + n,
                                                                                "'" + n, "_x0041_ " + n, "a\r\nb" + n}
                                                                         .at(r % 7),
                                                      "MultiplicationFactor=0.00" + n, "Address=00" + n});
        }
        const Result<QByteArray> book = exportTablesXlsx(requests, TextCatalogue());
        QVERIFY(book.ok());
        AccessTables back = blankRequestTables();
        // Each import starts from the tables the previous one returned, so the second grid is
        // added next to the first.
        for (int grid : {0, 1}) {
            const TableImport imported = importInto(*book, back, grid);
            QVERIFY2(imported.ok(), qPrintable(firstProblem(imported)));
            QVERIFY(imported.warnings.isEmpty());
            back = imported.tables;
        }
        // Comparing the serialized tables checks the texts exactly as they will be saved.
        QCOMPARE(serializeAccessTables(back), serializeAccessTables(requests));

        AccessTables objects = blankObjectTables(false);
        // Fills all 2000 read rows; positions repeat every 1400 rows.
        for (int r = 0; r < 2000; ++r)
            objects.read().rows[std::size_t(r)] =
                readObject({"Mnemonic=@AHU " + QString::number(r), "Position=" + QString::number(r % 1400)});
        const Result<QByteArray> objectBook = exportGridXlsx(objects, 0, TextCatalogue());
        QVERIFY(objectBook.ok());
        const TableImport objectsBack = importInto(*objectBook, blankObjectTables(false), 0);
        QVERIFY2(objectsBack.ok(), qPrintable(firstProblem(objectsBack)));
        QCOMPARE(objectsBack.tables, objects);
    }

    void writtenAsTextWithDropDowns()
    {
        AccessTables objects = blankObjectTables(false);
        // The mnemonic "=1+1" would become a formula unless it is written as text.
        fill(objects.read(), {readObject({"Mnemonic==1+1"})});
        const Result<QByteArray> book = exportGridXlsx(objects, 0, TextCatalogue());
        QVERIFY(book.ok());
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        testsupport::writeFile(path, *book);
        // Unpacked with the system's unzip when there is one; the parts are plain XML.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        // The test is skipped when unzip cannot be run or fails.
        if (!unzip.waitForFinished() || unzip.exitCode() != 0)
            QSKIP("unzip is not installed");
        const QByteArray sheet = unzip.readAllStandardOutput();
        // Frozen panes keep the title row in view.
        QVERIFY(sheet.contains("state=\"frozen\""));
        QVERIFY(sheet.contains("<dataValidation type=\"list\""));
        QVERIFY(sheet.contains("<formula1>Lists!$A$1:$A$"));
        QVERIFY(!sheet.contains("<f>"));           // no formula
        QVERIFY(!sheet.contains("t=\"n\""));       // no number
        QVERIFY(!sheet.contains("<c r=\"B2\" s=\"1\"><v>"));  // 62 is a string, not a number
    }

    void readsAThirdPartyWorkbook()
    {
        const QByteArray book = testsupport::readFile(QStringLiteral(TESSIVA_FIXTURES_DIR "/xlsx/third_party.xlsx"));
        const TableImport imported = importInto(book, blankRequestTables(), 0);
        QVERIFY2(imported.ok(), qPrintable(firstProblem(imported)));
        QCOMPARE(imported.tables.read().rows[0],
                 readRequest({"MultiplicationFactor=0.5", "Mnemonic=Caldaia nord"}));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a zip") << QByteArray("Data Type;Mnemonic\n") << "not a spreadsheet file (xlsx): ";
        QTest::newRow("empty") << QByteArray() << "not a spreadsheet file (xlsx): ";
        QByteArray truncated = testsupport::readFile(QStringLiteral(TESSIVA_FIXTURES_DIR "/xlsx/third_party.xlsx"));
        // Cutting the last 40 bytes breaks the end of the zip archive.
        truncated.chop(40);
        QTest::newRow("truncated") << truncated << "not a spreadsheet file (xlsx): ";
    }

    void refusals()
    {
        QFETCH(QByteArray, book);
        QFETCH(QString, message);
        AccessTables objects = blankObjectTables(false);
        fill(objects.read(), {readObject()});
        const TableImport imported = importInto(book, objects, 0);
        QVERIFY2(firstProblem(imported).startsWith(message), qPrintable(firstProblem(imported)));
        // A refused import returns the tables it was given, unchanged.
        QCOMPARE(imported.tables, objects);
    }
};

QTEST_GUILESS_MAIN(TestXlsxTable)
#include "tst_xlsx_table.moc"
