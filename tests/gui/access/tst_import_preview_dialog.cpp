/*
 * Tests the import preview dialog over CSV imports into an object grid that already holds rows T1
 * and T2. Preview builds the dialog with a callback that records each mode it is asked for and
 * runs importGridCsv for that mode. The dialog asks for Replace and then Append while it is
 * constructed, and lists the chosen mode's row changes in a table. It disables a mode's button
 * when that import reports problems.
 */
#include "../../core/access/access_test_rows.h"

#include "gui/access/import_preview_dialog.h"

#include "core/access/csv_table.h"
#include "core/shell/text_catalogue.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace accesstest;

namespace {

// Column titles in the order the test rows fill them, separated by semicolons.
const QByteArray Header = "Data Type;Eng. Unit;Position;Start Bit;Length;Mnemonic\n";

// The dialog over imports of the CSV into a grid of two objects.
struct Preview {
    TextCatalogue catalogue;
    AccessTables onFile = blankObjectTables(false);
    QList<ImportMode> asked;
    std::unique_ptr<ImportPreviewDialog> dialog;

    explicit Preview(const QByteArray &csv)
    {
        fill(onFile.read(), {readObject({"Mnemonic=T1"}), readObject({"Mnemonic=T2"})});
        const QStringList titles = gridTitles(onFile.schema(0), catalogue);
        // The callback reaches asked and onFile through this, so a Preview must stay where it was
        // built for as long as its dialog lives; csv and titles are copied because the
        // constructor's arguments do not outlast it.
        dialog = std::make_unique<ImportPreviewDialog>(
            [&, csv, titles](ImportMode mode) {
                asked.append(mode);
                return importGridCsv(csv, onFile, 0, mode, {titles}, u',');
            },
            titles, catalogue);
    }
    // The lookups rely on the dialog's object names; the list is its only QTableView.
    QPushButton *button(const char *name) const { return dialog->findChild<QPushButton *>(name); }
    QAbstractItemModel *list() const { return dialog->findChild<QTableView *>()->model(); }
    QString summary() const { return dialog->findChild<QLabel *>(QStringLiteral("L_Summary"))->text(); }
};

} // namespace

class TestImportPreviewDialog : public QObject {
    Q_OBJECT

private slots:
    void showsBothModesAndReturnsTheChosenOne()
    {
        // Against T1 and T2 on file, Replace keeps T1, changes T2 to "T2 new" and adds T3. That
        // gives 1 added, 0 removed and 1 changed, and the list shows only the two rows that
        // differ.
        Preview p(Header + "Analog Input;62;0;;2;T1\nAnalog Input;62;0;;2;T2 new\nAnalog Input;62;0;;2;T3\n");
        QCOMPARE(p.asked, (QList<ImportMode>{ImportMode::Replace, ImportMode::Append}));
        QCOMPARE(p.dialog->objectName(), QStringLiteral("TFImportPreview"));
        QCOMPARE(p.dialog->shownMode(), ImportMode::Replace);
        QVERIFY(p.summary().startsWith(QStringLiteral("3 rows in the file: 1 rows added, 0 removed, 1 changed; 1 cells change")));
        QCOMPARE(p.list()->rowCount(), 2);
        // Column 2 holds the old value and column 3 the new one, while column 4 describes the
        // change.
        QCOMPARE(p.list()->index(0, 2).data().toString(), QStringLiteral("T2"));
        QCOMPARE(p.list()->index(0, 3).data().toString(), QStringLiteral("T2 new"));
        QCOMPARE(p.list()->index(1, 4).data().toString(), QStringLiteral("row added"));

        // Under Append none of the three file rows match, so all three are listed as added.
        p.dialog->showMode(ImportMode::Append);
        QCOMPARE(p.list()->rowCount(), 3);
        p.button("Btn_Append")->click();
        QCOMPARE(p.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(p.dialog->chosenMode(), std::optional<ImportMode>(ImportMode::Append));
        // Appending leaves the two rows on file followed by the three imported ones, so the table
        // ends at 5.
        QCOMPARE(tableEnd(p.dialog->import(ImportMode::Append).tables.read(), gridSchema(GridId::BacnetRead)), 5);
    }

    void problemsDisableTheirMode()
    {
        // 1999 rows replace the table but do not fit after its two rows.
        Preview p(Header + QByteArray("Analog Input;62;0;;2;T\n").repeated(1999));
        QVERIFY(p.button("Btn_Replace")->isEnabled());
        QVERIFY(!p.button("Btn_Append")->isEnabled());

        Preview bad(Header + "Analog Input;x;0;;2;T1\n");
        QVERIFY(!bad.button("Btn_Replace")->isEnabled());
        QVERIFY(!bad.button("Btn_Append")->isEnabled());
        QVERIFY(bad.list()->index(0, 4).data().toString().startsWith(QStringLiteral("problem: line 2, column 2: ")));
        // Cancel rejects the dialog and leaves no mode chosen.
        bad.button("Btn_Cancel")->click();
        QCOMPARE(bad.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(bad.dialog->chosenMode(), std::nullopt);
    }
};

QTEST_MAIN(TestImportPreviewDialog)
#include "tst_import_preview_dialog.moc"
