/*
 * Tests the difference reports between configurations: rows of access tables matched across an
 * edit so that an inserted, removed or moved row is reported once, settings compared by their
 * ParGen.xml names, two builds compared field by field in each bank file, and two project folders
 * compared from disk. Table cases build a 20-row grid, apply small edits described by strings, and
 * compare the English lines of diffTables. Build cases write two projects that differ in one
 * Position, build both, and diff their bin folders or one bank file.
 */
#include "../access/access_test_rows.h"
#include "image_test_helpers.h"
#include "project_generator.h"

#include "core/image/bank_diff.h"
#include "core/image/bank_images.h"
#include "core/image/compare.h"
#include "core/image/project_diff.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace accesstest;

namespace {

// One English line per difference, in the order reported.
QStringList lines(const Differences &differences)
{
    QStringList texts;
    for (const Difference &d : differences)
        texts << d.text().englishText();
    return texts;
}

// 20 rows of a grid, each its own (Address and Mnemonic count up).
AccessTables twentyRows(bool objects, bool withMnemonics)
{
    AccessTables tables = objects ? blankObjectTables(false) : blankRequestTables();
    // Every row differs from the others in Eng_Unit or Address, so rows can be matched even when
    // no Mnemonic is set.
    for (int r = 0; r < 20; ++r) {
        const QString name = withMnemonics ? QStringLiteral("row%1").arg(r + 1) : QString();
        tables.read().rows[std::size_t(r)] = objects ? readObject({"Eng_Unit=" + QString::number(r), "Mnemonic=" + name})
                                                     : readRequest({"Address=" + QString::number(r), "Mnemonic=" + name});
    }
    return tables;
}

QString binOf(const QString &project)
{
    return QDir(project).filePath("bin");
}

} // namespace

class TestBankDiff : public QObject {
    Q_OBJECT

private slots:
    void rowChanges_data();
    void rowChanges();
    void settingsByName();
    void oneFieldBetweenBuilds_data();
    void oneFieldBetweenBuilds();
    void projectsOnDisk();
};

void TestBankDiff::rowChanges_data()
{
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("withMnemonics");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    // The row, in the edited grid, that the first difference points at.
    QTest::addColumn<int>("jumpRow");

    for (bool names : {true, false}) {
        const QString kind = names ? " (named rows)" : " (unnamed rows)";
        // Each edit runs with and without Mnemonics, so matching must not depend on names.
        QTest::newRow(qPrintable("request inserted at 12" + kind)) << false << names << "insert 12" << QStringList{"Modbus Read row 12 added"} << 12;
        QTest::newRow(qPrintable("object inserted at 1" + kind)) << true << names << "insert 1" << QStringList{"BACnet in Read row 1 added"} << 1;
        QTest::newRow(qPrintable("request removed at 5" + kind)) << false << names << "delete 5" << QStringList{"Modbus Read row 5 removed"} << 5;
        QTest::newRow(qPrintable("row appended" + kind)) << false << names << "insert 21" << QStringList{"Modbus Read row 21 added"} << 21;
        QTest::newRow(qPrintable("one cell" + kind)) << false << names << "position 7"
                                                      << QStringList{"Modbus Read row 7, Position: \"0\" → \"44\""} << 7;
        // After inserting at 3, the old row 9 sits at row 10, so the changed cell is reported with
        // both numbers.
        QTest::newRow(qPrintable("inserted and changed below" + kind))
            << false << names << "insert 3, position 10"
            << QStringList{"Modbus Read row 3 added", "Modbus Read row 10 (row 9 before), Position: \"0\" → \"44\""} << 3;
    }
    // Erasing row 3 and inserting it at index 9 puts it at row 10; the rows in between only shift
    // and are not reported.
    QTest::newRow("moved") << false << true << "move 3 to 10" << QStringList{"Modbus Read row 3 moved to row 10"} << 10;
    // Editing the moved row turns the report into one change on row 10 that names its old row 3.
    QTest::newRow("moved and changed") << false << true << "move 3 to 10, position 10"
                                       << QStringList{"Modbus Read row 10 (row 3 before), Position: \"0\" → \"44\""} << 10;
}

// One row inserted is that row, not every row below it.
void TestBankDiff::rowChanges()
{
    QFETCH(bool, objects);
    QFETCH(bool, withMnemonics);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QFETCH(int, jumpRow);

    const AccessTables before = twentyRows(objects, withMnemonics);
    AccessTables after = before;
    CellTable &grid = after.read();
    const int position = gridSchema(objects ? GridId::BacnetRead : GridId::ModbusRead).columnOf("Position");
    // An edit is steps joined by ", "; each step is a verb and a 1-based row, and "move" takes its
    // target as the fourth word.
    for (const QString &step : edit.split(", ")) {
        const QStringList words = step.split(' ');
        const int row = words[1].toInt();
        if (words[0] == "insert") {
            Grid_Insert_Row(GridRow{row}, grid);
            // The new row has Eng_Unit or Address 900 and Mnemonic "new", unlike every existing
            // row.
            grid.rows[std::size_t(row - 1)] = objects ? readObject({"Eng_Unit=900", "Mnemonic=new"}) : readRequest({"Address=900", "Mnemonic=new"});
        } else if (words[0] == "delete") {
            grid.rows.erase(grid.rows.begin() + row - 1);
            // A row appended at the end keeps the grid's row count the same after the erase.
            grid.rows.push_back(QStringList(grid.columns));
        } else if (words[0] == "position") {
            grid.rows[std::size_t(row - 1)][position] = "44";
        } else if (words[0] == "move") {
            const QStringList moved = grid.rows[std::size_t(row - 1)];
            grid.rows.erase(grid.rows.begin() + row - 1);
            // The target counts rows after the erase; for "move 3 to 10" the row lands at index 9,
            // row 10.
            grid.rows.insert(grid.rows.begin() + words[3].toInt() - 1, moved);
        }
    }

    const Differences differences = diffTables(before, after);
    QCOMPARE(lines(differences), expected);
    // The first difference must carry a row reference naming the grid and the row to jump to.
    QVERIFY(differences.front().row.has_value());
    QCOMPARE(differences.front().row->row.value, jumpRow);
    QCOMPARE(differences.front().row->grid, objects ? GridId::BacnetRead : GridId::ModbusRead);
}

void TestBankDiff::settingsByName()
{
    ParGen before;
    ParGen after = before;
    // Only the fourth IP part changes; the default is "5", as the expected text shows.
    after.ip[3] = "7";
    after.bacnetType = Bacnet_Type_Mstp;  // the description limit moves to its MS/TP place: not a change
    QCOMPARE(lines(diffSettings(before, after)),
             QStringList({"ParGen.xml, BACnet_IP4: \"5\" → \"7\"", "ParGen.xml, BACnet_Type: \"0\" → \"1\""}));
    // Identical settings give no difference.
    QVERIFY(diffSettings(before, before).empty());
}

void TestBankDiff::oneFieldBetweenBuilds_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("object Position") << "objects"
                                     << QStringList{"bank1.bin, object slot 0, Position: 0 → 12", "bank2_K64.bin, object slot 0, Position: 0 → 12",
                                                    "bank2_ESP32.bin, object slot 0, Position: 0 → 12"};
    QTest::newRow("request Position") << "requests"
                                      << QStringList{"bank1.bin, request slot 1, Position: 0 → 12",
                                                     "bank2_K64.bin, request slot 1, Position: 0 → 12",
                                                     "bank2_ESP32.bin, request slot 1, Position: 0 → 12"};
}

// Two builds one Position apart: that field in each file that holds it, nothing else.
void TestBankDiff::oneFieldBetweenBuilds()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    // Builds a project whose objects and requests differ between calls only in one Position,
    // picked by the table column.
    const auto project = [&](const QString &name, const QString &position) {
        AccessTables objects = blankObjectTables(false);
        // Object row 1 carries the Position under test; row 2, at Position 20 and named T2, stays
        // fixed.
        fill(objects.read(), {readObject({"Position=" + (table == "objects" ? position : "0")}), readObject({"Position=20", "Mnemonic=T2"})});
        AccessTables requests = blankRequestTables();
        // Request row 2 carries the Position under test, so the change lands in request slot 1.
        fill(requests.read(), {readRequest({"Position=40"}), readRequest({"Position=" + (table == "requests" ? position : "0")})});
        const QString path = dir.filePath(name);
        // The same empty ParGen bytes go to both projects, so their settings cannot differ.
        imagetest::writeProject(path, QByteArray(), serializeAccessTables(objects), serializeAccessTables(requests));
        QVERIFY(buildProject(path).ok());
    };
    project("a", "0");
    project("b", "12");

    // Comparing bin folders reads every bank file, so the one field is reported once for each of
    // the three files holding that table.
    const Result<Differences> sets = differencesBetween(ComparedKind::BinFolder, binOf(dir.filePath("a")), binOf(dir.filePath("b")));
    QVERIFY(sets.ok());
    QCOMPARE(lines(*sets), expected);

    // Comparing the two bank1.bin files alone reports only bank1.bin's line, the first expected
    // one.
    const Result<Differences> one = differencesBetween(ComparedKind::BankFile, QDir(binOf(dir.filePath("a"))).filePath("bank1.bin"),
                                                       QDir(binOf(dir.filePath("b"))).filePath("bank1.bin"));
    QCOMPARE(lines(*one), expected.mid(0, 1));
}

// Two configuration folders: what kind each is, and their differences read from the files.
void TestBankDiff::projectsOnDisk()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    testsupport::GeneratedProject project = testsupport::generateProject(3);
    testsupport::writeGeneratedProject(a, project);
    // Inserts a write row at 2 and fills it, so b differs from a in that one row.
    Grid_Insert_Row(GridRow{2}, project.objects.write());
    project.objects.write().rows[1] = writeObject({"Mnemonic=added"});
    testsupport::writeGeneratedProject(b, project);
    // Only a is built, so it has the bin folder and bank file that comparedKind is asked about; b
    // has no bin.
    QVERIFY(buildProject(a).ok());

    QCOMPARE(comparedKind(a), std::optional(ComparedKind::ProjectFolder));
    QCOMPARE(comparedKind(binOf(a)), std::optional(ComparedKind::BinFolder));
    QCOMPARE(comparedKind(QDir(binOf(a)).filePath("bank1.bin")), std::optional(ComparedKind::BankFile));
    // A path that does not exist has no kind.
    QCOMPARE(comparedKind(dir.filePath("nothing")), std::nullopt);

    const Result<Differences> differences = differencesBetween(ComparedKind::ProjectFolder, a, b);
    QVERIFY(differences.ok());
    QCOMPARE(lines(*differences), QStringList{"BACnet in Write row 2 added"});
    // A folder compared with itself gives no difference.
    QVERIFY(differencesBetween(ComparedKind::ProjectFolder, a, a)->empty());
}

QTEST_GUILESS_MAIN(TestBankDiff)
#include "tst_bank_diff.moc"
