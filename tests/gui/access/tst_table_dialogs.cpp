// What the two table dialogs do alike, each case run against both.
#include "../../core/access/access_test_rows.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/find_replace_dialog.h"
#include "gui/access/tf_bacnet_eng_unit.h"
#include "gui/access/tf_bacnet_set_access.h"
#include "gui/access/tf_set_access_tcp.h"

#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"
#include "core/shell/window_state.h"
#include "recording_dialogs.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

using namespace accesstest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Index of the read grid in the editor. The write grid is index 1, as the row-counter test uses
// it.
constexpr int Read = 0;

// Selects the dialog a row runs against: Requests builds the Modbus access dialog and Objects
// builds the BACnet one.
enum class Kind { Requests, Objects };

// A project folder with a table file of `rows` filled read rows (mnemonics
// "p1", "p2", …) and one of the two dialogs on it, as the program keeps it.
struct Fixture {
    // Owns the temporary project folder, so the folder and the table file in it go away with the
    // fixture.
    QTemporaryDir dir;
    AppState state;
    TextCatalogue catalogue;
    RecordingDialogs dialogs;
    // Built only for Objects. It is declared before form, so form, which holds a reference to it,
    // is destroyed first.
    std::unique_ptr<TFBACnet_Eng_Unit> picker;
    std::unique_ptr<AccessTableDialog> form;
    Kind kind;
    // The tables as written to disk. Tests compare the dialog's grid against its read table to
    // show that nothing changed.
    AccessTables onFile;

    // Filled rows start with a read request or object and get mnemonic "p" plus the 1-based row
    // number: rows = 3 gives p1, p2, p3. The rest of the blank table stays empty. The file is
    // written before the dialog is built.
    Fixture(Kind k, int rows) : kind(k), onFile(k == Kind::Requests ? blankRequestTables() : blankObjectTables(false))
    {
        state.dirProgram = dir.path();
        state.pathProject = dir.path();
        Set_Files(state);
        // The mnemonic column is the last column of the first grid's schema, so each tested edit
        // lands on free text rather than a checked number.
        const int mnemonic = mnemonicColumn();
        for (int r = 0; r < rows; ++r) {
            QStringList row = k == Kind::Requests ? readRequest() : readObject();
            row[mnemonic] = QStringLiteral("p%1").arg(r + 1);
            onFile.read().rows[std::size_t(r)] = row;
        }
        writeFile(file(), serializeAccessTables(onFile));
        if (k == Kind::Requests) {
            form = std::make_unique<TFSetAccessTCP>(state, catalogue, dialogs);
        } else {
            picker = std::make_unique<TFBACnet_Eng_Unit>(catalogue);
            form = std::make_unique<TFBACnetSetAccess>(state, catalogue, dialogs, *picker);
        }
    }

    // Each dialog has its own table file, and Set_Files derived both paths from the project
    // folder.
    QString file() const { return kind == Kind::Requests ? state.fileModbusAccess : state.fileBacnetAccess; }
    int mnemonicColumn() const { return onFile.schema(0).columnCount() - 1; }
    // FormShow runs before show(). The result tells whether the window became active, and every
    // test checks it before sending keys.
    bool open()
    {
        form->FormShow();
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }
    // These accessors reach the read grid through the dialog's editor on every call, not through a
    // cached pointer.
    AccessTableView *view() const { return form->editor()->view(Read); }
    AccessTableModel *model() const { return form->editor()->model(Read); }
    QUndoStack *undo() const { return form->editor()->undoStack(); }
    const CellTable &grid() const { return form->tables().read(); }
    // Takes a data column, converts it with modelColumn and returns the model index, so tests can
    // count columns as the table file does.
    QModelIndex index(int row, int dataColumn) const
    {
        return model()->index(row, AccessTableModel::modelColumn(dataColumn));
    }
    // Looks the button up by object name. A name that does not exist gives a null pointer.
    void click(const char *button) const { form->findChild<QPushButton *>(button)->click(); }
    // Selects the rectangle from (top, left) to (bottom, right) in data columns through the view's
    // showRange.
    void select(int top, int bottom, int left, int right) const
    {
        view()->showRange(index(top, left), index(bottom, right));
    }
};

// Data function shared by most tests: one row per dialog, with the row name printed in the test
// log.
void bothDialogs()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("Set Modbus Access") << Kind::Requests;
    QTest::newRow("Set BACnet Access") << Kind::Objects;
}

} // namespace

// Lets Kind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestTableDialogs : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheFocusOnTheFirstCell_data() { bothDialogs(); }
    // Opens a 3-row table and checks that the current cell is data cell (0, 0). Space followed by
    // Escape leaves the grid equal to the file and the dialog open.
    void opensWithTheFocusOnTheFirstCell()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        QVERIFY(f.open());
        QCOMPARE(QApplication::focusWidget(), f.view());
        QCOMPARE(f.view()->currentIndex(), f.index(0, 0));
        // Space edits the cell: it never reaches Insert Row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(f.grid(), f.onFile.read());
        QVERIFY(f.form->isVisible());
        // The row numbers are the header, never scrolled away sideways.
        QVERIFY(f.view()->verticalHeader()->isVisible());
        // Model column 0 is hidden, so the first visible column is data column 0.
        QVERIFY(f.view()->isColumnHidden(0));
        // Row headers are 1-based: model row 4 shows 5.
        QCOMPARE(f.model()->headerData(4, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
    }

    // Two kinds × three ways to dismiss × three answers give 18 rows. Each name reads like
    // "requests, Escape, Save".
    void dismissingWithEditsAsks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<Dialogs::Answer>("answer");
        for (Kind kind : {Kind::Requests, Kind::Objects}) {
            const char *name = kind == Kind::Requests ? "requests" : "objects";
            for (const char *how : {"Cancel", "Escape", "close box"}) {
                QTest::addRow("%s, %s, Discard", name, how) << kind << how << Dialogs::Answer::Discard;
                QTest::addRow("%s, %s, Cancel", name, how) << kind << how << Dialogs::Answer::Cancel;
                QTest::addRow("%s, %s, Save", name, how) << kind << how << Dialogs::Answer::Save;
            }
        }
    }
    // Pastes into row 1's mnemonic so the table has an unsaved edit, then dismisses the dialog the
    // way the row names. The recorded dialogs must ask exactly once, and the answer decides what
    // happens to the window and the file.
    void dismissingWithEditsAsks()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, how);
        QFETCH(Dialogs::Answer, answer);
        Fixture f(kind, 3);
        const QByteArray before = readFile(f.file());
        QVERIFY(f.open());
        // A paste, the edit Escape used to throw away.
        f.view()->showCell(1, f.mnemonicColumn());
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(f.view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.grid().rows[1][f.mnemonicColumn()], QStringLiteral("pasted"));

        // Queues the single answer that RecordingDialogs gives to the question the dialog is
        // expected to ask.
        f.dialogs.answers = {answer};
        if (how == u"Cancel")
            f.click("Btn_Cancel");
        else if (how == u"Escape")
            QTest::keyClick(f.view(), Qt::Key_Escape);
        else
            f.form->close();
        QCOMPARE(f.dialogs.questions, QStringList{"Discard the changes to the table?"});
        // Discard closes as Rejected and leaves the file byte for byte as before. Save closes as
        // Accepted and writes exactly the serialized tables. Cancel keeps the dialog open with the
        // paste and leaves the file untouched.
        switch (answer) {
        case Dialogs::Answer::Discard:
            QVERIFY(!f.form->isVisible());
            QCOMPARE(f.form->result(), int(QDialog::Rejected));
            QCOMPARE(readFile(f.file()), before);
            break;
        case Dialogs::Answer::Save:
            QVERIFY(!f.form->isVisible());
            QCOMPARE(f.form->result(), int(QDialog::Accepted));
            QCOMPARE(readFile(f.file()), serializeAccessTables(f.form->tables()));
            QVERIFY(readFile(f.file()).contains("pasted"));
            break;
        default:
            QVERIFY(f.form->isVisible());
            QCOMPARE(f.grid().rows[1][f.mnemonicColumn()], QStringLiteral("pasted"));
            QCOMPARE(readFile(f.file()), before);
        }
    }

    void dismissingWithoutEditsClosesAtOnce_data() { bothDialogs(); }
    // Makes one edit and undoes it, so the table equals the file again. Escape must then close the
    // dialog without any question and without writing.
    void dismissingWithoutEditsClosesAtOnce()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        const QByteArray before = readFile(f.file());
        QVERIFY(f.open());
        // An edit undone is no edit.
        f.model()->editCells(CellBlock{0, f.mnemonicColumn(), {{"changed"}}});
        f.undo()->undo();
        QTest::keyClick(f.view(), Qt::Key_Escape);
        QVERIFY(!f.form->isVisible());
        QVERIFY(f.dialogs.questions.isEmpty());
        QCOMPARE(readFile(f.file()), before);
    }

    void escapeInACellEditorClosesOnlyTheEditor_data() { bothDialogs(); }
    // A letter key starts an editor on the cell. Escape, sent to the editor that now has the
    // focus, ends only the editor: the dialog stays, nothing is asked and the grid is unchanged.
    void escapeInACellEditorClosesOnlyTheEditor()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        QVERIFY(f.open());
        f.view()->showCell(0, f.mnemonicColumn());
        QTest::keyClick(f.view(), Qt::Key_X);
        QVERIFY(f.view()->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!f.view()->isEditing());
        QVERIFY(f.form->isVisible());
        QVERIFY(f.dialogs.questions.isEmpty());
        QCOMPARE(f.grid(), f.onFile.read());
    }

    void f2ContinuesTheTextTypingReplacesIt_data() { bothDialogs(); }
    // F2 opens the editor with the cell text kept, so typing "x" after "p1" gives "p1x". Typing
    // straight onto row 1 replaces its text, so "p2" becomes "y".
    void f2ContinuesTheTextTypingReplacesIt()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        QVERIFY(f.open());
        f.view()->showCell(0, f.mnemonicColumn());
        QTest::keyClick(f.view(), Qt::Key_F2);
        QVERIFY(f.view()->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // QTRY_COMPARE waits, because the edit reaches the grid only after Return closes the
        // editor.
        QTRY_COMPARE(f.grid().rows[0][f.mnemonicColumn()], QStringLiteral("p1x"));
        f.view()->showCell(1, f.mnemonicColumn());
        QTest::keyClicks(f.view(), QStringLiteral("y"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(f.grid().rows[1][f.mnemonicColumn()], QStringLiteral("y"));
    }

    // The clipboard in the test holds 3 rows × 4 columns. Each row gives where the cursor is put
    // and the exact error text expected.
    void pasteThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("fromRight");  // columns left of the last one
        QTest::addColumn<QString>("message");
        for (Kind kind : {Kind::Requests, Kind::Objects}) {
            const char *name = kind == Kind::Requests ? "requests" : "objects";
            // The cursor is at row 1998, and the message shows the table has 2000 rows. Only rows
            // 1998 and 1999 remain, so 2 fit and 1 does not. The column is the mnemonic minus 4,
            // which leaves 5 columns, enough for all 4.
            QTest::addRow("%s, past the last row", name)
                << kind << 1998 << 4
                << "The copied block has 3 rows, but only 2 rows are left from the cursor to the end of the "
                   "table; 1 rows would not fit. Nothing was pasted.";
            // The cursor is 2 columns left of the last one, which leaves columns m−2, m−1 and m: 3
            // columns for a 4-column block.
            QTest::addRow("%s, past the last column", name)
                << kind << 0 << 2
                << "The copied block has 4 columns, but only 3 columns are left from the cursor to the last "
                   "column. Nothing was pasted.";
        }
    }
    // A refused paste must show exactly one error, change no cell and add no undo step.
    void pasteThatDoesNotFitIsRefused()
    {
        QFETCH(Kind, kind);
        QFETCH(int, row);
        QFETCH(int, fromRight);
        QFETCH(QString, message);
        Fixture f(kind, 3);
        QVERIFY(f.open());
        f.view()->showCell(row, f.mnemonicColumn() - fromRight);
        // Tab-separated cells and CRLF row ends, the clipboard text a spreadsheet copy gives, with
        // 3 rows and 4 columns.
        QApplication::clipboard()->setText(QStringLiteral("a\tb\tc\td\r\ne\tf\tg\th\r\ni\tj\tk\tl\r\n"));
        QTest::keyClick(f.view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.dialogs.errors, QStringList{message});
        QCOMPARE(f.grid(), f.onFile.read());
        QCOMPARE(f.undo()->count(), 0);
    }

    void rowEditsActOnEverySelectedRow_data() { bothDialogs(); }
    // Six filled rows, p1 to p6. The selection is rows 1, 2 and 4, which are p2, p3 and p5.
    // mnemonics() reads the first 8 rows, so the emptied rows show too.
    void rowEditsActOnEverySelectedRow()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 6);
        QVERIFY(f.open());
        const int m = f.mnemonicColumn();
        const auto mnemonics = [&] {
            QStringList names;
            for (int r = 0; r < 8; ++r)
                names.append(f.grid().rows[std::size_t(r)][m]);
            return names;
        };
        // Rows 2-3 and row 5 (1-based 2, 3, 5): Shift+click and Ctrl+click on the row numbers.
        QHeaderView *numbers = f.view()->verticalHeader();
        // The modifier held down through the window, so that the application
        // knows it as with a real keyboard.
        const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
            // Only a lone Shift or Ctrl gets a key press. NoModifier sends none, so the first
            // click makes a plain new selection.
            const Qt::Key key = modifiers == Qt::ShiftModifier     ? Qt::Key_Shift
                                : modifiers == Qt::ControlModifier ? Qt::Key_Control
                                                                   : Qt::Key_unknown;
            if (key != Qt::Key_unknown)
                QTest::keyPress(f.form->windowHandle(), key, modifiers);
            // Clicks the middle of the row's section in the vertical header, worked out from its
            // viewport position and size.
            QTest::mouseClick(numbers->viewport(), Qt::LeftButton, modifiers,
                              QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2));
            if (key != Qt::Key_unknown)
                QTest::keyRelease(f.form->windowHandle(), key, Qt::NoModifier);
        };
        clickRow(1, Qt::NoModifier);
        clickRow(2, Qt::ShiftModifier);
        clickRow(4, Qt::ControlModifier);
        QCOMPARE(f.form->editor()->selectedRows(), (QList<int>{1, 2, 4}));

        // Delete asks first. Yes is queued, and the question must give the count: 3 rows.
        f.dialogs.answers = {Dialogs::Answer::Yes};
        f.click("Btn_DelRow");
        QCOMPARE(f.dialogs.questions, QStringList{"Delete the 3 selected rows?"});
        // Deleting p2, p3 and p5 closes up the rows to p1, p4, p6, and three empty rows come in at
        // the end.
        QCOMPARE(mnemonics(), (QStringList{"p1", "p4", "p6", "", "", "", "", ""}));
        QCOMPARE(f.undo()->count(), 1);
        f.undo()->undo();
        QCOMPARE(f.grid(), f.onFile.read());

        // Insert: as many empty rows above each run of selected rows.
        clickRow(1, Qt::NoModifier);
        clickRow(2, Qt::ShiftModifier);
        clickRow(4, Qt::ControlModifier);
        // The runs are {1, 2} and {4}. Two empty rows go above p2 and one above p5, which pushes
        // p6 below row 8.
        f.click("Btn_InsRow");
        QCOMPARE(mnemonics(), (QStringList{"p1", "", "", "p2", "p3", "p4", "", "p5"}));
        QCOMPARE(f.undo()->count(), 1);  // the undone delete is gone from the history
        f.undo()->undo();
        QCOMPARE(f.grid(), f.onFile.read());
    }

    void insertOnAFullTableIsRefused_data() { bothDialogs(); }
    // Three rows are filled plus one in the second-to-last row. Inserting two rows would push that
    // row past the end, so the editor refuses and keeps the table as it was.
    void insertOnAFullTableIsRefused()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        QVERIFY(f.open());
        // The second-to-last row filled: one row may go in, two may not.
        const int last = f.grid().rowCount() - 1;
        f.model()->editCells(CellBlock{last - 1, f.mnemonicColumn(), {{"near the end"}}});
        f.select(0, 1, 0, 0);
        f.click("Btn_InsRow");
        QCOMPARE(f.dialogs.errors, QStringList{"The last row is not empty: delete a row before inserting one"});
        // The one undo step is the editCells above. The refused insert added none.
        QCOMPARE(f.undo()->count(), 1);
        // With a single row selected, the insert pushes the filled row into the last row and is
        // allowed.
        f.select(0, 0, 0, 0);
        f.click("Btn_InsRow");
        QCOMPARE(f.grid().rows[std::size_t(last)][f.mnemonicColumn()], QStringLiteral("near the end"));
    }

    void replaceAllIsOneStepAndMarksWhatItBreaks_data() { bothDialogs(); }
    // 2000 filled rows. Replace All in the mnemonic column must replace all 2000 cells as one undo
    // step and report the count.
    void replaceAllIsOneStepAndMarksWhatItBreaks()
    {
        QFETCH(Kind, kind);
        const int rows = kind == Kind::Requests ? 2000 : 2000;
        Fixture f(kind, rows);
        QVERIFY(f.open());
        const int m = f.mnemonicColumn();
        // The first 200 rows move to another prefix, the mnemonic column only.
        f.view()->showCell(0, m);
        QTest::keyClick(f.view(), Qt::Key_H, Qt::ControlModifier);
        FindReplaceDialog *find = f.form->findReplaceDialog();
        QVERIFY(find && find->isVisible());
        find->findChild<QLineEdit *>("E_Find")->setText(QStringLiteral("p"));
        find->findChild<QLineEdit *>("E_Replace")->setText(QStringLiteral("AHU1_p"));
        // Column limits the search to the current cell's column, so the "p" that read rows may
        // hold in other columns is left alone.
        find->findChild<QComboBox *>("CB_Look_In")->setCurrentIndex(FindReplaceDialog::Column);
        find->findChild<QPushButton *>("Btn_Replace_All")->click();
        QCOMPARE(f.grid().rows[0][m], QStringLiteral("AHU1_p1"));
        QCOMPARE(f.grid().rows[1999][m], QStringLiteral("AHU1_p2000"));
        QCOMPARE(f.undo()->count(), 1);
        QCOMPARE(find->findChild<QLabel *>("L_Find_Status")->text(), QStringLiteral("2000 cells replaced."));

        // A replacement the table refuses is made and marked, not dropped.
        const int position = kind == Kind::Requests ? requestColumns(GridId::ModbusRead).position : 2;
        // The whole-cell search for row 0's position value, across the whole grid, writes "5000"
        // even though the table refuses it. The cell is flagged through failureAt, in data-column
        // terms, and the status says so.
        find->findChild<QLineEdit *>("E_Find")->setText(f.grid().rows[0][position]);
        find->findChild<QLineEdit *>("E_Replace")->setText(QStringLiteral("5000"));
        find->findChild<QCheckBox *>("CB_Whole_Cell")->setChecked(true);
        find->findChild<QComboBox *>("CB_Look_In")->setCurrentIndex(FindReplaceDialog::WholeGrid);
        find->findChild<QPushButton *>("Btn_Replace_All")->click();
        QCOMPARE(f.grid().rows[0][position], QStringLiteral("5000"));
        QVERIFY(f.model()->failureAt(0, position));
        QVERIFY(find->findChild<QLabel *>("L_Find_Status")->text().contains("are not valid and are marked"));
        // Each Replace All is one step, so two undos bring back the file contents.
        QCOMPARE(f.undo()->count(), 2);
        f.undo()->undo();
        f.undo()->undo();
        QCOMPARE(f.grid(), f.onFile.read());
    }

    void findMovesTheCursor_data() { bothDialogs(); }
    // 30 rows. "p2" matches p2 in row 1 first, then p20 in row 19. findNext(true) goes from row 19
    // back to row 1. A text found nowhere sets the status message and leaves the cursor alone.
    void findMovesTheCursor()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 30);
        QVERIFY(f.open());
        QTest::keyClick(f.view(), Qt::Key_F, Qt::ControlModifier);
        FindReplaceDialog *find = f.form->findReplaceDialog();
        find->findChild<QLineEdit *>("E_Find")->setText(QStringLiteral("p2"));
        find->findNext();
        QCOMPARE(f.view()->currentIndex(), f.index(1, f.mnemonicColumn()));
        find->findNext();
        QCOMPARE(f.view()->currentIndex(), f.index(19, f.mnemonicColumn()));  // p20
        find->findNext(true);
        QCOMPARE(f.view()->currentIndex(), f.index(1, f.mnemonicColumn()));
        find->findChild<QLineEdit *>("E_Find")->setText(QStringLiteral("nowhere"));
        find->findNext();
        QCOMPARE(find->findChild<QLabel *>("L_Find_Status")->text(), QStringLiteral("\"nowhere\" was not found."));
    }

    void keysMoveAndSelectAsInASpreadsheet_data() { bothDialogs(); }
    // 40 filled rows in a longer table. Ctrl+End and Ctrl+Home jump to the last filled cell and to
    // (0, 0). Ctrl+Shift+Down selects rows 0 to 39. Ctrl+Down from row 39 goes on to the table's
    // last row.
    void keysMoveAndSelectAsInASpreadsheet()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 40);
        QVERIFY(f.open());
        const int m = f.mnemonicColumn();
        QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.view()->currentIndex(), f.index(39, m));
        // Checks that the view scrolled: the current cell's rectangle overlaps the visible
        // viewport.
        QVERIFY(f.view()->viewport()->rect().intersects(f.view()->visualRect(f.view()->currentIndex())));
        QTest::keyClick(f.view(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.view()->currentIndex(), f.index(0, 0));
        // Ctrl+Shift+Down selects to the end of the filled cells.
        f.view()->showCell(0, m);
        QTest::keyClick(f.view(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.view()->currentIndex(), f.index(39, m));
        QCOMPARE(f.view()->selectedRows(), [] {
            QList<int> rows;
            for (int r = 0; r < 40; ++r)
                rows.append(r);
            return rows;
        }());
        // Ctrl+Down from the last filled cell goes on to the table's end.
        QTest::keyClick(f.view(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f.view()->currentIndex(), f.index(f.grid().rowCount() - 1, m));
        // Ctrl+G goes to a row the user names.
        f.dialogs.valueAnswers = {QVariantList{qint64(25)}};
        QTest::keyClick(f.view(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(f.dialogs.valueTitles, QStringList{"Go to Row"});
        QCOMPARE(f.view()->currentIndex(), f.index(24, m));
    }

    void undoWorksWhereverTheFocusIs_data() { bothDialogs(); }
    void undoWorksWhereverTheFocusIs()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        QVERIFY(f.open());
        // One edit sets every row to a copy of row 2. Ctrl+Z, pressed while the Export button has
        // the focus, must still undo it.
        f.model()->editAllRows(std::vector<QStringList>(f.grid().rows.size(), f.grid().rows[2]));
        QPushButton *exportButton = f.form->findChild<QPushButton *>("Btn_Export");
        exportButton->setFocus();
        QCOMPARE(QApplication::focusWidget(), exportButton);
        QTest::keyClick(exportButton, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.grid(), f.onFile.read());
        // The buttons beside the tabs follow the history.
        QVERIFY(!f.form->findChild<QToolButton *>("Btn_Undo")->isEnabled());
        QVERIFY(f.form->findChild<QToolButton *>("Btn_Redo")->isEnabled());
    }

    void editMenuShowsEachShortcutOnce_data() { bothDialogs(); }
    // Needs no open window: it reads the edit menu's actions and skips separators. Every action
    // needs text and a shortcut, no shortcut may appear twice, and the count is 15 for requests
    // and 14 for objects.
    void editMenuShowsEachShortcutOnce()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 3);
        QStringList shortcuts;
        int actions = 0;
        for (QAction *action : f.form->editMenu()->actions()) {
            if (action->isSeparator())
                continue;
            ++actions;
            QVERIFY2(!action->text().isEmpty(), qPrintable(action->objectName()));
            const QString keys = action->shortcut().toString();
            QVERIFY2(!keys.isEmpty(), qPrintable(action->objectName()));
            QVERIFY2(!shortcuts.contains(keys), qPrintable(keys));
            shortcuts.append(keys);
        }
        QCOMPARE(actions, kind == Kind::Requests ? 15 : 14);  // the request grid adds Test
    }

    void fillSeriesAsksStartAndStep_data() { bothDialogs(); }
    // Five filled rows with the same position value. The first field of the Fill Series question
    // is prefilled with that value. The queued answer, start 10 and step 4, gives 10, 14, 18, 22,
    // 26 as one undo step.
    void fillSeriesAsksStartAndStep()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 5);
        QVERIFY(f.open());
        const int position = kind == Kind::Requests ? requestColumns(GridId::ModbusRead).position : 2;
        f.select(0, 4, position, position);
        const qint64 first = f.grid().rows[0][position].toLongLong();
        f.dialogs.valueAnswers = {QVariantList{qint64(10), qint64(4), false}};
        QTest::keyClick(f.view(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.dialogs.valueTitles, QStringList{"Fill Series"});
        // Prefilled from the first two rows: both hold the same position.
        QCOMPARE(f.dialogs.valueFields.front().at(0).value.toLongLong(), first);
        // The request dialog asks one more field than the object dialog: 3 fields against 2.
        QCOMPARE(f.dialogs.valueFields.front().size(), kind == Kind::Requests ? 3 : 2);  // packing on request Positions
        QStringList positions;
        for (int r = 0; r < 5; ++r)
            positions.append(f.grid().rows[std::size_t(r)][position]);
        QCOMPARE(positions, (QStringList{"10", "14", "18", "22", "26"}));
        QCOMPARE(f.undo()->count(), 1);
    }

    void headersTellRangeAndUnit_data() { bothDialogs(); }
    // An empty table is enough for headers. Every model column from 1 on needs a tooltip, and the
    // position column's tooltip gives its range.
    void headersTellRangeAndUnit()
    {
        QFETCH(Kind, kind);
        Fixture f(kind, 0);
        for (int c = 1; c < f.model()->columnCount(); ++c)
            QVERIFY2(!f.model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty(),
                     qPrintable(QString::number(c)));
        const int position = kind == Kind::Requests ? requestColumns(GridId::ModbusRead).position : 2;
        QVERIFY(f.model()
                    ->headerData(AccessTableModel::modelColumn(position), Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .contains("0 to 1438"));
    }

    void rowCounterTurnsRedOverTheLimit_data() { bothDialogs(); }
    // Fills the read grid up to the limit: 1024 requests, or 2000 objects. One more row in the
    // write grid must turn the counter label red.
    void rowCounterTurnsRedOverTheLimit()
    {
        QFETCH(Kind, kind);
        const int limit = kind == Kind::Requests ? 1024 : 2000;
        Fixture f(kind, std::min(limit, 2000));
        QVERIFY(f.open());
        auto *status = f.form->findChild<QLabel *>(kind == Kind::Requests ? "L_Requests_Used" : "L_Objects_Used");
        QVERIFY(status->palette().color(QPalette::WindowText) != QColor(Qt::red));
        // One more in the write grid.
        AccessTableModel *write = f.form->editor()->model(1);
        const QStringList row = kind == Kind::Requests ? writeRequest() : writeObject();
        write->editCells(CellBlock{0, 0, {row}});
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    void sizeAndColumnsAreKeptAcrossRuns_data() { bothDialogs(); }
    // The first dialog is resized and a column widened, then Cancel stores its size and widths
    // under its object name. A second fixture, given a copy of that state file, must open at the
    // same size with the same width.
    void sizeAndColumnsAreKeptAcrossRuns()
    {
        QFETCH(Kind, kind);
        QSize size;
        int width = 0;
        {
            Fixture f(kind, 3);
            QVERIFY(f.open());
            // The size after the resize is read back, because the window system may adjust the
            // requested size.
            f.form->resize(f.form->size() + QSize(40, 30));
            size = f.form->size();
            f.view()->setColumnWidth(2, 133);
            f.click("Btn_Cancel");
            const std::optional<WindowState> kept =
                readWindowState(windowStateFilePath(f.state.dirProgram), f.form->objectName());
            QVERIFY(kept);
            QCOMPARE(kept->size, size);
            // The width set on view column 2 is stored as entry 1 of grid 0's width list.
            QCOMPARE(kept->columnWidths.value(0).value(1), 133);
            // The next run: another dialog, in the same program folder.
            auto second = std::make_unique<Fixture>(kind, 3);
            // Copying the state file into the second fixture's program folder lets the second
            // dialog read what the first one saved.
            QFile::copy(windowStateFilePath(f.state.dirProgram), windowStateFilePath(second->state.dirProgram));
            QVERIFY(second->open());
            QCOMPARE(second->form->size(), size);
            width = second->view()->columnWidth(2);
        }
        QCOMPARE(width, 133);
    }
};

QTEST_MAIN(TestTableDialogs)
#include "tst_table_dialogs.moc"
