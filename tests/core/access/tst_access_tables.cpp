/*
 * Tests the tables that the request file (Modbus_Read and Modbus_Write sections) and the object
 * files (BACnet_in_Read and BACnet_in_Write) are read into and written from, as grids of string
 * cells with one cell per XML attribute. Bytes go through readAccessTables or loadRequestTables
 * into an AccessTables value. That value is edited through insertRow, deleteRow and setCells, and
 * goes back out through serializeAccessTables or saveAccessTables. Each test starts from a blank
 * table set, fills rows with the accesstest helpers, and compares whole rows, bytes or error
 * texts, so a change to a default value or an attribute order shows up here.
 */
#include "access_test_rows.h"

#include "core/access/table_edits.h"
#include "core/shell/xml_file.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace accesstest;

namespace {

// The trailing comment that follows the root element in every serialized file; requestFile appends
// it so the read tests see the same tail the writer produces, and emptyTables compares against it
// directly.
const QByteArray Comment = "<!--SW_VERSION = 1.703-->";

// Builds a request file with both sections in the writer's element order; writeRows defaults to
// empty, which gives an empty Modbus_Write section rather than none, so only the "missing section"
// case lacks it.
QByteArray requestFile(const QByteArray &readRows, const QByteArray &writeRows = {})
{
    return "<BACnet_to_Modbus><Modbus_Read>" + readRows + "</Modbus_Read><Modbus_Write>" + writeRows
           + "</Modbus_Write></BACnet_to_Modbus>" + Comment;
}

// A read request row as the editors write it, every attribute in order.
const QByteArray fullReadRow =
    "<row IP_Address=\"192.168.1.10\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
    "NPoint=\"10\" PollTime=\"1000\" MaxError=\"3\" Position=\"0\" Bit=\"\" Float_Conv=\"N\" Endian=\"Little\" "
    "MultiplicationFactor=\"1\" Signed=\"N\" Swap_W=\"N\" Mnemonic=\"flow\"/>";

// The same without the optional attributes.
const QByteArray bareReadRow =
    "<row IP_Address=\"192.168.1.10\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"10\" "
    "PollTime=\"1000\" MaxError=\"3\" Position=\"0\" Bit=\"\" Mnemonic=\"flow\"/>";

// The XML attribute names of a grid in column order, which is the order the writer emits them in.
QStringList attributesOf(GridId grid)
{
    QStringList names;
    for (const GridColumn &c : gridSchema(grid).columns)
        names.append(QString::fromLatin1(c.attribute));
    return names;
}

// A row of the given number of empty cells, the state deleteRow leaves in the last row.
QStringList emptyRow(int columns)
{
    QStringList row;
    for (int c = 0; c < columns; ++c)
        row.append(QString());
    return row;
}

} // namespace

class TestAccessTables : public QObject {
    Q_OBJECT

private slots:
    void schemaFollowsTheFiles();
    void gridSizes();
    void readsDefaultsAndTheLegacyFactor();
    void stopsWhereTheFileBreaks_data();
    void stopsWhereTheFileBreaks();
    void rowsBeyondTheGrid();
    void missingFile();
    void roundTripIsByteIdentical();
    void writerMatchesPugixml();
    void writesUpToTheTableEnd();
    void emptyTables();
    void insertAndDeleteWithUndo_data();
    void insertAndDeleteWithUndo();
    void insertRefusedOnAFilledLastRow();
    void setAndClearCellsWithUndo();
};

void TestAccessTables::schemaFollowsTheFiles()
{
    // The attribute order of the files, which the writer follows.
    QCOMPARE(attributesOf(GridId::ModbusRead),
             QString("IP_Address Port Slave_ID Type Address NPoint PollTime MaxError Position Bit Float_Conv Endian "
                     "MultiplicationFactor Signed Swap_W Mnemonic").split(' '));
    // The write grid adds OnChange after PollTime and Force_F16 before Mnemonic, so its columns
    // sit at different indices from the read grid's: 18 against 16.
    QCOMPARE(attributesOf(GridId::ModbusWrite),
             QString("IP_Address Port Slave_ID Type Address NPoint PollTime OnChange MaxError Position Bit Float_Conv "
                     "Endian MultiplicationFactor Signed Swap_W Force_F16 Mnemonic").split(' '));
    // Both object grids share one list of six attributes.
    for (GridId grid : {GridId::BacnetRead, GridId::BacnetWrite})
        QCOMPARE(attributesOf(grid), QString("Data_Type Eng_Unit Position Bit Length Mnemonic").split(' '));

    // The named columns agree with the attributes they stand for.
    for (GridId grid : {GridId::ModbusRead, GridId::ModbusWrite}) {
        const GridSchema &s = gridSchema(grid);
        // Both request grids are checked, and also for OnChange and Force_F16, which the read grid
        // lacks, so requestColumns and columnOf must agree even on how they mark a column a grid
        // does not have.
        const RequestColumns &c = requestColumns(grid);
        QCOMPARE(c.onChange, s.columnOf("OnChange"));
        QCOMPARE(c.maxError, s.columnOf("MaxError"));
        QCOMPARE(c.position, s.columnOf("Position"));
        QCOMPARE(c.startBit, s.columnOf("Bit"));
        QCOMPARE(c.floatConv, s.columnOf("Float_Conv"));
        QCOMPARE(c.endian, s.columnOf("Endian"));
        QCOMPARE(c.factor, s.columnOf("MultiplicationFactor"));
        QCOMPARE(c.signedValue, s.columnOf("Signed"));
        QCOMPARE(c.swapWords, s.columnOf("Swap_W"));
        QCOMPARE(c.forceF16, s.columnOf("Force_F16"));
        QCOMPARE(c.mnemonic, s.columnOf("Mnemonic"));
        // PollTime is a single fixed index in request_column, shared by both request grids, unlike
        // the per-grid fields above.
        QCOMPARE(request_column::PollTime, s.columnOf("PollTime"));
    }
    // Positions run from 0 to 1438, hence 1439 entries ending in "1438".
    QCOMPARE(listItems(ListItems::Positions).size(), 1439);
    QCOMPARE(listItems(ListItems::Positions).last(), QStringLiteral("1438"));
    QCOMPARE(listItems(ListItems::ReadObjectTypes).size(), 15);
    QCOMPARE(listItems(ListItems::WriteObjectTypes).size(), 12);
}

void TestAccessTables::gridSizes()
{
    const AccessTables requests = blankRequestTables();
    // Request grids hold 2000 rows; object grids hold 2000, or 1000 when blankObjectTables gets
    // true.
    QCOMPARE(requests.read().rowCount(), 2000);
    QCOMPARE(requests.read().columns, 16);
    QCOMPARE(requests.write().columns, 18);
    QCOMPARE(blankObjectTables(false).write().rowCount(), 2000);
    QCOMPARE(blankObjectTables(true).read().rowCount(), 1000);
    QCOMPARE(blankObjectTables(true).read().columns, 6);
}

void TestAccessTables::readsDefaultsAndTheLegacyFactor()
{
    // The legacy row carries Operation instead of MultiplicationFactor; it is spliced in just
    // before Mnemonic so the rest of the row matches bareReadRow.
    const QByteArray legacy = QByteArray(bareReadRow).replace("Mnemonic=", "Operation=\": 256\" Mnemonic=");
    const TableLoad load = readAccessTables(requestFile(bareReadRow + legacy + fullReadRow), blankRequestTables());
    QVERIFY(load.complete());
    // rowsInFile counts per section, index 0 being Modbus_Read.
    QCOMPARE(load.rowsInFile[0], 3);

    const QStringList &bare = load.tables.read().rows[0];
    // bareReadRow and fullReadRow both read back as readRequest(), so the defaults the reader
    // supplies for absent attributes are exactly the values fullReadRow spells out.
    QCOMPARE(bare, readRequest());  // Port 502, N, Little, factor 1 ...
    // Operation ": 256" becomes the factor 0,00390625, which is 1/256 written with a decimal
    // comma.
    QCOMPARE(load.tables.read().rows[1][requestColumns(GridId::ModbusRead).factor], QStringLiteral("0,00390625"));
    QCOMPARE(load.tables.read().rows[2], readRequest());

    // Saved back as a factor; the old attribute is gone.
    const QByteArray saved = serializeAccessTables(load.tables);
    QVERIFY(saved.contains("MultiplicationFactor=\"0,00390625\""));
    QVERIFY(!saved.contains("Operation"));
}

void TestAccessTables::stopsWhereTheFileBreaks_data()
{
    // Each case gives a broken file, how many rows before the break read back whole, and a text
    // the error must hold.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rowsKept");
    QTest::addColumn<QString>("message");
    const QByteArray noSlave = QByteArray(fullReadRow).replace("Slave_ID=\"1\" ", "");
    // The third row lacks Slave_ID: two rows load, and the message names the file, the section,
    // the row and where to correct it.
    QTest::newRow("row without a required attribute")
        << requestFile(fullReadRow + fullReadRow + noSlave) << 2
        << "ModbusTCPM_SetAccess.xml, Modbus_Read row 3: Slave_ID is missing; correct row 3 of Modbus Read in Set "
           "Modbus Access.";
    // Modbus_Read is read before the missing Modbus_Write is noticed, so its one row is kept.
    QTest::newRow("missing section")
        << QByteArray("<BACnet_to_Modbus><Modbus_Read>" + fullReadRow + "</Modbus_Read></BACnet_to_Modbus>") << 1
        << "ModbusTCPM_SetAccess.xml: the section Modbus_Write is missing";
    // Truncated markup keeps no rows at all.
    QTest::newRow("not well-formed") << QByteArray("<BACnet_to_Modbus>\n<Modbus_Read>" + fullReadRow) << 0
                                     << "ModbusTCPM_SetAccess.xml is not a well-formed XML file";
    // A file holding only the trailing comment has no root element and keeps no rows.
    QTest::newRow("no element at all") << Comment << 0 << "No document element found";
}

void TestAccessTables::stopsWhereTheFileBreaks()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rowsKept);
    QFETCH(QString, message);
    const TableLoad load = readAccessTables(file, blankRequestTables());
    QVERIFY(!load.complete());
    QVERIFY2(load.problem.error().englishText().startsWith(message) || load.problem.error().englishText().contains(message),
             qPrintable(load.problem.error().englishText()));
    // When the load stopped early, incompleteness() reports the same error as problem;
    // rowsBeyondTheGrid shows it also covers rows that did not fit.
    QCOMPARE(load.incompleteness().error().englishText(), load.problem.error().englishText());
    for (int r = 0; r < rowsKept; ++r)
        QCOMPARE(load.tables.read().rows[std::size_t(r)], readRequest());
    // The row where it stopped keeps only the cells read before the stop.
    QVERIFY(load.tables.read().rows[std::size_t(rowsKept)][request_column::SlaveId].isEmpty());
    // Rows after the stop stay blank.
    QVERIFY(load.tables.read().rowIsEmpty(rowsKept + 1));
}

void TestAccessTables::rowsBeyondTheGrid()
{
    // Long object names: 1000 rows a grid. A comment between rows is no row.
    const QByteArray row = "<row Data_Type=\"Analog Input\" Eng_Unit=\"62\" Position=\"0\" Bit=\"\" Length=\"2\" "
                           "Mnemonic=\"T1\"/><!-- a note -->";
    // 1003 rows, three more than the 1000-row grid, each followed by a comment that must be
    // skipped rather than counted.
    const QByteArray file = "<BACnet_to_Modbus><BACnet_in_Read>" + row.repeated(1003)
                            + "</BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>";
    const TableLoad load = readAccessTables(file, blankObjectTables(true));
    // Nothing in the file is malformed, so the load counts as complete; the loss shows only
    // through rowsLeftOut and incompleteness().
    QVERIFY(load.complete());
    QCOMPARE(load.rowsInFile[0], 1003);
    QCOMPARE(load.rowsLeftOut[0], 3);
    QCOMPARE(tableEnd(load.tables.read(), load.tables.schema(0)), 1000);
    QVERIFY2(load.incompleteness().error().englishText().contains("3 rows stand beyond the 1000 rows"),
             qPrintable(load.incompleteness().error().englishText()));
    // The same file fits a 2000-row grid, so nothing is reported.
    QVERIFY(readAccessTables(file, blankObjectTables(false)).incompleteness().ok());
}

void TestAccessTables::missingFile()
{
    // An empty temporary directory guarantees that the file is absent.
    QTemporaryDir dir;
    const TableLoad load = loadRequestTables(dir.filePath("ModbusTCPM_SetAccess.xml"));
    // An absent file is not an error: fileFound is false, yet the load is complete and the tables
    // stay blank.
    QVERIFY(!load.fileFound);
    QVERIFY(load.complete());
    QCOMPARE(load.tables, blankRequestTables());
}

void TestAccessTables::roundTripIsByteIdentical()
{
    AccessTables t = blankRequestTables();
    // Markup characters, non-ASCII text and never-touched check boxes.
    fill(t.read(), {readRequest({"Mnemonic=Temp <ahu> & \"x\" 'y'", "Float_Conv=", "Signed="}),
                    readRequest({QStringLiteral("Mnemonic=Caldaia ℃ è"), "MultiplicationFactor=0,5"})});
    fill(t.write(), {writeRequest()});
    // This in-memory serialization is the reference both for the saved file's bytes and for the
    // serialization of what is loaded back.
    const QByteArray bytes = serializeAccessTables(t);

    QTemporaryDir dir;
    const QString path = dir.filePath("ModbusTCPM_SetAccess.xml");
    QVERIFY(saveAccessTables(t, path).ok());
    QCOMPARE(testsupport::readFile(path), bytes);
    const TableLoad load = loadRequestTables(path);
    QVERIFY(load.complete());
    // The empty Float_Conv and Signed cells survive the trip, whereas a wholly absent attribute
    // reads back as its default, so the writer keeps empty attributes and the reader leaves them
    // empty.
    QCOMPARE(load.tables, t);
    QCOMPARE(serializeAccessTables(load.tables), bytes);

    // Object tables with the 1000-row flag go through the same reader and writer.
    AccessTables objects = blankObjectTables(true);
    fill(objects.read(), {readObject(), readObject({QStringLiteral("Mnemonic=Zone Ω")})});
    fill(objects.write(), {writeObject()});
    const QByteArray objectBytes = serializeAccessTables(objects);
    QCOMPARE(serializeAccessTables(readAccessTables(objectBytes, blankObjectTables(true)).tables), objectBytes);
}

// The writer emits the text itself; pugixml's serializer of the same
// document is the reference for every character an attribute can hold.
void TestAccessTables::writerMatchesPugixml()
{
    // Every ASCII code from 1 to 127, control characters included, goes into one Mnemonic.
    QString everyAscii;
    for (char16_t c = 1; c < 128; ++c)
        everyAscii.append(QChar(c));
    AccessTables t = blankObjectTables(false);
    // The third row has an empty Mnemonic and Bit, to cover empty attribute values.
    fill(t.read(), {readObject({"Mnemonic=" + everyAscii}), readObject({QStringLiteral("Mnemonic=Ω & <€> \"ü\"\t")}),
                    readObject({"Mnemonic=", "Bit="})});

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BACnet_to_Modbus");
    // The comment is appended to the document, not to the root, so it follows the closing root tag
    // as in the writer's output.
    doc.append_child(pugi::node_comment).set_value("SW_VERSION = 1.703");
    pugi::xml_node read = root.append_child("BACnet_in_Read");
    root.append_child("BACnet_in_Write");
    // Each of the three filled rows gets every object attribute in schema order, empty ones
    // included.
    for (int r = 0; r < 3; ++r) {
        pugi::xml_node row = read.append_child("row");
        for (int c = 0; c < object_column::Count; ++c)
            row.append_attribute(gridSchema(GridId::BacnetRead).columns[std::size_t(c)].attribute)
                .set_value(t.read().rows[std::size_t(r)][c].toStdString().c_str());
    }
    // The texts must match byte for byte, so the writer's escaping of every character in these
    // rows has to equal what pugixml emits.
    QCOMPARE(serializeAccessTables(t), serializeXml(doc));
}

void TestAccessTables::writesUpToTheTableEnd()
{
    AccessTables t = blankObjectTables(false);
    // A row without a Data Type below the last object holds nothing to keep.
    fill(t.read(), {readObject(), readObject({"Data_Type="})});
    const QByteArray bytes = serializeAccessTables(t);
    // Only the first row is written; the count of "<row " proves the second was dropped.
    QCOMPARE(bytes.count("<row "), 1);
}

void TestAccessTables::emptyTables()
{
    // Blank tables serialize as self-closing sections, still followed by the trailing comment.
    QCOMPARE(serializeAccessTables(blankRequestTables()),
             QByteArray("<BACnet_to_Modbus><Modbus_Read/><Modbus_Write/></BACnet_to_Modbus>") + Comment);
    QCOMPARE(serializeAccessTables(blankObjectTables(false)),
             QByteArray("<BACnet_to_Modbus><BACnet_in_Read/><BACnet_in_Write/></BACnet_to_Modbus>") + Comment);
}

void TestAccessTables::insertAndDeleteWithUndo_data()
{
    QTest::addColumn<int>("row");  // as the grid counts it
    // The cases cover the first row, a middle row, and row 2000, which has nothing below it.
    QTest::newRow("first row") << 1;
    QTest::newRow("middle") << 3;
    QTest::newRow("last row") << 2000;
}

void TestAccessTables::insertAndDeleteWithUndo()
{
    QFETCH(int, row);
    AccessTables t = blankRequestTables();
    CellTable &grid = t.read();
    // Rows 1 to 5 and the last row are filled, so each insert or delete moves or drops content
    // that can be compared.
    for (int r = 0; r < 5; ++r)
        grid.rows[std::size_t(r)] = readRequest({"Mnemonic=m" + QString::number(r + 1)});
    grid.rows.back() = readRequest({"Mnemonic=last"});
    const CellTable original = grid;

    // Insert: the row empties, the rows below move down, the last one is lost.
    const QStringList lost = insertRow(grid, GridRow{row});
    // insertRow returns the row pushed out of the grid, the last one, in every case, including row
    // 2000, where the row that empties is that last row itself.
    QCOMPARE(lost, original.rows.back());
    QVERIFY(grid.rowIsEmpty(row - 1));
    // Row 2000 has no row below it to check.
    if (row < 2000)
        QCOMPARE(grid.rows[std::size_t(row)], original.rows[std::size_t(row - 1)]);
    // undoInsertRow takes the returned row back so that the lost last row is restored with it.
    undoInsertRow(grid, GridRow{row}, lost);
    QCOMPARE(grid.rows, original.rows);

    // Delete: the rows below move up and the last row empties.
    const QStringList removed = deleteRow(grid, GridRow{row});
    // deleteRow returns the row it removed: for row 3 that is "m3", at index 2.
    QCOMPARE(removed, original.rows[std::size_t(row - 1)]);
    // 16 empty cells, the read request width.
    QCOMPARE(grid.rows.back(), emptyRow(16));
    if (row < 2000)
        QCOMPARE(grid.rows[std::size_t(row - 1)], original.rows[std::size_t(row)]);
    // The undo needs the removed row to put it back in place.
    undoDeleteRow(grid, GridRow{row}, removed);
    QCOMPARE(grid.rows, original.rows);
}

void TestAccessTables::insertRefusedOnAFilledLastRow()
{
    // A blank 1000-row object grid has an empty last row, so insertion is allowed.
    CellTable grid = blankObjectTables(true).read();
    QVERIFY(canInsertRow(grid));
    // One filled cell in the last row, here the Mnemonic, is enough to refuse insertion, which
    // would otherwise push that row out as in insertAndDeleteWithUndo.
    grid.rows.back()[object_column::Mnemonic] = QStringLiteral("x");
    QVERIFY(!canInsertRow(grid));
}

void TestAccessTables::setAndClearCellsWithUndo()
{
    CellTable grid = blankObjectTables(false).read();
    fill(grid, {readObject(), readObject()});
    const CellTable original = grid;

    // A block pasted at the last column is cut at the grid's edge.
    const CellBlock pasted{1, 4, {{"8", "A", "cut"}, {"9", "B", "cut"}}};
    // setCells writes the part that fits and returns what it overwrote, clipped the same way.
    const CellBlock former = setCells(grid, pasted);
    // Only Length and Mnemonic of rows 1 and 2 fit: row 1 held "2" and "T1", row 2 was empty, and
    // the "cut" column is dropped.
    QCOMPARE(former, (CellBlock{1, 4, {{"2", "T1"}, {"", ""}}}));
    QCOMPARE(grid.rows[2][object_column::Mnemonic], QStringLiteral("B"));
    // Setting the returned block again is the undo.
    setCells(grid, former);
    QCOMPARE(grid.rows, original.rows);
}

QTEST_GUILESS_MAIN(TestAccessTables)
#include "tst_access_tables.moc"
