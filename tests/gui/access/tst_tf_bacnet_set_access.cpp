/*
 * Drives the BACnet set-access dialog through its own widgets and checks the results in the
 * tables, the status label and the saved XML file. Each test builds a Fixture. It may first write
 * a tables file or the long-names setting, then calls open(), which reloads both through FormShow.
 * Grids are changed either through model editCells or by keys, clicks and the clipboard.
 * RecordingDialogs stands in for message boxes: it logs each error and question and returns queued
 * answers. With no queued answer, a question counts as No, as the tests' own comments show. The
 * unit picker is a separate dialog, handled through whenPickerShown.
 */
#include "gui/access/tf_bacnet_set_access.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/tf_bacnet_eng_unit.h"

#include "core/access/access_tables.h"
#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"
#include "modal.h"
#include "recording_dialogs.h"
#include "test_support.h"

#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Indices into a row's data cells, so they start at 0. The grid's model column is one higher,
// because model column 0 comes before the data. Data column 3 has no constant and stays empty in
// both sample rows.
constexpr int Read = 0, Write = 1;
constexpr int Type = 0, Unit = 1, Position = 2, Length = 4, Mnemonic = 5;

// Six data cells in the order Type, Unit, Position, (column 3), Length, Mnemonic. The Mnemonic is
// replaced per row by objectTables.
const QStringList readObject{"Analog Input", "62", "0", "", "4", "Temperature"};
const QStringList writeObject{"Analog Out", "98", "10", "", "4", "Valve"};

// Objects with their own names: "read 1", "write 2", ...
AccessTables objectTables(int readRows, int writeRows, bool longNames = false)
{
    // Start from blank tables sized for the long-names setting, then fill rows 0..readRows-1 and
    // 0..writeRows-1. Each count must not exceed the grid's row count, since rows are indexed
    // directly.
    AccessTables tables = blankObjectTables(longNames);
    for (int r = 0; r < readRows; ++r) {
        tables.read().rows[std::size_t(r)] = readObject;
        // Each row gets its own name so that no table built here trips the repeated-name question
        // by accident.
        tables.read().rows[std::size_t(r)][Mnemonic] = QStringLiteral("read %1").arg(r + 1);
    }
    for (int r = 0; r < writeRows; ++r) {
        tables.write().rows[std::size_t(r)] = writeObject;
        tables.write().rows[std::size_t(r)][Mnemonic] = QStringLiteral("write %1").arg(r + 1);
    }
    return tables;
}

// One project folder, the picker and the dialog, as the program keeps them for the run.
struct Fixture {
    // Declared before state, so the temporary folder exists when the constructor points the
    // project paths into it.
    QTemporaryDir dir;
    AppState state;
    TextCatalogue catalogue;
    RecordingDialogs dialogs;
    // Declared before form, so form is destroyed first; the form is built holding *picker, which
    // must outlive it.
    std::unique_ptr<TFBACnet_Eng_Unit> picker;
    std::unique_ptr<TFBACnetSetAccess> form;

    Fixture()
    {
        // Every file the dialog reads or writes lives in the temporary folder, which is removed
        // with the fixture.
        state.pathProject = dir.path();
        state.fileParGen = dir.filePath(QStringLiteral("ParGen.xml"));
        state.fileBacnetAccess = dir.filePath(QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml"));
        picker = std::make_unique<TFBACnet_Eng_Unit>(catalogue);
        form = std::make_unique<TFBACnetSetAccess>(state, catalogue, dialogs, *picker);
    }

    bool open()
    {
        // FormShow runs before show, so the tables file and the ParGen setting are read again at
        // each opening; longNameSettingSizesTheGridsAtEachShowing relies on this.
        form->FormShow();
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }
    void setLongNames(bool on) const
    {
        // A minimal ParGen file whose only content is the BACnet_Desc_Chars_Limit flag, 1 for long
        // names and 0 otherwise.
        writeFile(state.fileParGen, QByteArray("<Par_Gen><BACnet_Desc_Chars_Limit>") + (on ? "1" : "0")
                                        + "</BACnet_Desc_Chars_Limit></Par_Gen>");
    }
    void writeTables(const AccessTables &tables) const
    {
        writeFile(state.fileBacnetAccess, serializeAccessTables(tables));
    }
    QByteArray file() const { return readFile(state.fileBacnetAccess); }

    AccessTablesEditor *editor() const { return form->editor(); }
    AccessTableView *grid(int g) const { return editor()->view(g); }
    AccessTableModel *model(int g) const { return editor()->model(g); }
    // Adds 1 to skip model column 0. For example, index(Write, 0, Unit) is model column 2, whose
    // header the first test expects to read "Eng. Unit".
    QModelIndex index(int g, int row, int dataColumn) const { return model(g)->index(row, dataColumn + 1); }
    const QString &cell(int g, int row, int dataColumn) const
    {
        // Reads the form's current tables rather than the model, with no +1, so it shows what OK
        // would save.
        return form->tables().grids[std::size_t(g)].rows[std::size_t(row)][dataColumn];
    }
    // findChild by object name; a renamed widget yields a null pointer here and crashes the test
    // rather than failing it.
    QString status() const { return form->findChild<QLabel *>("L_Objects_Used")->text(); }
    void click(const char *button) const { form->findChild<QPushButton *>(button)->click(); }
    AccessTableView *goTo(int g, int row, int dataColumn) const
    {
        editor()->setCurrentIndex(g);
        AccessTableView *view = grid(g);
        // Switching the tab first matters: showCell on a hidden grid would leave the visible tab
        // unchanged.
        view->showCell(row, dataColumn);
        return view;
    }
    void doubleClick(int g, int row, int dataColumn) const
    {
        AccessTableView *view = goTo(g, row, dataColumn);
        const QPoint at = view->visualRect(index(g, row, dataColumn)).center();
        // The press a double click follows: the test's double click is the second click alone.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Runs the actions on the unit picker when it shows; a failed check ends it too.
    void whenPickerShown(const std::function<void()> &actions, bool *shown)
    {
        *shown = false;
        // The shown pointer must outlive the picker's showing. The test reads it after the click
        // or key that opens the picker returns.
        whenShown(picker.get(), [this, actions, shown] {
            *shown = true;
            actions();
            // If the actions left the picker open, for example after a failed QCOMPARE returned
            // early from them, rejecting it ends its modal loop so the test can go on.
            if (picker->isVisible())
                picker->reject();
        });
    }
};

QColor background(const QModelIndex &index)
{
    // Used to compare colours, so that a warning's look can be told from an error's.
    return index.data(Qt::BackgroundRole).value<QBrush>().color();
}

// Keys typed where the focus is, as a user types them: the first key opens the cell editor.
void typeKeys(const QString &keys)
{
    // toLatin1 sends one key per character, so only characters with a Latin-1 key make sense here.
    for (const QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// A cell editor is open in the grid.
bool cellEditorOpen(const AccessTableView *view)
{
    // A visible direct child of the viewport is taken to be an open cell editor.
    const QList<QWidget *> children = view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget *w) { return w->isVisible(); });
}

} // namespace

class TestTFBACnetSetAccess : public QObject {
    Q_OBJECT

private slots:
    void opensAtItsSizeWithItsTexts()
    {
        Fixture f;
        QVERIFY(f.open());
        // The status line counts read and write objects apart, then their total against the grid
        // size. Without a ParGen file the grids have 2000 rows.
        QCOMPARE(f.form->size(), QSize(784, 337));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("BACnet Set Access"));
        QCOMPARE(f.form->findChild<QLabel *>("L_SW_Code")->text(), QStringLiteral("QX301"));
        QCOMPARE(f.form->findChild<QLabel *>("L_SW_Desc")->text(), QStringLiteral("BACnet Set Access"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_InsRow")->text(), QStringLiteral("Insert Row"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_Import")->text(), QStringLiteral("Import…"));
        QCOMPARE(f.form->findChild<QPushButton *>("Btn_Export")->text(), QStringLiteral("Export…"));
        QTabWidget *tabs = f.editor();
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TS_BACnet_in_Read"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("BACnet in Write"));
        QCOMPARE(f.grid(Write)->objectName(), QStringLiteral("ACG_BACnet_in_Write"));
        QCOMPARE(f.model(Read)->columnCount(), 7);
        QCOMPARE(f.model(Write)->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Eng. Unit");
        // Expected when no tables file exists yet: empty grids and the default, short-name limits.
        QCOMPARE(f.status(), QStringLiteral("BACnet in Read objects: 0    BACnet in Write objects: 0    "
                                            "Objects used: 0 / 2000    Object slots of the device: 2047"));
    }

    void longNameSettingSizesTheGridsAtEachShowing()
    {
        Fixture f;
        f.writeTables(objectTables(2, 1));
        // True, false, true checks that the setting is read again at each opening and not only at
        // the first.
        for (const bool longNames : {true, false, true}) {
            f.setLongNames(longNames);
            QVERIFY(f.open());
            QCOMPARE(f.form->longObjectNames(), longNames);
            // Long names halve each grid to 1000 rows, and the status line's limit and device slot
            // count change with it.
            QCOMPARE(f.model(Read)->rowCount(), longNames ? 1000 : 2000);
            QCOMPARE(f.model(Write)->rowCount(), longNames ? 1000 : 2000);
            QCOMPARE(f.cell(Write, 0, Mnemonic), QStringLiteral("write 1"));
            // The total is 3: two read objects plus one write object. The write row survives
            // either grid size.
            QVERIFY2(f.status().endsWith(longNames ? "3 / 1000    Object slots of the device: 1023"
                                                   : "3 / 2000    Object slots of the device: 2047"),
                     qPrintable(f.status()));
            // Nothing was edited, so Cancel closes without a discard question before the next
            // pass.
            f.click("Btn_Cancel");
        }
    }

    void lengthOnChoice_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("length");
        QTest::newRow("chosen in the write grid") << Write << "keys" << "8";
        QTest::newRow("chosen in the read grid") << Read << "keys" << "2";
        QTest::newRow("pasted in the write grid") << Write << "paste" << "8";
        QTest::newRow("pasted in the read grid") << Read << "paste" << "2";
        QTest::newRow("pasted with its Length") << Write << "paste with length" << "3";
        QTest::newRow("filled down in the write grid") << Write << "fill" << "8";
    }
    void lengthOnChoice()
    {
        QFETCH(int, grid);
        QFETCH(QString, how);
        QFETCH(QString, length);
        Fixture f;
        QVERIFY(f.open());
        // Row 0 gets the type so that fill-down from rows 0..1 has something to copy. Row 1's
        // Length is preset to 2 so a change is visible.
        f.model(grid)->editCells(CellBlock{0, 0, {{"Large Analog Value"}}});
        f.model(grid)->editCells(CellBlock{1, Length, {{"2"}}});
        const AccessTables before = f.form->tables();
        // Counted after the setup edits, so only the action under test adds to it.
        const int steps = f.editor()->undoStack()->count();
        AccessTableView *view = f.goTo(grid, 1, Type);
        if (how == u"keys") {
            typeKeys(QStringLiteral("large"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();  // the editor commits on a queued call
        } else if (how == u"fill") {
            view->selectionModel()->select(QItemSelection(f.index(grid, 0, Type), f.index(grid, 1, Type)),
                                           QItemSelectionModel::ClearAndSelect);
            QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
        } else {
            QApplication::clipboard()->setText(how == u"paste" ? QStringLiteral("Large Analog Value\t48\n")
                                                               : QStringLiteral("Large Analog Value\t48\t0\t\t3\n"));
            QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(f.cell(grid, 1, Type), QStringLiteral("Large Analog Value"));
        // A chosen type sets Length to 8 in the write grid, yet the read grid keeps the preset 2,
        // whether the type is typed, pasted or filled down.
        QCOMPARE(f.cell(grid, 1, Length), length);
        // One step takes back the type and the Length it brought.
        QCOMPARE(f.editor()->undoStack()->count(), steps + 1);
        f.editor()->undoStack()->undo();
        QVERIFY(f.form->tables() == before);
    }

    void engUnitCellShowsItsUnitName()
    {
        Fixture f;
        f.writeTables(objectTables(1, 0));
        QVERIFY(f.open());
        // The cell shows the stored unit code, and its tooltip gives that unit's name.
        QCOMPARE(f.index(Read, 0, Unit).data().toString(), QStringLiteral("62"));
        QCOMPARE(f.index(Read, 0, Unit).data(Qt::ToolTipRole).toString(), QStringLiteral("degrees-Celsius"));
        // An empty unit cell has no tooltip at all, rather than an empty one.
        QVERIFY(!f.index(Read, 1, Unit).data(Qt::ToolTipRole).isValid());
    }

    void pickerOpensOnTheEngUnitCell_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("ok");
        QTest::newRow("double click, OK") << false << true;
        QTest::newRow("double click, Cancel") << false << false;
        QTest::newRow("F4, OK") << true << true;
    }
    void pickerOpensOnTheEngUnitCell()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, ok);
        Fixture f;
        f.writeTables(objectTables(0, 2));
        QVERIFY(f.open());
        const AccessTables before = f.form->tables();
        bool shown = false;
        f.whenPickerShown(
            [&] {
                auto *field = f.picker->findChild<QLineEdit *>("E_Selected_EU");
                // The picker opens with the cell's current code, 98 from writeObject.
                QCOMPARE(field->text(), QStringLiteral("98"));
                field->setText(QStringLiteral("62"));
                f.picker->findChild<QPushButton *>(ok ? "Btn_OK" : "Btn_Cancel")->click();
            },
            &shown);
        if (byKey) {
            QTest::keyClick(f.goTo(Write, 1, Unit), Qt::Key_F4);
        } else {
            f.doubleClick(Write, 1, Unit);
        }
        QVERIFY(shown);
        // Only OK writes the picker's choice back; Cancel leaves 98.
        QCOMPARE(f.cell(Write, 1, Unit), ok ? QStringLiteral("62") : QStringLiteral("98"));
        QVERIFY(!cellEditorOpen(f.grid(Write)));  // no cell editor behind the picker
        // The undo stack is at 0 after opening, so OK adds exactly one step and Cancel adds none.
        // Undo on an empty stack does nothing, so the final equality holds in both cases.
        QCOMPARE(f.editor()->undoStack()->count(), ok ? 1 : 0);
        f.editor()->undoStack()->undo();
        QVERIFY(f.form->tables() == before);
    }

    void otherColumnsOpenNoPicker_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("Data Type") << Type;
        QTest::newRow("Position") << Position;
        QTest::newRow("Mnemonic") << Mnemonic;
    }
    void otherColumnsOpenNoPicker()
    {
        QFETCH(int, column);
        Fixture f;
        f.writeTables(objectTables(1, 0));
        QVERIFY(f.open());
        bool shown = false;
        f.whenPickerShown([] {}, &shown);
        f.doubleClick(Read, 0, column);
        // Gives a picker time to show if one wrongly would, before shown is checked.
        QTest::qWait(50);
        QVERIFY(!shown);
        QVERIFY(cellEditorOpen(f.grid(Read)));  // the cell's own editor
    }

    void namesTheDeviceShowsOtherwiseAreMarked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("longNames");
        QTest::addColumn<QString>("tip");
        QTest::newRow("longer than 16")
            << "Outdoor temperature north" << false
            << "[BACnet in Read] row 1: the name \"Outdoor temperature north\" is longer than 16 characters; the "
               "device keeps \"Outdoor temperat\"";
        // The same 25-character name raises no tip when long names are on.
        QTest::newRow("16 characters with long names") << "Outdoor temperature north" << true << "";
        QTest::newRow("beyond Latin-1") << "Δp filter" << false
                                        << "[BACnet in Read] row 1: the name \"Δp filter\" has characters beyond "
                                           "Latin-1; the device shows \"\u0094p filter\"";
        QTest::newRow("repeated") << "write 1" << false
                                  << "the object name \"write 1\" repeats: BACnet in Read row 1, BACnet in Write row 1";
    }
    void namesTheDeviceShowsOtherwiseAreMarked()
    {
        QFETCH(QString, name);
        QFETCH(bool, longNames);
        QFETCH(QString, tip);
        Fixture f;
        f.setLongNames(longNames);
        // The tables are built for the same long-names setting, so their row count matches the
        // grids the dialog opens with.
        AccessTables tables = objectTables(1, 1, longNames);
        tables.read().rows[0][Mnemonic] = name;
        f.writeTables(tables);
        QVERIFY(f.open());
        // Marked just after the grids show.
        const QModelIndex cell = f.index(Read, 0, Mnemonic);
        QTRY_COMPARE(cell.data(Qt::ToolTipRole).toString(), tip);
        if (tip.isEmpty()) {
            QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
            return;
        }
        // A warning's look differs from an error's.
        f.model(Read)->editCells(CellBlock{0, Position, {{"2000"}}});
        QVERIFY(background(cell).isValid());
        QVERIFY(background(f.index(Read, 0, Position)).isValid());
        QVERIFY(background(cell) != background(f.index(Read, 0, Position)));
        if (name == u"write 1")
            QCOMPARE(f.index(Write, 0, Mnemonic).data(Qt::ToolTipRole).toString(), tip);
    }

    void warningsNeverBlockOk()
    {
        Fixture f;
        QVERIFY(f.open());
        const AccessTables wanted = [] {
            AccessTables tables = objectTables(1, 1);
            // The name has a non-Latin-1 character and is longer than 16 characters, so it draws
            // warnings only.
            tables.read().rows[0][Mnemonic] = QStringLiteral("Δp filter of the supply air");
            return tables;
        }();
        f.model(Read)->editCells(CellBlock{0, 0, {wanted.read().rows[0]}});
        f.model(Write)->editCells(CellBlock{0, 0, {wanted.write().rows[0]}});
        f.click("Btn_OK");
        // Warnings neither show an error nor ask a question: OK saves at once, and the file holds
        // the name unshortened.
        QVERIFY(f.dialogs.errors.isEmpty());
        QVERIFY(f.dialogs.questions.isEmpty());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        QCOMPARE(f.file(), serializeAccessTables(wanted));
    }

    void repeatedNamesAreAskedAbout()
    {
        Fixture f;
        AccessTables tables = objectTables(3, 2);
        // Equal in the first 16 characters, which is all the device keeps.
        tables.read().rows[1][Mnemonic] = QStringLiteral("Supply air temperature");
        tables.write().rows[1][Mnemonic] = QStringLiteral("Supply air temperature setpoint");
        // The file on disk differs from the edited tables, so an unchanged file proves that
        // answering No saved nothing.
        f.writeTables(objectTables(1, 0));
        const QByteArray file = f.file();
        QVERIFY(f.open());
        const auto firstRows = [](const CellTable &grid, int count) {
            return QList<QStringList>(grid.rows.begin(), grid.rows.begin() + count);
        };
        f.model(Read)->editCells(CellBlock{0, 0, firstRows(tables.read(), 3)});
        f.model(Write)->editCells(CellBlock{0, 0, firstRows(tables.write(), 2)});
        // The cursor starts away from the repeat, so the test shows that OK moves it.
        f.goTo(Read, 2, Type);

        f.click("Btn_OK");  // answered No
        // The question quotes only the first 16 characters, since that is where the two names
        // meet.
        QCOMPARE(f.dialogs.questions,
                 QStringList{"BACnet needs a unique name for every object of the device. These names repeat; save "
                             "anyway?\n\nthe object name \"Supply air tempe\" repeats: BACnet in Read row 2, BACnet "
                             "in Write row 2"});
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.file(), file);
        QCOMPARE(f.editor()->currentIndex(), Read);
        // After No, the cursor goes to the first repeated cell, read row index 1 (row 2 in the
        // message), in the Mnemonic column.
        QCOMPARE(f.grid(Read)->currentIndex(), f.index(Read, 1, Mnemonic));

        f.dialogs.answers = {Dialogs::Answer::Yes};
        f.click("Btn_OK");
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        // Answering Yes saves the full names as edited; they are not cut to 16 characters.
        QCOMPARE(f.file(), serializeAccessTables(tables));
    }

    void okStopsOnTheFirstInvalidCell_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("failing");  // the column the failure names
        QTest::addColumn<QString>("message");
        QTest::newRow("read span") << Read << 1 << Position << "1436" << Length
                                   << "Error row 2!! [BACnet in Read] Too many bytes to save starting from the "
                                      "Position indicate";
        QTest::newRow("write length")
            << Write << 0 << Length << "2" << Length
            << "Error row 1!! [BACnet in Write] Length value not valid for this BACnet object. It Must be equal to 4";
    }
    void okStopsOnTheFirstInvalidCell()
    {
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(int, failing);
        QFETCH(QString, message);
        Fixture f;
        f.writeTables(objectTables(2, 2));
        const QByteArray file = f.file();
        QVERIFY(f.open());
        f.model(grid)->editCells(CellBlock{row, column, {{value}}});
        QVERIFY(background(f.index(grid, row, failing)).isValid());  // marked while editing
        // The other grid is put in front, so the test shows that OK brings the failing grid
        // forward.
        f.editor()->setCurrentIndex(1 - grid);
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.errors, QStringList{message});
        QVERIFY(f.dialogs.questions.isEmpty());
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.editor()->currentIndex(), grid);
        // The cursor lands on the cell the failure names, which may differ from the edited cell.
        QCOMPARE(f.grid(grid)->currentIndex(), f.index(grid, row, failing));
        QCOMPARE(f.file(), file);
    }

    void cancelLeavesTheFileAsItWas()
    {
        Fixture f;
        // Written by hand, so that any rewrite would show.
        const QByteArray file = "<?xml version=\"1.0\"?>\n<BACnet_to_Modbus>\n  <BACnet_in_Read>\n"
                                "    <row Data_Type=\"Analog Input\" Eng_Unit=\"62\" Position=\"0\" Bit=\"\" "
                                "Length=\"4\" Mnemonic=\"m\"/>\n  </BACnet_in_Read>\n  <BACnet_in_Write/>\n"
                                "</BACnet_to_Modbus>\n";
        // A byte-for-byte comparison later shows that Cancel did not rewrite the file.
        writeFile(f.state.fileBacnetAccess, file);
        QVERIFY(f.open());
        f.model(Read)->editCells(CellBlock{0, Mnemonic, {{"changed"}}});
        f.dialogs.answers = {Dialogs::Answer::Discard};
        f.click("Btn_Cancel");
        // Discard closes the dialog as Rejected without touching the file, after one question.
        QCOMPARE(f.form->result(), int(QDialog::Rejected));
        QCOMPARE(f.file(), file);
        QCOMPARE(f.dialogs.questions, QStringList{"Discard the changes to the table?"});
    }

    void deleteRowAsksWithItsOwnText()
    {
        Fixture f;
        f.writeTables(objectTables(0, 3));
        QVERIFY(f.open());
        f.goTo(Write, 1, Mnemonic);
        f.dialogs.answers = {Dialogs::Answer::Yes};
        f.click("Btn_DelRow");
        // The question numbers rows from 1: row index 1 is "Row number 2".
        QCOMPARE(f.dialogs.questions, QStringList{"Are you sure to delete the Row number 2"});
        // Rows below the deleted one move up: "write 3" takes index 1.
        QCOMPARE(f.cell(Write, 1, Mnemonic), QStringLiteral("write 3"));
        // Two of the three write rows remain, and there are no read objects.
        QVERIFY(f.status().contains("Objects used: 2 / 2000"));
    }

    void startCellHoldsForOneOpening()
    {
        Fixture f;
        f.writeTables(objectTables(3, 40));
        // GridRow is 1-based here: GridRow{30} puts the cursor on row index 29.
        f.form->setStartCell(GridId::BacnetWrite, GridRow{30});
        QVERIFY(f.open());
        QCOMPARE(f.editor()->currentIndex(), Write);
        QCOMPARE(f.grid(Write)->currentIndex(), f.index(Write, 29, Type));
        f.click("Btn_Cancel");
        // The second opening starts again from the Read tab with the Write grid's cursor at the
        // top, so the start cell is used once.
        QVERIFY(f.open());
        QCOMPARE(f.editor()->currentIndex(), Read);
        QCOMPARE(f.grid(Write)->currentIndex(), f.index(Write, 0, Type));
    }
};

QTEST_MAIN(TestTFBACnetSetAccess)
#include "tst_tf_bacnet_set_access.moc"
