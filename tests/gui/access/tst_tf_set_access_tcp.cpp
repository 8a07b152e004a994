/*
 * Drives the Modbus TCP master set-access dialog through its widgets and checks the tables, the
 * request count, the undo stack and the saved XML file. The Fixture gets the app state, the
 * catalogue, the recording dialogs and the form from FormFixture; the tests reach them as state,
 * catalogue, dialogs and form. Most tests write a tables file first, then call open(), which
 * reloads it through FormShow before the window shows. Edits come through model editCells, typed
 * keys, the clipboard and buttons; results are read from form->tables(). Questions with no queued
 * answer count as No, as the tests' own comments show.
 */
#include "gui/access/tf_set_access_tcp.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"

#include "core/access/access_tables.h"
#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"
#include "form_fixture.h"
#include "recording_dialogs.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

constexpr int Read = 0, Write = 1;

// Sixteen data cells, with the Mnemonic at index 15; the read model adds a row-number column, for
// 17.
const QStringList validReadRow{"192.168.1.10", "502", "1", "Holding Register", "0", "2", "1000", "3",
                               "0", "", "N", "Little", "1", "N", "N", "Temperature"};
// Eighteen data cells, with the Mnemonic at index 17; the write model has 19 columns.
const QStringList validWriteRow{"192.168.1.11", "502", "2", "Holding Register", "10", "8", "0", "Y", "3",
                                "4", "0", "N", "Little", "1", "N", "N", "N", "Valves"};

AccessTables requestTables(int readRows, int writeRows)
{
    // Fills rows 0..readRows-1 and 0..writeRows-1 of blank tables; each count must stay within the
    // grid's rows.
    AccessTables tables = blankRequestTables();
    for (int r = 0; r < readRows; ++r) {
        tables.read().rows[std::size_t(r)] = validReadRow;
        // Each row gets its own name, so that the rows can be told apart after inserting or
        // deleting rows.
        tables.read().rows[std::size_t(r)][15] = QStringLiteral("read %1").arg(r + 1);
    }
    for (int r = 0; r < writeRows; ++r) {
        tables.write().rows[std::size_t(r)] = validWriteRow;
        tables.write().rows[std::size_t(r)][17] = QStringLiteral("write %1").arg(r + 1);
    }
    return tables;
}

// One project folder and the dialog, as the program keeps it for the run.
struct Fixture : FormFixture<TFSetAccessTCP> {
    Fixture() { create(); }

    bool open()
    {
        form->FormShow();
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }
    void writeTables(const AccessTables &tables) const
    {
        // The Modbus tables go to fileModbusAccess, a different path from the BACnet dialog's
        // file.
        writeFile(state.fileModbusAccess, serializeAccessTables(tables));
    }
    QByteArray file() const { return readFile(state.fileModbusAccess); }

    AccessTablesEditor *editor() const { return form->editor(); }
    AccessTableView *grid(int g) const
    {
        // The grids are looked up by object name, so these names are also checked by every test
        // that uses grid.
        return form->findChild<AccessTableView *>(g == Read ? "ACG_Modbus_Read" : "ACG_Modbus_Write");
    }
    AccessTableModel *model(int g) const { return editor()->model(g); }
    // Adds 1 to skip the row-number column, model column 0.
    QModelIndex index(int g, int row, int dataColumn) const { return model(g)->index(row, dataColumn + 1); }
    const QString &cell(int g, int row, int dataColumn) const
    {
        // Reads the data cell without the +1, as OK would save it.
        return form->tables().grids[std::size_t(g)].rows[std::size_t(row)][dataColumn];
    }
    void click(const char *button) const { form->findChild<QPushButton *>(button)->click(); }

    // Puts the cursor on a cell of a grid, with the grid's tab in front.
    AccessTableView *goTo(int g, int row, int dataColumn) const
    {
        editor()->setCurrentIndex(g);
        AccessTableView *view = grid(g);
        view->showCell(row, dataColumn);
        return view;
    }
};

void typeKeys(const QString &keys)
{
    // One key per character via toLatin1; the first key opens the cell editor where the focus is.
    for (const QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// The rows of a test that runs with an option of the options dialog off and on.
void optionOffAndOn()
{
    // Shared by the _data functions of the two tests that run with a settings flag off and on.
    QTest::addColumn<bool>("option");
    QTest::newRow("option off") << false;
    QTest::newRow("option on") << true;
}

void pressEnter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Without this, the cell would still hold its old value when the test reads it.
    QCoreApplication::processEvents();  // the editor commits on a queued call
}

} // namespace

class TestTFSetAccessTCP : public QObject {
    Q_OBJECT

private slots:
    void opensAtItsSizeWithItsTexts()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.form->size(), QSize(1240, 337));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Set Access"));
        QCOMPARE(f.form->findChild<QLabel *>("L_SW_Code")->text(), QStringLiteral("QX301"));
        QCOMPARE(f.form->findChild<QLabel *>("L_SW_Desc")->text(), QStringLiteral("Set Access Modbus TCP Master"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_InsRow")->text(), QStringLiteral("Insert Row"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_DelRow")->text(), QStringLiteral("Delete Row"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_Import")->text(), QStringLiteral("Import…"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_Export")->text(), QStringLiteral("Export…"));
        QTabWidget *tabs = f.form->findChild<QTabWidget *>("PC_Modbus_Access");
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TS_Modbus_Read"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Modbus Write"));
        // Each grid has 2000 rows, while the count label's limit is 1024 requests.
        QCOMPARE(f.model(Read)->rowCount(), 2000);
        QCOMPARE(f.model(Read)->columnCount(), 17);
        QCOMPARE(f.model(Write)->columnCount(), 19);
        QCOMPARE(f.model(Read)->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Slave IP Address");
        QCOMPARE(f.model(Write)->headerData(18, Qt::Horizontal, Qt::DisplayRole).toString(), "Mnemonic");
        // Column 0 shows 1-based row numbers: row index 1999 shows 2000.
        QCOMPARE(f.model(Write)->index(1999, 0).data().toInt(), 2000);
        QVERIFY(f.form->findChild<QLabel *>("L_Requests_Used")->text().endsWith("0 / 1024"));

        // The grid grows with the window, and the size stays for the next opening.
        const int gridWidth = f.grid(Read)->width();
        // 160 pixels wider than the 1240 it opened with.
        f.form->resize(1400, 500);
        f.click("Btn_Cancel");
        QVERIFY(f.open());
        QCOMPARE(f.form->size(), QSize(1400, 500));
        // All 160 extra pixels go to the grid, and Cancel keeps the new size for the next opening.
        QCOMPARE(f.grid(Read)->width(), gridWidth + 160);
    }

    void languageSwitchRetexts()
    {
        Fixture f;
        // New catalogue texts reach a grid header and a tab label through Set_Lang, without
        // reopening the dialog.
        f.catalogue.set(489, QStringLiteral("Tipo"));
        f.catalogue.set(484, QStringLiteral("Scrittura Modbus"));
        f.form->Set_Lang();
        QCOMPARE(f.model(Read)->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Tipo");
        QCOMPARE(f.form->findChild<QTabWidget *>("PC_Modbus_Access")->tabText(1), QStringLiteral("Scrittura Modbus"));
    }

    void keyboardEditing_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text replaces the cell") << Read << 0 << "10.0.0.1" << "10.0.0.1";
        QTest::newRow("position by its number") << Read << 8 << "143" << "143";
        // The position editor takes the number key by key; here the test expects the last key to
        // be dropped, leaving 143.
        QTest::newRow("no position beyond the list") << Write << 9 << "1439" << "143";
        QTest::newRow("start bit") << Write << 10 << "7" << "7";
        QTest::newRow("type completes") << Read << 3 << "h" << "Holding Register";
        QTest::newRow("type in any case") << Read << 3 << "INPUT R" << "Input Register";
        // An empty expectation means the cell keeps "old", since "i" matches no type the write
        // grid offers.
        QTest::newRow("write grid has no input types") << Write << 3 << "i" << "";
        QTest::newRow("endian") << Write << 12 << "b" << "Big";
    }
    void keyboardEditing()
    {
        QFETCH(int, grid);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.open());
        // Row 4 is preset to "old", so typing must replace the value rather than append to it.
        f.model(grid)->editCells(CellBlock{4, column, {{"old"}}});
        f.goTo(grid, 4, column);
        typeKeys(keys);
        pressEnter();
        QCOMPARE(f.cell(grid, 4, column), stored.isEmpty() ? QStringLiteral("old") : stored);
        // Focus back on the grid shows that Enter closed the editor.
        QCOMPARE(QApplication::focusWidget(), f.grid(grid));  // the editor closed
    }

    void checkBoxWritesYThenN_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("space") << false;
        QTest::newRow("mouse") << true;
    }
    void checkBoxWritesYThenN()
    {
        QFETCH(bool, byMouse);
        Fixture f;
        QVERIFY(f.open());
        // Read data column 10 holds a check box that stores "Y" or "N" as text.
        constexpr int floatConv = 10;
        AccessTableView *view = f.goTo(Read, 2, floatConv);
        QCOMPARE(f.cell(Read, 2, floatConv), QString());  // never touched
        const auto toggle = [&] {
            if (!byMouse) {
                QTest::keyClick(view, Qt::Key_Space);
                return;
            }
            // The box alone, in the middle of the cell.
            const QRect rect = view->visualRect(f.index(Read, 2, floatConv));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        };
        toggle();
        QCOMPARE(f.cell(Read, 2, floatConv), QStringLiteral("Y"));
        QCOMPARE(f.index(Read, 2, floatConv).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        toggle();
        QCOMPARE(f.cell(Read, 2, floatConv), QStringLiteral("N"));
        // The Y key sets "Y" directly, instead of toggling.
        QTest::keyClick(view, Qt::Key_Y);
        QCOMPARE(f.cell(Read, 2, floatConv), QStringLiteral("Y"));
    }

    void pasteOfABlock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rowsKept");
        QTest::addColumn<int>("columnsKept");
        QTest::newRow("inside") << 5 << 0 << 3 << 4;
        // The 3x4 block at row 1997, column 12 ends exactly on row 1999 and data column 15, the
        // last read column, so it is kept whole.
        QTest::newRow("to the last row and column") << 1997 << 12 << 3 << 4;
    }
    void pasteOfABlock()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, rowsKept);
        QFETCH(int, columnsKept);
        Fixture f;
        QVERIFY(f.open());
        AccessTableView *view = f.goTo(Read, row, column);
        // A spreadsheet's block: a quoted cell, an empty one and a line end after every row.
        QApplication::clipboard()->setText(QStringLiteral("a1\tb1\tc1\td1\r\na2\t\"b\"\"2\"\tc2\td2\r\na3\tb3\t\tSome Type\r\n"));
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);

        const QList<QStringList> pasted{{"a1", "b1", "c1", "d1"}, {"a2", "b\"2", "c2", "d2"}, {"a3", "b3", "", "Some Type"}};
        for (int i = 0; i < rowsKept; ++i) {
            for (int j = 0; j < columnsKept; ++j)
                QCOMPARE(f.cell(Read, row + i, column + j), pasted[i][j]);
        }
        // The row under the block stays empty, unless the block already reaches the last row.
        if (row + 3 < 2000)
            QCOMPARE(f.cell(Read, row + 3, column), QString());
        if (column == 0) {
            // A type that is no item stays as pasted, marked invalid.
            QCOMPARE(f.index(Read, row + 2, 3).data().toString(), QStringLiteral("Some Type"));
            QVERIFY(f.index(Read, row + 2, 3).data(Qt::BackgroundRole).isValid());
        }
        // After the paste, the block's cells are selected: 3 rows by 4 columns gives 12 indexes.
        QCOMPARE(view->selectionModel()->selectedIndexes().size(), rowsKept * columnsKept);
        QCOMPARE(f.editor()->undoStack()->count(), 1);  // one step to undo
    }

    void undoAndRedoOfAPaste()
    {
        Fixture f;
        f.writeTables(requestTables(3, 0));
        QVERIFY(f.open());
        const AccessTables before = f.form->tables();
        AccessTableView *view = f.goTo(Read, 1, 0);
        // Two rows by two columns at row 1, column 0: the addresses and ports of rows 1 and 2.
        QApplication::clipboard()->setText(QStringLiteral("10.0.0.9\t1502\n10.0.0.8\t1503\n"));
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.cell(Read, 2, 1), QStringLiteral("1503"));
        const AccessTables pasted = f.form->tables();

        f.editor()->setCurrentIndex(Write);  // the undo shows the grid it changes
        // Undo is pressed in the Write grid, yet it switches back to Read and puts the cursor on
        // the paste's top-left cell.
        QTest::keyClick(f.grid(Write), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.form->tables() == before);
        QCOMPARE(f.editor()->currentIndex(), Read);
        QCOMPARE(view->currentIndex(), f.index(Read, 1, 0));
        // Ctrl+Y redoes in the grid.
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(f.form->tables() == pasted);
    }

    void undoAndRedoOfADeleteRow()
    {
        Fixture f;
        f.writeTables(requestTables(0, 3));
        QVERIFY(f.open());
        const AccessTables before = f.form->tables();
        f.goTo(Write, 1, 4);
        // No answer is queued yet, so the question is answered No and nothing is deleted.
        f.click("Btn_DelRow");  // answered No
        QCOMPARE(f.dialogs.questions, QStringList{"Are you sure to delete the Row number 2"});
        QVERIFY(f.form->tables() == before);

        f.dialogs.answers = {Dialogs::Answer::Yes};
        f.click("Btn_DelRow");
        QCOMPARE(f.cell(Write, 1, 17), QStringLiteral("write 3"));
        // The row that was last moves up, and the freed row at the end is empty.
        QCOMPARE(f.cell(Write, 2, 17), QString());
        const AccessTables deleted = f.form->tables();
        f.editor()->undoStack()->undo();
        QVERIFY(f.form->tables() == before);
        f.editor()->undoStack()->redo();
        QVERIFY(f.form->tables() == deleted);
    }

    void insertRowMovesRowsDownUnlessTheLastIsFilled()
    {
        Fixture f;
        AccessTables tables = requestTables(2, 0);
        f.writeTables(tables);
        QVERIFY(f.open());
        f.goTo(Read, 0, 3);
        f.click("Btn_InsRow");
        // Inserting at row 0 pushes "read 1" down to row 1.
        QCOMPARE(f.cell(Read, 0, 15), QString());
        QCOMPARE(f.cell(Read, 1, 15), QStringLiteral("read 1"));
        f.editor()->undoStack()->undo();
        QVERIFY(f.form->tables() == tables);

        // With row 1999 filled, an insert would push it off the grid, so the insert is refused
        // with an error and nothing changes.
        f.model(Read)->editCells(CellBlock{1999, 15, {{"last"}}});
        const AccessTables full = f.form->tables();
        f.click("Btn_InsRow");
        QCOMPARE(f.dialogs.errors, QStringList{"The last row is not empty: delete a row before inserting one"});
        QVERIFY(f.form->tables() == full);
    }

    void clipboardDeleteAndFillDown()
    {
        Fixture f;
        f.writeTables(requestTables(3, 0));
        QVERIFY(f.open());
        AccessTableView *view = f.grid(Read);
        const auto select = [&](int top, int left, int bottom, int right) {
            view->showCell(top, left);
            view->selectionModel()->select(QItemSelection(f.index(Read, top, left), f.index(Read, bottom, right)),
                                           QItemSelectionModel::ClearAndSelect);
        };
        select(0, 14, 1, 15);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // Copy gives tab-separated cells with a newline after each row, including the last; data
        // column 14 holds "N" in validReadRow.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("N\tread 1\nN\tread 2\n"));

        select(0, 15, 2, 15);
        // Ctrl+D copies the selection's top cell down, so row 2 gets "read 1".
        QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f.cell(Read, 2, 15), QStringLiteral("read 1"));

        select(1, 0, 2, 1);
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        // Cut puts the cells on the clipboard and empties them.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("192.168.1.10\t502\n192.168.1.10\t502\n"));
        QCOMPARE(f.cell(Read, 1, 0), QString());
        QCOMPARE(f.cell(Read, 2, 1), QString());

        select(0, 4, 0, 6);
        QTest::keyClick(view, Qt::Key_Delete);
        // Delete empties only the selected columns 4..6; column 7 keeps its "3".
        QCOMPARE(f.cell(Read, 0, 4) + f.cell(Read, 0, 5) + f.cell(Read, 0, 6), QString());
        QCOMPARE(f.cell(Read, 0, 7), QStringLiteral("3"));
        // Three steps: fill-down, cut and delete. Copying adds none.
        QCOMPARE(f.editor()->undoStack()->count(), 3);  // copy changes nothing
    }

    void invalidCellsAreMarkedAsYouEdit()
    {
        Fixture f;
        QVERIFY(f.open());
        f.model(Read)->editCells(CellBlock{0, 0, {validReadRow}});
        f.model(Write)->editCells(CellBlock{0, 0, {validWriteRow}});
        const QModelIndex port = f.index(Read, 0, 1);
        QVERIFY(!port.data(Qt::BackgroundRole).isValid());
        // One filled row in each grid counts as 2 requests.
        QVERIFY(f.form->findChild<QLabel *>("L_Requests_Used")->text().endsWith("2 / 1024"));

        AccessTableView *view = f.goTo(Read, 0, 1);
        typeKeys(QStringLiteral("70000"));
        pressEnter();
        QVERIFY(port.data(Qt::BackgroundRole).isValid());
        // 70000 is outside the port range, so the cell is marked at once and gets the error text
        // as its tooltip. The next cell stays unmarked.
        QCOMPARE(port.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Error row 1!! [Modbus Read] Port must be between 0 and 65535"));
        QVERIFY(!f.index(Read, 0, 2).data(Qt::BackgroundRole).isValid());

        // Undoing the edit also removes the mark and the tooltip.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!port.data(Qt::BackgroundRole).isValid());
        QVERIFY(!port.data(Qt::ToolTipRole).isValid());
    }

    void enterJumpsOnlyWithTheOption_data() { optionOffAndOn(); }
    void enterJumpsOnlyWithTheOption()
    {
        QFETCH(bool, option);
        Fixture f;
        f.state.settings.enableJumpFieldTables = option;
        QVERIFY(f.open());
        AccessTableView *view = f.goTo(Read, 0, 1);
        typeKeys(QStringLiteral("502"));
        pressEnter();
        QCOMPARE(f.cell(Read, 0, 1), QStringLiteral("502"));
        // With enableJumpFieldTables, Enter moves the cursor one column to the right; without it,
        // the cursor stays.
        QCOMPARE(view->currentIndex(), f.index(Read, 0, option ? 2 : 1));
        QVERIFY(f.form->isVisible());  // Enter never closes the dialog
        QVERIFY(f.dialogs.errors.isEmpty());
    }

    void headerDoubleClickFitsOnlyWithTheOption_data() { optionOffAndOn(); }
    void headerDoubleClickFitsOnlyWithTheOption()
    {
        QFETCH(bool, option);
        Fixture f;
        f.state.settings.enableAutoSize = option;
        QVERIFY(f.open());
        // A 60-character value in data column 0, which is model column 1, makes the column too
        // narrow for its text.
        f.model(Read)->editCells(CellBlock{0, 0, {{QString(60, u'w')}}});
        QHeaderView *header = f.grid(Read)->horizontalHeader();
        const int width = header->sectionSize(1);
        // The signal is emitted directly, as a double click on the header's handle would.
        emit header->sectionHandleDoubleClicked(1);
        // The column widens only when enableAutoSize is on.
        QCOMPARE(header->sectionSize(1) > width, option);
    }

    void okStopsOnTheFirstInvalidCell_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("read port") << Read << 1 << 1 << "70000"
                                   << "Error row 2!! [Modbus Read] Port must be between 0 and 65535";
        QTest::newRow("write span") << Write << 0 << 9 << "1436"
                                    << "Error row 1!! [Modbus Write] Too many bytes to read starting from the Position indicate";
        // Clearing write row index 1's address while row index 2 is still filled fails, even
        // though an empty row alone would not.
        QTest::newRow("empty address above filled rows")
            << Write << 1 << 0 << ""
            << "Error row 2!! [Modbus Write] Slave IP Address is empty while rows below it are filled; fill it in or "
               "delete the row";
    }
    void okStopsOnTheFirstInvalidCell()
    {
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Fixture f;
        f.writeTables(requestTables(3, 3));
        const QByteArray file = f.file();
        QVERIFY(f.open());
        f.model(grid)->editCells(CellBlock{row, column, {{value}}});
        f.editor()->setCurrentIndex(1 - grid);
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.errors, QStringList{message});
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.editor()->currentIndex(), grid);
        QCOMPARE(f.grid(grid)->currentIndex(), f.index(grid, row, column));
        // The failing cell is both current and selected.
        QVERIFY(f.grid(grid)->selectionModel()->isSelected(f.index(grid, row, column)));
        QCOMPARE(f.file(), file);
    }

    void okWritesWhatTheCoreWritesAndReopensToIt()
    {
        Fixture f;
        QVERIFY(f.open());
        const AccessTables wanted = requestTables(2, 1);
        f.model(Read)->editCells(CellBlock{0, 0, {wanted.read().rows[0], wanted.read().rows[1]}});
        f.model(Write)->editCells(CellBlock{0, 0, {wanted.write().rows[0]}});
        f.click("Btn_OK");
        QVERIFY(f.dialogs.errors.isEmpty());
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        QCOMPARE(f.file(), serializeAccessTables(wanted));

        // Reopening reads the saved file back; the undo stack starts empty at each opening.
        QVERIFY(f.open());
        QVERIFY(f.form->tables() == wanted);
        QCOMPARE(f.editor()->undoStack()->count(), 0);
    }

    void dismissingLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close";
    }
    void dismissingLeavesTheFileAsItWas()
    {
        QFETCH(QString, how);
        Fixture f;
        // Written by hand, so that any rewrite would show.
        const QByteArray file = "<?xml version=\"1.0\"?>\n<BACnet_to_Modbus>\n  <Modbus_Read>\n"
                                "    <row IP_Address=\"1.2.3.4\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
                                "NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"0\" Mnemonic=\"m\"/>\n"
                                "  </Modbus_Read>\n  <Modbus_Write/>\n</BACnet_to_Modbus>\n";
        // The file has no Port attribute, yet the row loads with port "502".
        writeFile(f.state.fileModbusAccess, file);
        QVERIFY(f.open());
        QCOMPARE(f.cell(Read, 0, 1), QStringLiteral("502"));
        f.model(Read)->editCells(CellBlock{0, 15, {{"changed"}}});
        // The edit is discarded only when the user says so.
        f.dialogs.answers = {Dialogs::Answer::Discard};
        if (how == u"Cancel")
            f.click("Btn_Cancel");
        else if (how == u"Escape")
            QTest::keyClick(f.grid(Read), Qt::Key_Escape);
        else
            f.form->close();
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Rejected));
        QCOMPARE(f.file(), file);
        QCOMPARE(f.dialogs.questions.size(), 1);

        QVERIFY(f.open());
        // The next opening reads the file again, so the discarded edit is gone.
        QCOMPARE(f.cell(Read, 0, 15), QStringLiteral("m"));
    }

    void incompleteFileIsToldAndAsksBeforeSaving_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("firstMnemonic");
        const QByteArray row = "<row IP_Address=\"1.2.3.4\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
                               "NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"0\" Mnemonic=\"m\"/>";
        // The row is never closed, so the file is not well-formed and no row is kept: the first
        // Mnemonic reads empty.
        QTest::newRow("not well-formed") << QByteArray("<BACnet_to_Modbus><Modbus_Read>" + row) << "";
        QTest::newRow("a row without a required attribute")
            << QByteArray("<BACnet_to_Modbus><Modbus_Read>" + row + QByteArray(row).replace(" Mnemonic=\"m\"", "")
                          + "</Modbus_Read><Modbus_Write/></BACnet_to_Modbus>")
            << "m";
        QTest::newRow("a missing section")
            << QByteArray("<BACnet_to_Modbus><Modbus_Read>" + row + "</Modbus_Read></BACnet_to_Modbus>") << "m";
        // Rows without an address, so that the rows kept are valid.
        const QByteArray emptyRow = QByteArray(row).replace("1.2.3.4", "");
        // 2001 rows for a 2000-row grid: the rows past the end are dropped and reported.
        QTest::newRow("more rows than the grid")
            << QByteArray("<BACnet_to_Modbus><Modbus_Read>" + row + emptyRow.repeated(2000)
                          + "</Modbus_Read><Modbus_Write/></BACnet_to_Modbus>")
            << "m";
    }
    void incompleteFileIsToldAndAsksBeforeSaving()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, firstMnemonic);
        Fixture f;
        writeFile(f.state.fileModbusAccess, file);
        QVERIFY(f.open());
        // One error at opening, naming the file it could not read completely.
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors.front().contains("ModbusTCPM_SetAccess.xml"), qPrintable(f.dialogs.errors.front()));
        QCOMPARE(f.cell(Read, 0, 15), firstMnemonic);

        // OK asks before replacing a file that was only partly read; No keeps the file as it is.
        f.click("Btn_OK");  // answered No
        QCOMPARE(f.dialogs.questions,
                 QStringList{"The file could not be read completely. Saving replaces it with the rows shown here. "
                             "Save anyway?"});
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.file(), file);

        f.dialogs.answers = {Dialogs::Answer::Yes};
        f.click("Btn_OK");
        QVERIFY(!f.form->isVisible());
        // Yes saves exactly the rows shown.
        QCOMPARE(f.file(), serializeAccessTables(f.form->tables()));
    }
};

QTEST_MAIN(TestTFSetAccessTCP)
#include "tst_tf_set_access_tcp.moc"
