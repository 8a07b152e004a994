/*
 * Checks requestTableFailures, objectTableFailures and objectNameWarnings on small tables built
 * from the test rows. Most cases put a valid row at row 1 and a changed copy at row 2.
 * compareFirst then checks the first failure's grid, row, column and catalogue message under both
 * the FirstOnly and All scopes. Further tests cover a keyless row above filled rows, the row
 * limits summed over both grids, the order of failures in a full walk, the factor under either
 * decimal mark, and warnings for long, non-Latin-1 and repeated names.
 */
#include "access_test_rows.h"

#include "core/access/table_validation.h"
#include "core/shell/decimal.h"

#include <QtTest>

using namespace accesstest;

// GridId is used as a QTest data column, so it needs a metatype.
Q_DECLARE_METATYPE(GridId)

namespace {

// prefix + row + entry (+ value), as the dialogs join their messages.
CatalogueMessage rowMessage(int prefix, int row, int entry, const QString &value = {})
{
    // The message starts with the prefix entry, then the row number as text, then the entry for
    // the fault and, when given, a value such as the limit.
    CatalogueMessage m = CatalogueMessage::entry(prefix);
    m.append(QString::number(row)).appendEntry(entry);
    if (!value.isEmpty())
        m.append(value);
    return m;
}

// A table with one row in the named grid, after a valid row in row 1 of the
// same grid, so the failure must name row 2.
AccessTables requestCase(GridId grid, const QStringList &changes)
{
    // Both grids start blank and only the named one is filled, so any failure can only come from
    // its row 2.
    AccessTables t = blankRequestTables();
    if (grid == GridId::ModbusRead)
        fill(t.read(), {readRequest(), readRequest(changes)});
    else
        fill(t.write(), {writeRequest(), writeRequest(changes)});
    return t;
}

// Works as requestCase does for the object grids; longNames is passed on to blankObjectTables.
AccessTables objectCase(GridId grid, const QStringList &changes, bool longNames = false)
{
    AccessTables t = blankObjectTables(longNames);
    if (grid == GridId::BacnetRead)
        fill(t.read(), {readObject(), readObject(changes)});
    else
        fill(t.write(), {writeObject(), writeObject(changes)});
    return t;
}

void addCaseColumns()
{
    QTest::addColumn<GridId>("grid");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("value");
}

// The failure expected at row 2: its column (attribute) and message; no
// attribute means the row is valid.
void addCase(const char *name, GridId grid, const QStringList &changes, const char *attribute = nullptr, int prefix = 0,
             int entry = 0, const QString &value = {})
{
    // A null attribute becomes an empty string, which compareFirst reads as a row expected to be
    // valid.
    QTest::newRow(name) << grid << changes << QString::fromLatin1(attribute) << prefix << entry << value;
}

void compareFirst(const QList<CellFailure> &failures, GridId grid, const QString &attribute, int prefix, int entry,
                  const QString &value)
{
    // In a valid case any failure fails the test, and the last entry number of the first failure's
    // message is printed to show which check fired.
    if (attribute.isEmpty()) {
        QVERIFY2(failures.isEmpty(), failures.isEmpty() ? "" : qPrintable(QString::number(failures.front().message.entries().last())));
        return;
    }
    QVERIFY(!failures.isEmpty());
    const CellFailure &f = failures.front();
    QCOMPARE(f.grid, grid);
    QCOMPARE(f.row.value, 2);
    // The expected column is looked up by attribute name in the grid's schema rather than given as
    // a number.
    QCOMPARE(f.column, gridSchema(grid).columnOf(attribute.toLatin1().constData()));
    // The whole message is compared, so the row number 2 and any limit value must be part of it.
    QCOMPARE(f.message, rowMessage(prefix, 2, entry, value));
}

} // namespace

class TestTableValidation : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot feeds the slot of the same name with its rows.
    void requests_data();
    void requests();
    void factorUnderBothMarks_data();
    void factorUnderBothMarks();
    void objects_data();
    void objects();
    void emptyKeyAboveFilledRows_data();
    void emptyKeyAboveFilledRows();
    void limits_data();
    void limits();
    void allFailuresMarkEveryCell();
    void checkLengthData_data();
    void checkLengthData();
    void nameWarnings();
};

void TestTableValidation::requests_data()
{
    addCaseColumns();
    const GridId R = GridId::ModbusRead;
    const GridId W = GridId::ModbusWrite;

    // Each case gives the cell changes, then the failing attribute, the message prefix, the entry
    // and an optional value. The read and write grids use different entries for the same fault,
    // such as 511 and 522 for IP_Address.
    addCase("valid read row", R, {});
    addCase("valid write row", W, {});
    // Both ends of the range 0 to 255 are accepted in every part.
    addCase("ip 0.0.0.0", R, {"IP_Address=0.0.0.0"});
    addCase("ip 255.255.255.255", R, {"IP_Address=255.255.255.255"});
    addCase("ip five parts", R, {"IP_Address=1.2.3.4.5"}, "IP_Address", 510, 511);
    addCase("ip three parts", R, {"IP_Address=1.2.3"}, "IP_Address", 510, 511);
    addCase("ip part above 255", R, {"IP_Address=1.2.3.256"}, "IP_Address", 510, 511);
    addCase("ip empty part", R, {"IP_Address=1..3.4"}, "IP_Address", 510, 511);
    // A trailing blank is not trimmed from the address, unlike the Type name below.
    addCase("ip with a blank", R, {"IP_Address=1.2.3.4 "}, "IP_Address", 510, 511);
    addCase("write ip", W, {"IP_Address=10.0.0"}, "IP_Address", 510, 522);
    addCase("port 65536", R, {"Port=65536"}, "Port", 510, 512);
    addCase("port letters", W, {"Port=http"}, "Port", 510, 523);
    addCase("slave id 256", R, {"Slave_ID=256"}, "Slave_ID", 510, 513);
    // Slave_ID 0 is accepted in the write grid.
    addCase("slave id 0", W, {"Slave_ID=0"});
    addCase("type empty", R, {"Type="}, "Type", 510, 514);
    addCase("type not listed", R, {"Type=Coils"}, "Type", 510, 514);
    addCase("type any case and blanks", R, {"Type= holding REGISTER "});
    addCase("write grid has no Input Status", W, {"Type=Input Status"}, "Type", 510, 525);
    addCase("address -1", R, {"Address=-1"}, "Address", 510, 515);
    // Bit=0 is set because bit types need a start bit. At exactly 2000 points the row is valid; at
    // 2001 the message carries the limit, 2000.
    addCase("coil 2000 points", R, {"Type=Coil Status", "NPoint=2000", "Bit=0"});
    addCase("coil 2001 points", R, {"Type=Coil Status", "NPoint=2001", "Bit=0"}, "NPoint", 510, 516, "2000");
    // The default type is a register type, limited to 125 points; the write grid allows 1968 coils
    // and 123 registers.
    addCase("register 126 points", R, {"NPoint=126"}, "NPoint", 510, 516, "125");
    addCase("write coil 1968 points", W, {"Type=Coil Status", "NPoint=1968", "Bit=0"});
    addCase("write coil 1969 points", W, {"Type=Coil Status", "NPoint=1969", "Bit=0"}, "NPoint", 510, 527, "1968");
    addCase("write register 124 points", W, {"NPoint=124"}, "NPoint", 510, 527, "123");
    // Poll time 0 is refused only in the read grid; the write grid accepts it but refuses
    // 100000001.
    addCase("read poll time 0", R, {"PollTime=0"}, "PollTime", 510, 517);
    addCase("write poll time 0", W, {"PollTime=0"});
    addCase("write poll time too long", W, {"PollTime=100000001"}, "PollTime", 510, 528);
    addCase("max error", R, {"MaxError=100000001"}, "MaxError", 510, 518);
    // Positions run up to 1438, which the message carries as its value.
    addCase("position 1439", R, {"Position=1439"}, "Position", 510, 519, "1438");
    addCase("write position", W, {"Position=x"}, "Position", 510, 530, "1438");
    addCase("bit request without start bit", R, {"Type=Input Status", "Bit="}, "Bit", 510, 520);
    addCase("start bit 8", R, {"Type=Coil Status", "Bit=8"}, "Bit", 510, 520);
    addCase("write start bit", W, {"Type=Coil Status", "Bit="}, "Bit", 510, 531);
    // Bit span: from position 1438 at bit 7, one point stays in 1438, while a second point needs
    // bit 8, which falls in position 1439.
    addCase("bit span ends at 1438", R, {"Type=Input Status", "Position=1438", "Bit=7", "NPoint=1"});
    addCase("bit span ends at 1439", R, {"Type=Input Status", "Position=1438", "Bit=7", "NPoint=2"}, "Position", 510,
            521);
    // One register from 1437 fits, while a second register runs beyond 1438.
    addCase("register span ends at 1438", R, {"Position=1437", "NPoint=1"});
    addCase("register span ends at 1439", R, {"Position=1437", "NPoint=2"}, "Position", 510, 521);
    addCase("write span", W, {"Position=1438", "NPoint=1"}, "Position", 510, 532);
    // The factor and endian are checked only when Float_Conv is set, and their messages use prefix
    // 418 instead of 510.
    addCase("no float conversion, empty factor", R, {"MultiplicationFactor="});
    addCase("float conversion, empty factor", R, {"Float_Conv=Y", "MultiplicationFactor="}, "MultiplicationFactor",
            418, 1025);
    // A lower-case y also turns float conversion on.
    addCase("write float conversion, bad factor", W, {"Float_Conv=y", "MultiplicationFactor=1e"},
            "MultiplicationFactor", 418, 1027);
    // An endian holding only a blank counts as empty.
    addCase("float conversion, empty endian", R, {"Float_Conv=Y", "Endian= "}, "Endian", 418, 1024);
    addCase("float conversion, endian not listed", W, {"Float_Conv=Y", "Endian=Middle"}, "Endian", 418, 1026);
}

void TestTableValidation::requests()
{
    QFETCH(GridId, grid);
    QFETCH(QStringList, changes);
    QFETCH(QString, attribute);
    QFETCH(int, prefix);
    QFETCH(int, entry);
    QFETCH(QString, value);
    const AccessTables t = requestCase(grid, changes);
    // The comma is passed as the decimal mark used to parse the factor.
    compareFirst(requestTableFailures(t, FailureScope::FirstOnly, u','), grid, attribute, prefix, entry, value);
    // The full walk starts with the same failure.
    compareFirst(requestTableFailures(t, FailureScope::All, u','), grid, attribute, prefix, entry, value);
}

void TestTableValidation::factorUnderBothMarks_data()
{
    QTest::addColumn<QString>("factor");
    QTest::addColumn<bool>("valid");
    QTest::newRow("comma") << "0,5" << true;
    QTest::newRow("point") << "0.5" << true;
    QTest::newRow("exponent") << "-1.5e3" << true;
    QTest::newRow("mixed marks") << "1.000,5" << false;
    QTest::newRow("letters") << "half" << false;
}

void TestTableValidation::factorUnderBothMarks()
{
    QFETCH(QString, factor);
    QFETCH(bool, valid);
    // Float conversion is switched on so that the factor is checked at all.
    const AccessTables t = requestCase(GridId::ModbusRead, {"Float_Conv=Y", "MultiplicationFactor=" + factor});
    // Each factor must be judged the same under either mark: 0,5 and 0.5 pass with a comma or a
    // point, while 1.000,5 fails with both.
    for (QChar mark : {QChar(u','), QChar(u'.')})
        QCOMPARE(requestTableFailures(t, FailureScope::FirstOnly, mark).isEmpty(), valid);
    // And with the mark of a comma-decimal locale, as the dialog asks for it.
    const QLocale before;
    // The default locale is switched to German so that Decimal_Separator gives a comma; the old
    // default is set back afterwards so later tests see it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(Decimal_Separator(), QChar(u','));
    QCOMPARE(requestTableFailures(t, FailureScope::FirstOnly, Decimal_Separator()).isEmpty(), valid);
    QLocale::setDefault(before);
}

void TestTableValidation::objects_data()
{
    addCaseColumns();
    const GridId R = GridId::BacnetRead;
    const GridId W = GridId::BacnetWrite;

    addCase("valid read row", R, {});
    addCase("valid write row", W, {});
    // Object messages use prefix 373. Each grid offers only its own types, so a write-grid type in
    // the read grid fails on Data_Type.
    addCase("type of the other grid", R, {"Data_Type=Analog Out"}, "Data_Type", 373, 2546);
    addCase("write type not listed", W, {"Data_Type=Analog Input", "Eng_Unit=x"}, "Data_Type", 373, 2547);
    addCase("eng unit 65536", R, {"Eng_Unit=65536"}, "Eng_Unit", 373, 374);
    addCase("write eng unit", W, {"Eng_Unit="}, "Eng_Unit", 373, 378);
    addCase("position 1439", R, {"Position=1439"}, "Position", 373, 375, "1438");
    addCase("write position", W, {"Position=-1"}, "Position", 373, 379, "1438");
    // Length is not checked for this binary type, so x passes; bit 7 at 1438 ends within the last
    // position.
    addCase("binary input at 1438 bit 7, length unused", R,
            {"Data_Type=Binary Input", "Position=1438", "Bit=7", "Length=x"});
    addCase("binary value without start bit", R, {"Data_Type=Binary Value", "Bit="}, "Bit", 373, 376);
    addCase("binary input bit 8", R, {"Data_Type=Binary Input", "Bit=8"}, "Bit", 373, 376);
    // Length counts positions from Position: from 1436, length 3 ends at 1438, while length 4 ends
    // at 1439, past the end.
    addCase("analog input 1436 length 3", R, {"Position=1436", "Length=3"});
    addCase("analog input 1436 length 4", R, {"Position=1436", "Length=4"}, "Length", 373, 377);
    // Length 5 fails even at the default position, and text that is not a number reads as 0 and
    // fails with the same entry.
    addCase("analog input length 5", R, {"Length=5"}, "Length", 373, 1028);
    addCase("length not a number reads 0", R, {"Length=four"}, "Length", 373, 1028);
    addCase("life safety zone length 3", R, {"Data_Type=Life Safety Zone", "Length=3"}, "Length", 373, 1035);
    addCase("integer value length 4", R, {"Data_Type=Integer Value", "Length=4"});
    addCase("integer value empty length", R, {"Data_Type=Integer Value", "Length="}, "Length", 373, 2544);
    addCase("octet string 51 in the read grid", R, {"Data_Type=Octet String", "Length=51"}, "Length", 373, 2545);
    addCase("bit string value 121", R, {"Data_Type=Bit String Value", "Length=121"}, "Length", 373, 2340);
    // In the write grid a fixed-length type must have exactly that length, which the message
    // names: 4 for Analog Out, 8 for Large Analog Value.
    addCase("analog out length 2", W, {"Length=2"}, "Length", 373, 1931, "4");
    addCase("large analog value needs 8", W, {"Data_Type=Large Analog Value", "Length=4"}, "Length", 373, 1931, "8");
    // Eight positions from 1431 end at 1438; from 1432 they end at 1439 and fail.
    addCase("large analog value at 1431", W, {"Data_Type=Large Analog Value", "Length=8", "Position=1431"});
    addCase("large analog value at 1432", W, {"Data_Type=Large Analog Value", "Length=8", "Position=1432"}, "Length",
            373, 381);
    // Octet String: 50 positions from 1389 end exactly at 1438, while 51 is refused outright.
    addCase("octet string 50 at 1389", W, {"Data_Type=Octet String", "Length=50", "Position=1389"});
    addCase("octet string 51", W, {"Data_Type=Octet String", "Length=51"}, "Length", 373, 1932);
    addCase("write bit string value 0", W, {"Data_Type=Bit String Value", "Length=0"}, "Length", 373, 2341);
    // Binary Out needs a start bit, and Binary Value accepts one.
    addCase("binary out without start bit", W, {"Data_Type=Binary Out", "Length=1", "Bit="}, "Bit", 373, 380);
    addCase("binary value with start bit", W, {"Data_Type=Binary Value", "Length=1", "Bit=3"});
}

void TestTableValidation::objects()
{
    QFETCH(GridId, grid);
    QFETCH(QStringList, changes);
    QFETCH(QString, attribute);
    QFETCH(int, prefix);
    QFETCH(int, entry);
    QFETCH(QString, value);
    // objectTableFailures takes no decimal mark, unlike the request check.
    const AccessTables t = objectCase(grid, changes);
    compareFirst(objectTableFailures(t, FailureScope::FirstOnly), grid, attribute, prefix, entry, value);
    compareFirst(objectTableFailures(t, FailureScope::All), grid, attribute, prefix, entry, value);
}

void TestTableValidation::emptyKeyAboveFilledRows_data()
{
    QTest::addColumn<bool>("objects");
    QTest::addColumn<int>("gridIndex");
    QTest::addColumn<int>("entry");
    QTest::newRow("Modbus Read") << false << 0 << 2548;
    QTest::newRow("Modbus Write") << false << 1 << 2549;
    QTest::newRow("BACnet in Read") << true << 0 << 2550;
    QTest::newRow("BACnet in Write") << true << 1 << 2551;
}

void TestTableValidation::emptyKeyAboveFilledRows()
{
    QFETCH(bool, objects);
    QFETCH(int, gridIndex);
    QFETCH(int, entry);
    // The same steps run on request or object tables; gridIndex 0 picks the read grid and 1 the
    // write grid, as the row names show.
    AccessTables t = objects ? blankObjectTables(false) : blankRequestTables();
    const QStringList row = objects ? (gridIndex == 0 ? readObject() : writeObject())
                                    : (gridIndex == 0 ? readRequest() : writeRequest());
    QStringList keyless = row;
    // Two blanks in the key column count as an empty key.
    keyless[t.schema(gridIndex).keyColumn] = QStringLiteral("  ");
    CellTable &grid = t.grids[std::size_t(gridIndex)];
    // The lambda captures t by reference, so each call sees the latest fill.
    const auto failures = [&] {
        return objects ? objectTableFailures(t, FailureScope::All) : requestTableFailures(t, FailureScope::All, u',');
    };

    // At the end of the table a keyless row only ends it.
    fill(grid, {row, keyless});
    QVERIFY(failures().isEmpty());

    // Above a filled row it would lose that row: refused in its place.
    fill(grid, {row, keyless, row});
    const QList<CellFailure> found = failures();
    // Only the keyless row is reported, at row 2 in the key column; the entry differs for each
    // grid and each kind of table.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.front().row.value, 2);
    QCOMPARE(found.front().column, t.schema(gridIndex).keyColumn);
    QCOMPARE(found.front().message, rowMessage(objects ? 373 : 510, 2, entry));
}

void TestTableValidation::limits_data()
{
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<int>("readRows");
    QTest::addColumn<int>("writeRows");
    QTest::addColumn<QString>("limit");  // empty: valid
    // The limit counts the rows of both grids together: 1000 read plus 24 write requests make
    // 1024, which is valid, and one more fails.
    QTest::newRow("1024 requests") << false << false << 1000 << 24 << QString();
    QTest::newRow("1025 requests") << false << false << 1000 << 25 << "1024";
    // Objects allow 1000 rows with long names and 2000 without.
    QTest::newRow("1000 long-name objects") << true << true << 600 << 400 << QString();
    QTest::newRow("1001 long-name objects") << true << true << 600 << 401 << "1000";
    QTest::newRow("2000 objects") << true << false << 2000 << 0 << QString();
    QTest::newRow("2001 objects") << true << false << 2000 << 1 << "2000";
}

void TestTableValidation::limits()
{
    QFETCH(bool, objects);
    QFETCH(bool, longNames);
    QFETCH(int, readRows);
    QFETCH(int, writeRows);
    QFETCH(QString, limit);
    AccessTables t = objects ? blankObjectTables(longNames) : blankRequestTables();
    for (int r = 0; r < readRows; ++r)
        t.read().rows[std::size_t(r)] = objects ? readObject() : readRequest();
    for (int r = 0; r < writeRows; ++r)
        t.write().rows[std::size_t(r)] = objects ? writeObject() : writeRequest();

    const QList<CellFailure> failures =
        objects ? objectTableFailures(t, FailureScope::All) : requestTableFailures(t, FailureScope::All, u',');
    if (limit.isEmpty()) {
        QVERIFY(failures.isEmpty());
        return;
    }
    QCOMPARE(failures.size(), 1);
    // The limit failure's message is entry 1154 followed by the limit as text.
    CatalogueMessage expected = CatalogueMessage::entry(1154);
    expected.append(limit);
    QCOMPARE(failures.front().message, expected);
    // The cursor goes to the first row beyond the limit.
    QCOMPARE(failures.front().grid, t.gridId(writeRows > 0 ? 1 : 0));
    // Rows are numbered from 1: with 1000 read and 25 write requests, the 1025th request is write
    // row 25.
    QCOMPARE(failures.front().row.value, writeRows > 0 ? writeRows : readRows);
}

void TestTableValidation::allFailuresMarkEveryCell()
{
    AccessTables t = blankRequestTables();
    // Read row 1 carries two faults, row 2 none and row 3 one; write row 1 adds one more.
    fill(t.read(), {readRequest({"Port=x", "Slave_ID=999"}), readRequest(), readRequest({"Position=1439"})});
    fill(t.write(), {writeRequest({"IP_Address=1.2.3"})});

    QList<std::pair<int, int>> cells;  // (row, column) per failure, in walk order
    for (const CellFailure &f : requestTableFailures(t, FailureScope::All, u','))
        cells.append({f.grid == GridId::ModbusRead ? f.row.value : 100 + f.row.value, f.column});
    // The full walk reports every failure, ordered by grid, then row, then column. The Position
    // column is looked up per grid, while Port, Slave_ID and IP use fixed indices.
    const QList<std::pair<int, int>> expected = {{1, request_column::Port}, {1, request_column::SlaveId},
                                                 {3, requestColumns(GridId::ModbusRead).position},
                                                 {101, request_column::Ip}};
    QCOMPARE(cells, expected);
    // FirstOnly stops at the first of these four failures.
    QCOMPARE(requestTableFailures(t, FailureScope::FirstOnly, u',').size(), 1);
}

void TestTableValidation::checkLengthData_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::newRow("analog out") << "Analog Out" << 4;
    // The type name is trimmed and matched in any case.
    QTest::newRow("trimmed, any case") << " multi state output " << 4;
    QTest::newRow("binary value") << "Binary Value" << 1;
    QTest::newRow("large analog value") << "Large Analog Value" << 8;
    QTest::newRow("octet string varies") << "Octet String" << -1;
    QTest::newRow("no rule") << "Bit String Value" << 0;
}

void TestTableValidation::checkLengthData()
{
    QFETCH(QString, type);
    QFETCH(int, length);
    QCOMPARE(CheckLengthData(type), length);
}

void TestTableValidation::nameWarnings()
{
    // Eighteen characters; cut to 16, this name and the one ending in TEMX both read
    // AHU_01_SUPPLY_TE.
    const QString eighteen = QStringLiteral("AHU_01_SUPPLY_TEMP");
    AccessTables t = blankObjectTables(false);
    // Read row 3's name holds characters outside Latin-1.
    fill(t.read(), {readObject({"Mnemonic=" + eighteen}), readObject({"Mnemonic=AHU_01_SUPPLY_TEMX"}),
                    readObject({QStringLiteral("Mnemonic=Łódź")})});
    fill(t.write(), {writeObject({"Mnemonic=" + eighteen})});

    QList<NameWarning::Kind> kinds;
    for (const NameWarning &w : objectNameWarnings(t))
        kinds.append(w.kind);
    // Three names longer than 16 characters, one beyond Latin-1; the three
    // long ones repeat once cut to 16.
    QCOMPARE(kinds, (QList<NameWarning::Kind>{NameWarning::TooLong, NameWarning::TooLong, NameWarning::BeyondLatin1,
                                              NameWarning::TooLong, NameWarning::Repeated}));
    const NameWarning repeated = objectNameWarnings(t).last();
    // The message lists every row sharing the name, read grid first, each in table order.
    QVERIFY2(repeated.message.englishText().contains("BACnet in Read row 1, BACnet in Read row 2, BACnet in Write row 1"),
             qPrintable(repeated.message.englishText()));
    QCOMPARE(repeated.rows, (QList<TableRow>{{GridId::BacnetRead, GridRow{1}}, {GridId::BacnetRead, GridRow{2}},
                                             {GridId::BacnetWrite, GridRow{1}}}));

    // With 32-character names nothing is cut: only the name typed twice repeats.
    t.longObjectNames = true;
    // Only read row 1 and write row 1 now share a name; the TEMX row no longer matches them.
    kinds.clear();
    for (const NameWarning &w : objectNameWarnings(t))
        kinds.append(w.kind);
    QCOMPARE(kinds, (QList<NameWarning::Kind>{NameWarning::BeyondLatin1, NameWarning::Repeated}));

    // Several repeated names: in the order of their first rows, each with
    // its rows in table order; a name seen once is not listed.
    t = blankObjectTables(false);
    fill(t.read(), {readObject({"Mnemonic=B"}), readObject({"Mnemonic=A"}), readObject({"Mnemonic=C"}),
                    readObject({"Mnemonic=A"})});
    fill(t.write(), {writeObject({"Mnemonic=B"}), writeObject({"Mnemonic=A"})});
    // B first appears at read row 1 and A at read row 2, so B's warning comes first; C appears
    // only once.
    QList<QList<TableRow>> repeats;
    for (const NameWarning &w : objectNameWarnings(t))
        repeats.append(w.rows);
    QCOMPARE(repeats, (QList<QList<TableRow>>{
                          {{GridId::BacnetRead, GridRow{1}}, {GridId::BacnetWrite, GridRow{1}}},
                          {{GridId::BacnetRead, GridRow{2}}, {GridId::BacnetRead, GridRow{4}}, {GridId::BacnetWrite, GridRow{2}}}}));
}

QTEST_GUILESS_MAIN(TestTableValidation)
#include "tst_table_validation.moc"
