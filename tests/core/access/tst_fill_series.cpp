#include "access_test_rows.h"

#include "core/access/fill_series.h"

#include <QtTest>

using namespace accesstest;

class TestFillSeries : public QObject {
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void positionsPackRequests();
};

void TestFillSeries::numbers_data()
{
    QTest::addColumn<QStringList>("cells");     // the Eng. Unit column, top down
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("step of the first two") << QStringList{"10", "15", "", ""} << QStringList{"10", "15", "20", "25"};
    QTest::newRow("one number: step 1") << QStringList{"7", "", ""} << QStringList{"7", "8", "9"};
    QTest::newRow("two rows only: step 1") << QStringList{"7", "3"} << QStringList{"7", "8"};
    QTest::newRow("second no number: step 1") << QStringList{"7", "x", ""} << QStringList{"7", "8", "9"};
    QTest::newRow("falling") << QStringList{"9", "6", "", ""} << QStringList{"9", "6", "3", "0"};
}

void TestFillSeries::numbers()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    CellTable grid = blankObjectTables(false).read();
    for (qsizetype r = 0; r < cells.size(); ++r)
        grid.rows[std::size_t(r)][object_column::EngUnit] = cells[r];
    const std::optional<CellBlock> block =
        fillSeries(grid, gridSchema(GridId::BacnetRead), 0, int(cells.size()) - 1, object_column::EngUnit);
    QVERIFY(block);
    setCells(grid, *block);
    for (qsizetype r = 0; r < expected.size(); ++r)
        QCOMPARE(grid.rows[std::size_t(r)][object_column::EngUnit], expected[r]);

    grid.rows[0][object_column::EngUnit] = QStringLiteral("x");
    QVERIFY(!fillSeries(grid, gridSchema(GridId::BacnetRead), 0, 1, object_column::EngUnit));
}

void TestFillSeries::positionsPackRequests()
{
    // 10 registers (20 bytes), 12 coils from bit 5 (3 bytes), 1 register.
    CellTable grid = blankRequestTables().read();
    fill(grid, {readRequest({"Position=100", "NPoint=10"}),
                readRequest({"Type=Coil Status", "NPoint=12", "Bit=5", "Position=0"}),
                readRequest({"NPoint=1", "Position=0"}), readRequest({"Position=0"})});
    const int position = requestColumns(GridId::ModbusRead).position;
    const std::optional<CellBlock> block = fillSeries(grid, gridSchema(GridId::ModbusRead), 0, 3, position);
    QVERIFY(block);
    QCOMPARE(block->rows, (QList<QStringList>{{"100"}, {"120"}, {"123"}, {"125"}}));
}

QTEST_GUILESS_MAIN(TestFillSeries)
#include "tst_fill_series.moc"
