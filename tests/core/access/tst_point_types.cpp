/*
 * Checks the request-type and object-type tables against each other and against the grid lists.
 * requestTypes looks a type name up per grid and compares its read function, its write functions
 * for one and two points, the bit flag and the point limit. It also checks that the name is an
 * item of that grid's Type column. objectTypesAgreeWithTheLists walks every object type through
 * the name and number lookups, the read and write item lists, unique edeCode values and the length
 * rule. lengthOnChoice pairs CheckLengthData with the length set when a type is chosen.
 */
#include "core/access/column_schema.h"
#include "core/access/object_types.h"
#include "core/access/request_types.h"
#include "core/access/table_validation.h"

#include <QSet>
#include <QtTest>

// GridId is used as a data column below, so it needs a metatype.
Q_DECLARE_METATYPE(GridId)

// The type tables are what every reader of a type asks: the lists, the
// validation, the data map, the image and the test read.
class TestPointTypes : public QObject {
    Q_OBJECT

private slots:
    void requestTypes_data()
    {
        QTest::addColumn<GridId>("grid");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("bits");
        QTest::addColumn<int>("readFunction");
        QTest::addColumn<int>("oneWrite");    // the write function for one point
        QTest::addColumn<int>("manyWrite");   // for two points
        QTest::addColumn<int>("pointLimit");
        // Names match after trimming and ignoring case, as ' coil status ' shows. The codes are
        // the Modbus function codes: read 1, write single 5, write multiple 15, with up to 2000
        // bits per read.
        QTest::newRow("read coils") << GridId::ModbusRead << " coil status " << true << true << 1 << 5 << 15 << 2000;
        // Input Status reads with code 2 and has no write function, so both write columns are 0.
        QTest::newRow("read inputs") << GridId::ModbusRead << "Input Status" << true << true << 2 << 0 << 0 << 2000;
        QTest::newRow("read holding") << GridId::ModbusRead << "HOLDING REGISTER" << true << false << 3 << 6 << 16
                                      << 125;
        QTest::newRow("read input registers") << GridId::ModbusRead << "Input Register" << true << false << 4 << 0
                                              << 0 << 125;
        // The write grid allows fewer points for the same type: 1968 coils and 123 registers
        // instead of 2000 and 125.
        QTest::newRow("write coils") << GridId::ModbusWrite << "Coil Status" << true << true << 1 << 5 << 15 << 1968;
        QTest::newRow("write holding") << GridId::ModbusWrite << "Holding Register" << true << false << 3 << 6 << 16
                                       << 123;
        // The write grid does not offer Input Status, yet pointLimit still gives that grid's
        // register limit of 123 when no type is found.
        QTest::newRow("inputs cannot be written") << GridId::ModbusWrite << "Input Status" << false << false << 0 << 0
                                                  << 0 << 123;
        // The plural is not a listed name, so the lookup fails; with no type, the read grid's
        // limit is 125.
        QTest::newRow("unknown") << GridId::ModbusRead << "Holding Registers" << false << false << 0 << 0 << 0 << 125;
    }
    void requestTypes()
    {
        QFETCH(GridId, grid);
        QFETCH(QString, type);
        QFETCH(bool, offered);
        QFETCH(bool, bits);
        QFETCH(int, readFunction);
        QFETCH(int, oneWrite);
        QFETCH(int, manyWrite);
        QFETCH(int, pointLimit);
        // found points into the type table and is null when the grid does not offer the name.
        const RequestType *found = requestTypeNamed(grid, type);
        QCOMPARE(found != nullptr, offered);
        QCOMPARE(isBitRequest(grid, type), bits);
        // pointLimit is checked before the null return because it must also answer for a missing
        // type.
        QCOMPARE(::pointLimit(grid, found), pointLimit);
        if (!found)
            return;
        QCOMPARE(int(found->readFunction), readFunction);
        QCOMPARE(int(writeFunction(*found, 1, false)), oneWrite);
        QCOMPARE(int(writeFunction(*found, 2, false)), manyWrite);
        // With the last argument true, even a one-point write uses the many-point code: 16 for
        // registers, 15 for coils.
        QCOMPARE(int(writeFunction(*found, 1, true)), manyWrite);  // Force F16
        // Every type the table offers must also be a choice in the grid's Type column, so the
        // lookup and the column list agree.
        QVERIFY(isListItem(gridSchema(grid).columns[request_column::Type].items, type));
    }

    void objectTypesAgreeWithTheLists()
    {
        QSet<int> codes;
        for (const ObjectType &type : objectTypes()) {
            // The lookup by lower-case item must return this very entry, compared by address, not
            // merely an equal one.
            QCOMPARE(objectTypeNamed(QString::fromLatin1(type.item).toLower()), &type);
            QCOMPARE(objectTypeOf(type.number).name, type.name);
            QCOMPARE(readObjectTypeItems().contains(QLatin1StringView(type.item)), type.inReadGrid);
            QCOMPARE(writeObjectTypeItems().contains(QLatin1StringView(type.item)), type.inWriteGrid);
            // edeCode must be unique across all types; the set collects the codes seen so far, and
            // the type's name becomes the failure text.
            QVERIFY2(!codes.contains(type.edeCode), type.name);
            codes.insert(type.edeCode);
            // A write-grid type has a fixed Length or a range, never both.
            if (type.inWriteGrid)
                QVERIFY2((type.writeFixedLength > 0) != (type.writeLength.entry != 0), type.name);
        }
        // The binary types, in table order, must be exactly these three items.
        QStringList binary;
        for (const ObjectType &type : objectTypes()) {
            if (type.binary)
                binary.append(QLatin1StringView(type.item));
        }
        QCOMPARE(binary, (QStringList{"Binary Input", "Binary Out", "Binary Value"}));
        // isBinaryObject trims and ignores case, as ' binary out ' shows.
        QVERIFY(isBinaryObject(u" binary out "));
        QVERIFY(!isBinaryObject(u"Analog Out"));
    }

    void lengthOnChoice_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("checkLength");  // CheckLengthData
        QTest::addColumn<int>("chosen");       // Length set on choice; 0 for none
        QTest::newRow("Analog Out") << "Analog Out" << 4 << 4;
        QTest::newRow("Large Analog Value") << "LARGE ANALOG VALUE" << 8 << 8;
        QTest::newRow("Binary Value") << "Binary Value" << 1 << 1;
        // Octet String has no fixed length, shown by -1, yet choosing it sets Length to 1.
        QTest::newRow("Octet String") << "Octet String" << -1 << 1;
        QTest::newRow("Bit String Value") << "Bit String Value" << 0 << 0;
        // A read-grid type and an unknown name both have no rule, so choosing them sets nothing.
        QTest::newRow("a read-grid type") << "Analog Input" << 0 << 0;
        QTest::newRow("unknown") << "Analogue" << 0 << 0;
    }
    void lengthOnChoice()
    {
        QFETCH(QString, type);
        QFETCH(int, checkLength);
        QFETCH(int, chosen);
        QCOMPARE(CheckLengthData(type), checkLength);
        // An empty optional reads as 0, which is what the chosen column holds for no length.
        QCOMPARE(::lengthOnChoice(type).value_or(0), chosen);
    }
};

QTEST_GUILESS_MAIN(TestPointTypes)
#include "tst_point_types.moc"
