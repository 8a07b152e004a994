/*
 * Checks the engineering-unit helpers against data rows. Desc_Unit turns a unit number given as
 * text into its name, and gives "unknown" for reserved, absent, non-numeric or empty text. The
 * category list and the per-category unit lists together cover the unit table, and lengthOnChoice
 * maps an object type name to an optional length.
 */
#include "core/access/engineering_units.h"
#include "core/access/table_validation.h"

#include <QtTest>

class TestEngineeringUnits : public QObject {
    Q_OBJECT

private slots:
    void descUnit_data();
    void descUnit();
    void categories();
    void lengthOnChoice_data();
    void lengthOnChoice();
};

void TestEngineeringUnits::descUnit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << "0" << "square-meters";
    QTest::newRow("62") << "62" << "degrees-Celsius";
    QTest::newRow("95") << "95" << "no-units";
    QTest::newRow("98") << "98" << "percent";
    QTest::newRow("207") << "207" << "per-mille";
    // Numbers above 255 are looked up as well; only numbers the table lacks, such as 255 and 50000
    // below, give "unknown".
    QTest::newRow("above 255") << "47808" << "standard-cubic-feet-per-day";
    QTest::newRow("reserved 255") << "255" << "unknown";
    QTest::newRow("vendor range") << "50000" << "unknown";
    // Text with anything beside the digits, such as a trailing unit sign, is not read as a number
    // and falls to "unknown".
    QTest::newRow("not a number") << "62 C" << "unknown";
    QTest::newRow("empty") << "" << "unknown";
}

void TestEngineeringUnits::descUnit()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(Desc_Unit(text), name);
}

void TestEngineeringUnits::categories()
{
    QCOMPARE(unitCategories().size(), 23);
    QCOMPARE(unitCategories().front(), QStringLiteral("Acceleration"));
    QCOMPARE(unitCategories().back(), QStringLiteral("Other"));
    // Every unit sits in a category of the list, so the picker can reach it.
    int total = 0;
    for (const QString &category : unitCategories())
        total += int(unitsOfCategory(category).size());
    // The per-category counts must add up to the whole table, 427 units, so no unit is missing
    // from the picker's categories.
    QCOMPARE(total, int(engineeringUnits().size()));
    QCOMPARE(total, 427);

    // A category lists its units in the table's order.
    QList<int> temperature;
    for (const EngineeringUnit &u : unitsOfCategory(u"Temperature"))
        temperature.append(u.number);
    // Here, the table's order shows as rising unit numbers, with 62 to 65 first.
    QVERIFY(std::is_sorted(temperature.begin(), temperature.end()));
    QCOMPARE(temperature.mid(0, 4), (QList<int>{62, 63, 64, 65}));
}

void TestEngineeringUnits::lengthOnChoice_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");  // 0: unchanged
    QTest::newRow("large analog value") << "Large Analog Value" << 8;
    QTest::newRow("analog out") << "Analog Out" << 4;
    QTest::newRow("binary value") << "Binary Value" << 1;
    QTest::newRow("octet string") << "Octet String" << 1;
    QTest::newRow("bit string value") << "Bit String Value" << 0;
}

void TestEngineeringUnits::lengthOnChoice()
{
    QFETCH(QString, type);
    QFETCH(int, length);
    // value_or(0) turns the empty answer into 0, which is why the Bit String Value row expects 0.
    QCOMPARE(::lengthOnChoice(type).value_or(0), length);
}

QTEST_GUILESS_MAIN(TestEngineeringUnits)
#include "tst_engineering_units.moc"
