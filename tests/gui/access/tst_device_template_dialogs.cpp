/*
 * Drives the Set Modbus Access form through saving two selected read requests as a device template
 * and then adding a device built from that template, with the fixture's scripted dialog answers
 * supplying user input. The request and object files are written before create() so that FormShow
 * loads them. The saved template is read back from disk, and Add Device runs through a runner that
 * fills its dialog and presses OK. The test then checks that this is a single undoable step, and
 * that the form's OK writes both the request and the object tables to their files.
 */
#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/tf_add_device.h"
#include "gui/access/tf_set_access_tcp.h"

#include "../../core/access/access_test_rows.h"
#include "core/access/device_template.h"
#include "form_fixture.h"
#include "test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

using namespace accesstest;

class TestDeviceTemplateDialogs : public QObject {
    Q_OBJECT

private slots:
    // Save as Template from the selected requests, then Add Device: one
    // undoable step in the dialog, and OK writes both files.
    void saveThenAddAsOneUndoStep()
    {
        FormFixture<TFSetAccessTCP> f;
        // Set before create() so the template lands inside the fixture's directory, where the
        // check below loads it as TEMPLATES/Meter.xml.
        f.state.dirTemplates = f.dir.filePath("TEMPLATES");
        // Two requests and two objects at positions 100 and 104; the saved template is expected to
        // carry two of each.
        AccessTables requests = blankRequestTables();
        fill(requests.read(), {readRequest({"Position=100", "NPoint=2", "Mnemonic=volts"}),
                               readRequest({"Position=104", "NPoint=2", "Mnemonic=amps"})});
        AccessTables objects = blankObjectTables(false);
        fill(objects.read(), {readObject({"Position=100", "Length=4", "Mnemonic=V"}),
                              readObject({"Position=104", "Length=4", "Mnemonic=A"})});
        testsupport::writeFile(f.state.fileModbusAccess, serializeAccessTables(requests));
        testsupport::writeFile(f.state.fileBacnetAccess, serializeAccessTables(objects));
        f.create();
        TFSetAccessTCP &form = *f.form;
        form.FormShow();

        AccessTableView *grid = form.editor()->view(0);
        // Rows 0 and 1 are selected as whole rows through column 1; ClearAndSelect drops any
        // earlier selection, so the template takes exactly these two.
        grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 1), grid->model()->index(1, 1)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // One answer of three values for the template prompt; the first, "Meter", becomes the
        // saved file's name.
        f.dialogs.valueAnswers = {QVariantList{"Meter", "Acme M1", "two registers"}};
        form.saveAsTemplate();
        QCOMPARE(f.dialogs.errors, QStringList{});
        const Result<DeviceTemplate> saved = loadDeviceTemplate(f.dir.filePath("TEMPLATES/Meter.xml"));
        QVERIFY(saved.ok());
        QCOMPARE(saved->requestCount(), 2);
        QCOMPARE(saved->objectCount(), 2);

        // The snapshot and step count let the test prove that Add Device pushes exactly one undo
        // step and that undoing it restores the tables.
        const AccessTables before = form.tables();
        QUndoStack *undo = form.editor()->undoStack();
        const int steps = undo->count();
        // The runner replaces the interactive dialog: it sets IP, unit and mnemonic prefix, then
        // presses OK itself.
        form.setAddDeviceRunner([](TFAddDevice &window) {
            window.findChild<QLineEdit *>("E_IP")->setText("10.0.0.5");
            window.findChild<QSpinBox *>("E_Unit")->setValue(7);
            window.findChild<QLineEdit *>("E_Prefix")->setText("N_");
            window.Btn_OKClick();
        });
        form.addDevice();
        QCOMPARE(f.dialogs.errors, QStringList{});
        QCOMPARE(undo->count(), steps + 1);
        // The device's rows follow the two existing ones. Row 3 holds the template's second
        // request: its position reads 4 rather than the saved 104, and its mnemonic gains the N_
        // prefix.
        const CellTable &read = form.tables().read();
        QCOMPARE(read.rows[2][0], QStringLiteral("10.0.0.5"));
        QCOMPARE(read.rows[2][2], QStringLiteral("7"));
        QCOMPARE(read.rows[3][requestColumns(GridId::ModbusRead).position], QStringLiteral("4"));
        QCOMPARE(read.rows[3][requestColumns(GridId::ModbusRead).mnemonic], QStringLiteral("N_amps"));
        // The object rows for the other file wait here until OK, and undoing the step must clear
        // them again.
        QVERIFY(form.pendingOtherTables().has_value());

        undo->undo();
        QCOMPARE(form.tables(), before);
        QVERIFY(!form.pendingOtherTables().has_value());
        undo->redo();
        QCOMPARE(form.tables().read().rows[3][0], QStringLiteral("10.0.0.5"));

        // OK writes both files: the object file's row 3 gets the same position 4 with mnemonic
        // N_A, and the request file's row 3 matches the grid.
        form.findChild<QPushButton *>("Btn_OK")->click();
        QCOMPARE(f.dialogs.errors, QStringList{});
        const TableLoad writtenObjects = loadObjectTables(f.state.fileBacnetAccess, false);
        QCOMPARE(writtenObjects.tables.read().rows[3][object_column::Position], QStringLiteral("4"));
        QCOMPARE(writtenObjects.tables.read().rows[3][object_column::Mnemonic], QStringLiteral("N_A"));
        QCOMPARE(loadRequestTables(f.state.fileModbusAccess).tables.read().rows[3], form.tables().read().rows[3]);
    }
};

QTEST_MAIN(TestDeviceTemplateDialogs)
#include "tst_device_template_dialogs.moc"
