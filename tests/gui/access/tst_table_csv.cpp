/*
 * Tests CSV export and import on the Set Modbus Access grids, plus the Fill Series shortcut. The
 * Fixture writes a request file with three read and two write rows and opens the form on it. Its
 * writeCsv helper writes a file the same way export does. Its import helper selects a grid, queues
 * the file name for the open dialog and installs a runner that presses the preview's Replace,
 * Append or Cancel button. Each test then checks the grids, the undo stack's count, and the errors
 * and questions the scripted dialogs recorded.
 */
#include "../../core/access/access_test_rows.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/import_preview_dialog.h"
#include "gui/access/tf_set_access_tcp.h"

#include "core/access/csv_table.h"
#include "form_fixture.h"
#include "test_support.h"

#include <QPushButton>
#include <QTest>
#include <QUndoStack>

using namespace accesstest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Editor grid indices: the read grid is 0 and the write grid is 1.
constexpr int Read = 0, Write = 1;

// Set Modbus Access open on a file with three read and two write requests.
struct Fixture : FormFixture<TFSetAccessTCP> {
    AccessTables onFile = blankRequestTables();

    Fixture()
    {
        state.settings.nameProject = QStringLiteral("Plant");
        fill(onFile.read(), {readRequest({"Mnemonic=a"}), readRequest({"Mnemonic=b"}), readRequest({"Mnemonic=c"})});
        fill(onFile.write(), {writeRequest({"Mnemonic=w1"}), writeRequest({"Mnemonic=w2"})});
        writeFile(state.fileModbusAccess, serializeAccessTables(onFile));
        create();
        form->FormShow();
    }

    AccessTablesEditor *editor() const { return form->editor(); }
    // Grid g of the form's current tables, not of the file.
    const CellTable &grid(int g) const { return form->tables().grids[std::size_t(g)]; }
    void click(const char *button) const { form->findChild<QPushButton *>(button)->click(); }
    QString csvPath() const { return dir.filePath(QStringLiteral("points.csv")); }

    // A spreadsheet file of the grid holding these rows, as an export writes it.
    void writeCsv(int g, const QList<QStringList> &rows) const
    {
        AccessTables tables = blankRequestTables();
        fill(tables.grids[std::size_t(g)], rows);
        // The exported table holds only these rows, under the catalogue's titles, so an import
        // reads back exactly them.
        writeFile(csvPath(), exportGridCsv(tables, g, gridTitles(tables.schema(g), catalogue)));
    }
    // Import of the file into a grid, its preview answered: Yes replaces, No appends.
    void import(int g, Dialogs::Answer answer)
    {
        editor()->setCurrentIndex(g);
        dialogs.openNames = {csvPath()};
        // The counter is reset so a test counts only this import's preview.
        previews = 0;
        // Yes presses Replace, No presses Append, and any other answer presses Cancel.
        form->setImportPreviewRunner([this, answer](ImportPreviewDialog &preview) {
            ++previews;
            const char *button = answer == Dialogs::Answer::Yes  ? "Btn_Replace"
                                 : answer == Dialogs::Answer::No ? "Btn_Append"
                                                                 : "Btn_Cancel";
            preview.findChild<QPushButton *>(button)->click();
        });
        click("Btn_Import");
    }
    int previews = 0;
};

} // namespace

class TestTableCsv : public QObject {
    Q_OBJECT

private slots:
    void exportWritesTheActiveGrid_data()
    {
        QTest::addColumn<int>("grid");
        QTest::newRow("Modbus Read") << Read;
        QTest::newRow("Modbus Write") << Write;
    }
    void exportWritesTheActiveGrid()
    {
        QFETCH(int, grid);
        Fixture f;
        f.editor()->setCurrentIndex(grid);
        f.dialogs.saveNames = {f.csvPath()};
        f.click("Btn_Export");
        QVERIFY(f.dialogs.errors.isEmpty());
        // The exported bytes must equal an export of the on-file tables for the same grid, so only
        // the active grid is written.
        QCOMPARE(readFile(f.csvPath()),
                 exportGridCsv(f.onFile, grid, gridTitles(f.onFile.schema(grid), f.catalogue)));
    }

    void exportOverAFileAsksFirst()
    {
        Fixture f;
        writeFile(f.csvPath(), "mine");
        f.dialogs.saveNames = {f.csvPath()};
        f.click("Btn_Export");  // the overwrite question answered No
        QCOMPARE(f.dialogs.questions.size(), 1);
        QCOMPARE(readFile(f.csvPath()), QByteArray("mine"));
    }

    void exportRefusesTheProjectsOwnFiles()
    {
        Fixture f;
        const QByteArray before = readFile(f.state.fileModbusAccess);
        // Exporting over the project's own request file is refused with one error, before any
        // overwrite question, and the file keeps its bytes.
        f.dialogs.saveNames = {f.state.fileModbusAccess};
        f.click("Btn_Export");
        QCOMPARE(f.dialogs.questions.size(), 0);
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors.front().contains("is the project's own ModbusTCPM_SetAccess.xml"),
                 qPrintable(f.dialogs.errors.front()));
        QCOMPARE(readFile(f.state.fileModbusAccess), before);
    }

    void importIsOneUndoStep_data()
    {
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<QStringList>("mnemonics");  // of the read grid's first rows after the import
        // Replace leaves x, y and then an empty row; Append leaves a, b and c first, then x, y and
        // an empty row.
        QTest::newRow("Yes replaces") << Dialogs::Answer::Yes << QStringList{"x", "y", ""};
        QTest::newRow("No appends") << Dialogs::Answer::No << QStringList{"a", "b", "c", "x", "y", ""};
    }
    void importIsOneUndoStep()
    {
        QFETCH(Dialogs::Answer, answer);
        QFETCH(QStringList, mnemonics);
        Fixture f;
        f.writeCsv(Read, {readRequest({"Mnemonic=x"}), readRequest({"Mnemonic=y"})});
        f.import(Read, answer);
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
        const int mnemonic = requestColumns(GridId::ModbusRead).mnemonic;
        for (int r = 0; r < mnemonics.size(); ++r)
            QCOMPARE(f.grid(Read).rows[std::size_t(r)][mnemonic], mnemonics[r]);
        // The import touches only the read grid and adds a single undo step, whichever mode was
        // chosen.
        QCOMPARE(f.grid(Write), f.onFile.write());
        QCOMPARE(f.editor()->undoStack()->count(), 1);

        // The undo shortcut works in the shown window, from the grid.
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        f.editor()->view(Read)->setFocus();
        QTest::keyClick(f.editor()->view(Read), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.grid(Read), f.onFile.read());
        QVERIFY(f.editor()->failures().isEmpty());
    }

    void importWithProblemsChangesNothing_data()
    {
        QTest::addColumn<int>("badRows");
        QTest::addColumn<QStringList>("expectedLines");  // the box's lines after its first, a prefix each
        QTest::newRow("one bad cell") << 1 << QStringList{"line 2, column 2: "};
        // All of them: the box shows what the screen holds and keeps the rest in its details.
        QStringList thirtyFive;
        for (int line = 2; line < 37; ++line)
            thirtyFive.append(QStringLiteral("line %1, column 2: ").arg(line));
        QTest::newRow("thirty-five") << 35 << thirtyFive;
    }
    void importWithProblemsChangesNothing()
    {
        QFETCH(int, badRows);
        QFETCH(QStringList, expectedLines);
        Fixture f;
        // Each row has "abc" in Port, which the import reports as column 2.
        f.writeCsv(Read, QList<QStringList>(badRows, readRequest({"Port=abc"})));
        f.import(Read, Dialogs::Answer::Yes);
        QCOMPARE(f.dialogs.errors.size(), 1);
        const QStringList lines = f.dialogs.errors.front().split(u'\n');
        // The box's first line introduces the problems, followed by one line per problem.
        QCOMPARE(lines.size(), expectedLines.size() + 1);
        for (int i = 0; i < expectedLines.size(); ++i)
            QVERIFY2(lines[i + 1].startsWith(expectedLines[i]), qPrintable(lines[i + 1]));
        // A failed import must leave the grid as on file and push no undo step.
        QCOMPARE(f.grid(Read), f.onFile.read());
        QCOMPARE(f.editor()->undoStack()->count(), 0);
    }

    void cancelImportsNothing()
    {
        Fixture f;
        f.writeCsv(Read, {readRequest({"Mnemonic=x"})});
        f.import(Read, Dialogs::Answer::Cancel);
        // The preview was shown once, and cancelling it leaves no error, no change and no undo
        // step.
        QCOMPARE(f.previews, 1);
        QVERIFY(f.dialogs.errors.isEmpty());
        QCOMPARE(f.grid(Read), f.onFile.read());
        QCOMPARE(f.editor()->undoStack()->count(), 0);
    }

    void fillSeriesPacksPositions()
    {
        Fixture f;
        // 10 registers (20 bytes), 12 coils from bit 5 (3 bytes), 1 register.
        AccessTables tables = blankRequestTables();
        fill(tables.read(), {readRequest({"Position=100", "NPoint=10"}),
                             readRequest({"Type=Coil Status", "NPoint=12", "Bit=5", "Position=0"}),
                             readRequest({"NPoint=1", "Position=0"}), readRequest({"Position=0"})});
        f.editor()->setTables(tables);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        const int position = requestColumns(GridId::ModbusRead).position;
        AccessTableView *view = f.editor()->view(Read);
        // The range spans rows 0 to 3 of the position column; modelColumn maps the table's column
        // to the model's.
        view->showRange(view->model()->index(0, AccessTableModel::modelColumn(position)),
                        view->model()->index(3, AccessTableModel::modelColumn(position)));
        QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QStringList positions;
        for (int r = 0; r < 4; ++r)
            positions.append(f.grid(Read).rows[std::size_t(r)][position]);
        QCOMPARE(positions, (QStringList{"100", "120", "123", "125"}));
        // The whole fill is one undo step.
        QCOMPARE(f.editor()->undoStack()->count(), 1);

        // A series the user cancels fills nothing.
        f.editor()->undoStack()->undo();
        f.dialogs.valueAnswers = {std::nullopt};
        view->showRange(view->model()->index(4, AccessTableModel::modelColumn(position)),
                        view->model()->index(6, AccessTableModel::modelColumn(position)));
        QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.grid(Read), tables.read());
        QCOMPARE(f.editor()->undoStack()->count(), 1);
    }
};

QTEST_MAIN(TestTableCsv)
#include "tst_table_csv.moc"
