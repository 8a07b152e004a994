/*
 * Checks series filling on grid columns. seriesDefaults reads the selected rows of one column and
 * proposes a start and step, and fillSeries turns those steps into a CellBlock that setCells
 * writes back. For the ModbusRead Position column the proposal can be packed: each position then
 * follows from the previous request's size instead of a fixed step. Rows are built on blank tables
 * with the accesstest helpers.
 */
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
    QTest::addColumn<qint64>("start");          // proposed
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QStringList>("expected");  // filled with what was proposed
    QTest::newRow("step of the first two") << QStringList{"10", "15", "", ""} << qint64(10) << qint64(5)
                                           << QStringList{"10", "15", "20", "25"};
    QTest::newRow("one number: step 1") << QStringList{"7", "", ""} << qint64(7) << qint64(1)
                                        << QStringList{"7", "8", "9"};
    QTest::newRow("second no number: step 1") << QStringList{"7", "x", ""} << qint64(7) << qint64(1)
                                              << QStringList{"7", "8", "9"};
    QTest::newRow("falling") << QStringList{"9", "6", "", ""} << qint64(9) << qint64(-3)
                             << QStringList{"9", "6", "3", "0"};
    QTest::newRow("no number: from 0") << QStringList{"x", "", ""} << qint64(0) << qint64(1)
                                       << QStringList{"0", "1", "2"};
}

void TestFillSeries::numbers()
{
    QFETCH(QStringList, cells);
    QFETCH(qint64, start);
    QFETCH(qint64, step);
    QFETCH(QStringList, expected);
    // The test cells go top down into the Eng. Unit column of a blank BacnetRead table, from row
    // 0.
    CellTable grid = blankObjectTables(false).read();
    for (qsizetype r = 0; r < cells.size(); ++r)
        grid.rows[std::size_t(r)][object_column::EngUnit] = cells[r];
    // The bottom row is inclusive, so four cells span rows 0 to 3.
    const int bottom = int(cells.size()) - 1;
    // With 10 and 15 on top, the start is 10 and the step is 15 - 10 = 5. With one number, or a
    // second cell that is not a number, the step is 1. Without a leading number the start is 0.
    const SeriesSteps steps = seriesDefaults(grid, gridSchema(GridId::BacnetRead), 0, bottom, object_column::EngUnit);
    QCOMPARE(steps.start, start);
    QCOMPARE(steps.step, step);
    // An Eng. Unit column is not offered packing.
    QVERIFY(!steps.packable);
    const std::optional<CellBlock> block =
        fillSeries(grid, gridSchema(GridId::BacnetRead), 0, bottom, object_column::EngUnit, steps);
    QVERIFY(block);
    setCells(grid, *block);
    // For the falling row, 9 and 6 give a step of -3, so the blanks become 3 and 0.
    for (qsizetype r = 0; r < expected.size(); ++r)
        QCOMPARE(grid.rows[std::size_t(r)][object_column::EngUnit], expected[r]);

    // What the user typed instead wins, and nothing outside the table is filled.
    const std::optional<CellBlock> typed = fillSeries(grid, gridSchema(GridId::BacnetRead), 0, 1,
                                                      object_column::EngUnit, SeriesSteps{.start = 100, .step = 10});
    // Rows 0 to 1 with start 100 and step 10 give 100 and 110, whatever the cells already hold.
    QVERIFY(typed);
    QCOMPARE(typed->rows, (QList<QStringList>{{"100"}, {"110"}}));
    // A bottom equal to rowCount is one past the last row, so fillSeries returns no block instead
    // of clipping.
    QVERIFY(!fillSeries(grid, gridSchema(GridId::BacnetRead), 0, grid.rowCount(), object_column::EngUnit, steps));
}

void TestFillSeries::positionsPackRequests()
{
    // 10 registers (20 bytes), 12 coils from bit 5 (3 bytes), 1 register.
    CellTable grid = blankRequestTables().read();
    fill(grid, {readRequest({"Position=100", "NPoint=10"}),
                readRequest({"Type=Coil Status", "NPoint=12", "Bit=5", "Position=0"}),
                readRequest({"NPoint=1", "Position=0"}), readRequest({"Position=0"})});
    // This is the index of the Position column in the ModbusRead request schema.
    const int position = requestColumns(GridId::ModbusRead).position;
    SeriesSteps steps = seriesDefaults(grid, gridSchema(GridId::ModbusRead), 0, 3, position);
    // For Position, packing is both offered and switched on by default, and the start is the first
    // row's position.
    QVERIFY(steps.packable && steps.pack);
    QCOMPARE(steps.start, 100);
    std::optional<CellBlock> block = fillSeries(grid, gridSchema(GridId::ModbusRead), 0, 3, position, steps);
    QVERIFY(block);
    // Each packed position is the previous one plus that request's byte size: 100 + 20 = 120, 120
    // + 3 = 123 and 123 + 2 = 125. The last request's size plays no part.
    QCOMPARE(block->rows, (QList<QStringList>{{"100"}, {"120"}, {"123"}, {"125"}}));

    // Without packing, the plain step.
    steps.pack = false;
    steps.step = 4;
    block = fillSeries(grid, gridSchema(GridId::ModbusRead), 0, 3, position, steps);
    // With packing off the sizes are ignored, so a step of 4 gives 100, 104, 108 and 112.
    QCOMPARE(block->rows, (QList<QStringList>{{"100"}, {"104"}, {"108"}, {"112"}}));
}

QTEST_GUILESS_MAIN(TestFillSeries)
#include "tst_fill_series.moc"
