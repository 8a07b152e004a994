/*
 * Drives the main window through two dialog flows, with recorded dialogs standing in for message
 * boxes and folder pickers. Each test writes configurations as XML request tables into a temporary
 * program folder. The work to do inside each dialog is registered with whenShown before the click
 * that opens it, and nested registrations follow the order the dialogs appear. The first test
 * compares the open configuration with another, opens a difference in the access table editor and
 * comes back to the list. The second test recovers a configuration from built bank files and
 * checks that compiling it again gives the same bytes.
 */
#include "../../core/access/access_test_rows.h"
#include "modal.h"
#include "recording_dialogs.h"
#include "test_support.h"

#include "core/image/bank_images.h"
#include "core/image/bank_set.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/tf_set_access_tcp.h"
#include "gui/image/compare_window.h"
#include "gui/image/difference_list_model.h"
#include "gui/shell/main_window.h"
#include "gui/shell/new_project_dialog.h"
#include "gui/shell/open_conf_dialog.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace accesstest;

namespace {

const QString Web = QStringLiteral("http://127.0.0.1:9");

// PROJECTS/<name> with requests, remembered as the open configuration when asked.
void writeConfiguration(const QString &dirProgram, const QString &name, const QList<QStringList> &readRequests, bool remember)
{
    // Starts from blank tables, fills only the read table with the given rows, and saves them as
    // the project's ModbusTCPM_SetAccess.xml.
    AccessTables requests = blankRequestTables();
    fill(requests.read(), readRequests);
    testsupport::writeFile(dirProgram + "/PROJECTS/" + name + "/ModbusTCPM_SetAccess.xml", serializeAccessTables(requests));
    if (remember) {
        testsupport::writeFile(dirProgram + "/Tessiva.xml",
                               "<Conf_Settings><lastproj><projectname>" + name.toUtf8() + "</projectname></lastproj></Conf_Settings>");
    }
}

// Reads each row's display text in row order, so the test checks what the list shows rather than
// the difference objects behind it.
QStringList shownLines(const DifferenceListModel *model)
{
    QStringList lines;
    for (int r = 0; r < model->rowCount(); ++r)
        lines << model->data(model->index(r)).toString();
    return lines;
}

} // namespace

class TestCompareWindow : public QObject {
    Q_OBJECT

private slots:
    void compareOpensTheRowAskedFor();
    void recoverFromOpenConfiguration();
};

// The open configuration against another: one line per difference; a double
// click opens the table at that row, and the list comes back compared again.
void TestCompareWindow::compareOpensTheRowAskedFor()
{
    QTemporaryDir dir;
    // Plant1 has three read rows and Plant2 has two, differing only by the Address=7 row in second
    // place, so one line is expected: row 2 added.
    writeConfiguration(dir.path(), "Plant1", {readRequest({"Mnemonic=a"}), readRequest({"Address=7", "Mnemonic=new"}), readRequest({"Address=9", "Mnemonic=b"})}, true);
    writeConfiguration(dir.path(), "Plant2", {readRequest({"Mnemonic=a"}), readRequest({"Address=9", "Mnemonic=b"})}, false);
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    // The folder the recorded dialogs hand back when Compare asks for one.
    dialogs.folderNames = {dir.filePath("PROJECTS/Plant2")};

    TFCompare *compare = w.compareDialog();
    TFSetAccessTCP *table = w.setAccessTcpDialog();
    QStringList firstLines;
    QStringList againLines;
    GridRow cursor;
    // The order follows the dialogs: the compare list first, then the table opened by the double
    // click, then the compare list again once the table is rejected, which is closed last.
    whenShown(compare, [&] {
        firstLines = shownLines(compare->model());
        whenShown(table, [&] {
            cursor = table->editor()->currentRow();
            whenShown(compare, [&] {
                againLines = shownLines(compare->model());
                compare->findChild<QPushButton *>("Btn_Close")->click();
            });
            table->reject();
        });
        QListView *list = compare->findChild<QListView *>("LV_Differences");
        list->scrollTo(compare->model()->index(0));  // laid out
        const QRect line = list->visualRect(compare->model()->index(0));
        // An item view takes a double click on the line it was pressed on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
        // Rejecting here lets the click on Btn_Compare return, so the checks below report the miss
        // instead of the test waiting.
        if (compare->isVisible() && !table->isVisible())
            compare->reject();  // the double click did not reach the line
    });
    w.findChild<QPushButton *>("Btn_Compare")->click();

    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QCOMPARE(firstLines, QStringList{"Modbus Read row 2 added"});
    // The cursor lands on the row that the difference line names.
    QCOMPARE(cursor.value, 2);
    QCOMPARE(againLines, firstLines);

    // A folder that is neither a configuration nor a bin folder is told.
    dialogs.folderNames = {dir.filePath("PROJECTS")};
    w.findChild<QPushButton *>("Btn_Compare")->click();
    // Errors were empty after the first compare, so exactly this one message was added.
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY2(dialogs.errors.front().endsWith("holds neither a configuration nor bank files."), qPrintable(dialogs.errors.front()));
}

// Open Configuration, Recover from bank files…: a bin folder, a name, and the
// configuration made again is open, its notes shown.
void TestCompareWindow::recoverFromOpenConfiguration()
{
    QTemporaryDir dir;
    // One default read request, built below into Plant1/bin, which is the folder the recovery is
    // pointed at.
    writeConfiguration(dir.path(), "Plant1", {readRequest()}, false);
    const QString plant1 = dir.filePath("PROJECTS/Plant1");
    QVERIFY(buildProject(plant1).ok());
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    dialogs.folderNames = {plant1 + "/bin"};

    TFOpenConf *open = w.openConfDialog();
    TFNew_Project *name = w.newProjectDialog();
    // Btn_Recover opens the name dialog inside the open-configuration dialog, so the name is
    // entered before Btn_Recover is clicked.
    whenShown(open, [&] {
        whenShown(name, [&] {
            name->findChild<QLineEdit *>("E_New_Proj")->setText("Again");
            name->findChild<QPushButton *>("Btn_OK")->click();
        });
        open->findChild<QPushButton *>("Btn_Recover")->click();
    });
    w.findChild<QPushButton *>("Btn_Open")->click();

    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QCOMPARE(w.state().nameProject(), QString("Again"));
    QCOMPARE(dialogs.informations.size(), 1);
    QVERIFY(dialogs.informations.front().startsWith("The bank files were built without ParGen.xml; the recovered configuration has none either."));
    QVERIFY(dialogs.informations.front().contains("Not in the image: the Mnemonic of 1 requests, left empty."));

    // Compiling the recovered configuration must give every bank file byte for byte, so recovery
    // keeps all that the image holds.
    const Result<BankImages> rebuilt = Compile_Configuration(w.state().pathProject);
    QVERIFY(rebuilt.ok());
    for (const BankFile &file : bankFiles(*rebuilt))
        QVERIFY2(file.bytes == testsupport::readFile(plant1 + "/bin/" + file.name), qPrintable(file.name));
}

QTEST_MAIN(TestCompareWindow)
#include "tst_compare_window.moc"
