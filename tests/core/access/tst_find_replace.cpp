/*
 * Checks replace-all and find-next over a fixed 4 x 3 grid of text cells. Each replaceAll case
 * names the search text, the whole-cell and match-case flags, the rectangles searched, the
 * replacement, and the cells and new texts expected. The test applies the returned block with
 * setCells, then applies what setCells handed back, so it checks both the edit and its undo.
 * findWrapsBothWays walks findCell forward and backward from given cells, covering wrap-around and
 * the empty search text.
 */
#include "core/access/find_replace.h"

#include <QtTest>

// Registering CellRect and CellPosition lets QLists of them serve as QTest data columns.
Q_DECLARE_METATYPE(CellRect)
Q_DECLARE_METATYPE(CellPosition)

// A 4 x 3 grid:            col 0          col 1        col 2
//                  row 0   192.168.1.10   AHU1_Temp    x
//                  row 1   192.168.1.10   ahu1_temp    192.168.1.10
//                  row 2   192.168.1.100  AHU2_Temp
//                  row 3                  AHU1
namespace {

CellTable grid()
{
    // blank(4, 3) gives four rows of three cells, and each row is then replaced whole, so every
    // row keeps exactly three texts, empty strings included.
    CellTable table = CellTable::blank(4, 3);
    table.rows[0] = QStringList{"192.168.1.10", "AHU1_Temp", "x"};
    table.rows[1] = QStringList{"192.168.1.10", "ahu1_temp", "192.168.1.10"};
    table.rows[2] = QStringList{"192.168.1.100", "AHU2_Temp", ""};
    table.rows[3] = QStringList{"", "AHU1", ""};
    return table;
}

// A rectangle reads as first row, first column, last row, last column, inclusive; {0, 1, 0, 1}
// below picks only AHU1_Temp. This one spans rows 0 to 3 and columns 0 to 2, all 12 cells.
const QList<CellRect> Whole{CellRect{0, 0, 3, 2}};

} // namespace

class TestFindReplace : public QObject {
    Q_OBJECT

private slots:
    void replaceAll_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("wholeCell");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QList<CellRect>>("scope");
        QTest::addColumn<QString>("replacement");
        // The expected cells are listed in the order replaceAll reports them: row by row, left to
        // right.
        QTest::addColumn<QList<CellPosition>>("changed");
        QTest::addColumn<QStringList>("texts");  // the changed cells' new texts, in order

        QTest::newRow("whole cell leaves a longer address alone")
            << "192.168.1.10" << true << false << Whole << "10.0.0.5"
            << QList<CellPosition>{{0, 0}, {1, 0}, {1, 2}} << QStringList{"10.0.0.5", "10.0.0.5", "10.0.0.5"};
        QTest::newRow("within the cell, one column")
            << "192.168.1." << false << false << QList<CellRect>{CellRect{0, 0, 3, 0}} << "10.1.1."
            << QList<CellPosition>{{0, 0}, {1, 0}, {2, 0}} << QStringList{"10.1.1.10", "10.1.1.10", "10.1.1.100"};
        // Without match case, AHU1_ also matches ahu1_temp. The replacement is inserted as given,
        // so the rest of that cell keeps its lower case: AHU01_temp.
        QTest::newRow("a prefix, any case") << "AHU1_" << false << false << Whole << "AHU01_"
                                            << QList<CellPosition>{{0, 1}, {1, 1}}
                                            << QStringList{"AHU01_Temp", "AHU01_temp"};
        // With match case, only the upper-case cell in row 0 changes.
        QTest::newRow("match case") << "AHU1_" << false << true << Whole << "AHU01_"
                                    << QList<CellPosition>{{0, 1}} << QStringList{"AHU01_Temp"};
        // Two one-cell rectangles: the 1 in AHU1_Temp and in AHU1 becomes 9, while the other cells
        // holding a 1 lie outside both rectangles.
        QTest::newRow("selection of two rectangles")
            << "1" << false << false << QList<CellRect>{CellRect{0, 1, 0, 1}, CellRect{3, 1, 3, 1}} << "9"
            << QList<CellPosition>{{0, 1}, {3, 1}} << QStringList{"AHU9_Temp", "AHU9"};
        // No match gives an empty cell list and a count of 0.
        QTest::newRow("nothing found") << "zzz" << false << false << Whole << "y" << QList<CellPosition>{}
                                       << QStringList{};
        // Whole-cell matching ignores case here, so x matches and becomes X.
        QTest::newRow("the same text again changes nothing")
            << "x" << true << false << Whole << "X" << QList<CellPosition>{{0, 2}} << QStringList{"X"};
    }
    void replaceAll()
    {
        QFETCH(QString, find);
        QFETCH(bool, wholeCell);
        QFETCH(bool, matchCase);
        QFETCH(QList<CellRect>, scope);
        QFETCH(QString, replacement);
        QFETCH(QList<CellPosition>, changed);
        QFETCH(QStringList, texts);

        CellTable table = grid();
        const CellTable before = table;
        // replaceAll returns the changed positions, a count and a block of new texts; the block is
        // applied separately below.
        const Replacement result = ::replaceAll(table, scope, FindOptions{find, wholeCell, matchCase}, replacement);
        QCOMPARE(result.cells, changed);
        // The count must equal the number of changed cells; in every case here, each changed cell
        // holds exactly one match.
        QCOMPARE(qsizetype(result.count), changed.size());
        // The block changes exactly those cells, and setting it back undoes it.
        const CellBlock former = setCells(table, result.block);
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columns; ++c) {
                // changed and texts are parallel lists. A cell found at index i must now hold
                // texts[i], and a cell not found (i < 0) must keep its text from before.
                const qsizetype i = changed.indexOf(CellPosition{r, c});
                QCOMPARE(table.rows[std::size_t(r)][c], i < 0 ? before.rows[std::size_t(r)][c] : texts[i]);
            }
        }
        setCells(table, former);
        // former holds the texts present after replaceAll, so equality with before also shows that
        // replaceAll itself left the table as it was.
        QVERIFY(table == before);
    }

    void findWrapsBothWays()
    {
        const CellTable table = grid();
        const FindOptions options{"192.168.1.10", true, false};
        // Search runs row by row, left to right, starting after the given cell: from (0, 0) it
        // passes (0, 1) and (0, 2) and stops at (1, 0).
        QCOMPARE(findCell(table, Whole, options, {0, 0}, false), (CellPosition{1, 0}));
        QCOMPARE(findCell(table, Whole, options, {1, 0}, false), (CellPosition{1, 2}));
        QCOMPARE(findCell(table, Whole, options, {1, 2}, false), (CellPosition{0, 0}));  // wraps
        QCOMPARE(findCell(table, Whole, options, {0, 0}, true), (CellPosition{1, 2}));   // wraps back
        // The only match is found again from itself.
        QCOMPARE(findCell(table, Whole, FindOptions{"x", true, false}, {0, 2}, false), (CellPosition{0, 2}));
        // A text found nowhere gives an empty result, which tests false.
        QVERIFY(!findCell(table, Whole, FindOptions{"nothing", false, false}, {0, 0}, false));
        // An empty search text finds nothing within cells, but whole empty cells.
        QVERIFY(!findCell(table, Whole, FindOptions{"", false, false}, {0, 0}, false));
        // Row by row from (0, 0), the first empty cell is (2, 2): (0, 2) holds x, and rows 1 and 2
        // are filled up to that cell.
        QCOMPARE(findCell(table, Whole, FindOptions{"", true, false}, {0, 0}, false), (CellPosition{2, 2}));
    }
};

QTEST_GUILESS_MAIN(TestFindReplace)
#include "tst_find_replace.moc"
