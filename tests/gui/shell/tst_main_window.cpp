/*
 * Tests of the program's main window, each building a TFTessivoreFirmWare over its own temporary
 * program folder, so no test sees another's files or settings. The window gets a RecordingDialogs
 * that records the errors, questions, informations and opened links it reports, and hands back the
 * answers, save names and value answers a test queued in its lists beforehand. Modal steps are
 * driven by registering a callback with whenShown before the click that opens the dialog. The
 * callback works on the shown dialog and closes it, and only then does the click return. The test
 * checks files, labels, status text and recorded dialogs after that.
 */
#include "canned_http_server.h"
#include "modal.h"
#include "recording_dialogs.h"
#include "gui/access/access_table_model.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/data_map_view.h"
#include "gui/access/data_map_window.h"
#include "gui/access/access_table_view.h"
#include "gui/access/tf_bacnet_eng_unit.h"
#include "gui/access/tf_bacnet_set_access.h"
#include "gui/access/tf_set_access_tcp.h"
#include "gui/communication/tf_par_gen.h"
#include "gui/image/tf_boot_tcp.h"
#include "gui/shell/about_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/shell/new_project_dialog.h"
#include "gui/shell/open_conf_dialog.h"
#include "core/shell/release_check.h"
#include "gui/shell/soft_options_dialog.h"
#include "test_support.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Release-check address for tests that make no check: a fresh settings file leaves the release
// timer stopped (firstStartInEmptyFolder asserts it), and these tests never tick it.
const QString Web = QStringLiteral("http://127.0.0.1:9");

// Returns a "<no name>" text instead of failing when the label is missing, so a renamed label
// shows up as a readable QCOMPARE mismatch rather than a null dereference.
QString labelText(QWidget *w, const char *name)
{
    auto *l = w->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Searches all descendants of w by object name; the result is nullptr when no push button has that
// name.
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

// A program folder whose settings reopen the configuration Plant1.
void rememberPlant1(const QString &dirProgram)
{
    // QVERIFY in a void helper returns only from this helper on failure; the failure is still
    // recorded and the calling test goes on with the folder it has.
    QVERIFY(QDir().mkpath(dirProgram + "/PROJECTS/Plant1"));
    // The window reads this at construction and opens PROJECTS/Plant1, which the tests using it
    // confirm with state().hasProject() or by reaching steps that need a project.
    writeFile(dirProgram + "/Tessiva.xml",
              "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj></Conf_Settings>");
}

} // namespace

// Each slot builds its own folder and window; the _data slots supply rows, and their partner slot
// runs once per row with a fresh folder each time.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void firstStartInEmptyFolder();
    void rememberedConfigurationGone();
    void stepsNeedAConfiguration_data();
    void stepsNeedAConfiguration();
    void setCommunicationOpensWithConfiguration();
    void setModbusAccessOpensWithConfiguration();
    void setBacnetAccessSavesWhatExportAndBuildRead();
    void dataMapOpensRequestedRowInSetModbusAccess();
    void updateDeviceBuildsOrRefuses();
    void edeFileNameAndOverwriteQuestion();
    void edeLayoutChoiceIsRemembered();
    void newConfigurationRefusals_data();
    void newConfigurationRefusals();
    void newConfigurationOpensIt();
    void openPreselectsWithoutCase();
    void openWithEmptyListKeepsPreviousChoice();
    void languageSwitchThenCancelThenOk();
    void optionsOkAndCancel();
    void aboutKeepsEnglishAndOpensProductPage();
    void releaseNotices_data();
    void releaseNotices();
    void failedSettingsWriteIsToldAndWindowCloses();
};

// In an empty folder the constructor creates the three subfolders and comes up with no
// configuration, in English, with the step layout fixed in pixels.
void TestMainWindow::firstStartInEmptyFolder()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    {
        TFTessivoreFirmWare w(dir.path(), dialogs, Web);
        for (const char *d : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(dir.filePath(d)).isDir());
        // The window comes up without its dialogs: each is made at its first use.
        QCOMPARE(w.findChildren<QDialog *>(), QList<QDialog *>());
        QCOMPARE(labelText(&w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        QCOMPARE(labelText(&w, "L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
        QCOMPARE(labelText(&w, "L_SW_Code"), QStringLiteral("QX301"));
        QCOMPARE(button(&w, "Btn_New")->text(), QStringLiteral("New Configuration"));
        // Fixed positions: a change to the window's layout must update this point and the 694x440
        // size below.
        QCOMPARE(button(&w, "Btn_CreateBin")->geometry().topLeft(), QPoint(80, 288));
        QCOMPARE(w.size(), QSize(694, 440));
        QVERIFY(!w.releaseTimer()->isCounting());
        QVERIFY(w.windowTitle().endsWith(" - Tessiva QX301 - BACnet / Modbus TCP m "));
        w.show();
        w.close();
    }
    QVERIFY(dialogs.errors.isEmpty());
    // A first run with no settings file writes English as the language.
    QVERIFY(readFile(dir.filePath("Tessiva.xml")).contains("<language>English</language>"));
}

// The settings name a project whose folder does not exist: no project is opened, no error is
// shown, and the stale name survives in the rewritten settings file.
void TestMainWindow::rememberedConfigurationGone()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Tessiva.xml"), "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj></Conf_Settings>");
    RecordingDialogs dialogs;
    {
        TFTessivoreFirmWare w(dir.path(), dialogs, Web);
        QVERIFY(!w.state().hasProject());
        QCOMPARE(labelText(&w, "L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
        w.show();
        w.close();
    }
    QVERIFY(dialogs.errors.isEmpty());
    QVERIFY(readFile(dir.filePath("Tessiva.xml")).contains("<projectname>Gone</projectname>"));
}

// One row per step button that needs an open configuration.
void TestMainWindow::stepsNeedAConfiguration_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"Btn_Prm_Gen", "Btn_ModTCPM_SetAccess", "Btn_ModTCPM_BACnet_SetAccess", "Btn_BACnet_EDE_File",
                          "Btn_Data_Map", "Btn_CreateBin", "Btn_Compare"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

// The folder is fresh and empty, so no configuration is open; each step must refuse with exactly
// this one error and no question or information.
void TestMainWindow::stepsNeedAConfiguration()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    w.findChild<QPushButton *>(name)->click();
    QCOMPARE(dialogs.errors, QStringList{"Error! Project not Valid"});
    QVERIFY(dialogs.questions.isEmpty() && dialogs.informations.isEmpty());
}

void TestMainWindow::setCommunicationOpensWithConfiguration()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    QVERIFY(w.state().hasProject());
    bool shown = false;
    // Registered before the click: the click runs the dialog and comes back only after the
    // callback has closed it.
    whenShown(w.parGenDialog(), [&] {
        shown = true;
        w.parGenDialog()->reject();
    });
    button(&w, "Btn_Prm_Gen")->click();
    QVERIFY(shown);
    QVERIFY(dialogs.errors.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("PROJECTS/Plant1/ParGen.xml")));  // Cancel writes nothing
}

void TestMainWindow::setModbusAccessOpensWithConfiguration()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    // BACnet_Type 0 in the communication file, read when the access dialog and the build start.
    writeFile(dir.filePath("PROJECTS/Plant1/ParGen.xml"), "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFSetAccessTCP *form = w.setAccessTcpDialog();
    bool shown = false;
    whenShown(form, [&] {
        shown = true;
        // Sixteen cells for read row 0 in the grid's column order; the last one is the mnemonic,
        // which is what the saved file is searched for below.
        const QStringList request{"192.168.1.10", "502", "1", "Holding Register", "0", "2", "1000", "3",
                                  "0", "", "N", "Little", "1", "N", "N", "Temperature"};
        // Writes the block at row 0, column 0, as one edit, just as a paste would put it into the
        // grid.
        form->editor()->model(0)->editCells(CellBlock{0, 0, {request}});
        form->findChild<QPushButton *>("Btn_OK")->click();
    });
    button(&w, "Btn_ModTCPM_SetAccess")->click();
    QVERIFY(shown);
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QVERIFY(dialogs.informations.isEmpty());
    QVERIFY(readFile(dir.filePath("PROJECTS/Plant1/ModbusTCPM_SetAccess.xml")).contains("Mnemonic=\"Temperature\""));

    // Update Device builds what the dialog saved.
    whenShown(w.updateDialog(), [&] { static_cast<QDialog *>(w.updateDialog())->reject(); });
    button(&w, "Btn_CreateBin")->click();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QVERIFY(QFileInfo::exists(dir.filePath("PROJECTS/Plant1/bin/bank1.bin")));
}

void TestMainWindow::dataMapOpensRequestedRowInSetModbusAccess()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    // Three read requests at bytes 0, 10 and 20; no object shows them.
    AccessTables requests = blankRequestTables();
    for (int r = 0; r < 3; ++r)
        requests.read().rows[std::size_t(r)] = {"192.168.1.10", "502", "1", "Holding Register", "0", "1", "1000", "3",
                                                QString::number(10 * r), "", "N", "Little", "1", "N", "N", "T"};
    writeFile(dir.filePath("PROJECTS/Plant1/ModbusTCPM_SetAccess.xml"), serializeAccessTables(requests));
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    // The Data Map button's place and caption are pinned here as they are for the main window's
    // other steps.
    QCOMPARE(button(&w, "Btn_Data_Map")->geometry().topLeft(), QPoint(258, 244));
    QCOMPARE(button(&w, "Btn_Data_Map")->text(), QStringLiteral("Data Map"));

    TFDataMap *map = w.dataMapDialog();
    TFSetAccessTCP *table = w.setAccessTcpDialog();
    bool mapShown = false;
    bool mapBack = false;
    GridRow cursor;
    whenShown(map, [&] {
        mapShown = true;
        // Bit 160 is 20 * 8, the first bit of byte 20 in the input area, where the third request
        // is placed.
        QCOMPARE(map->view()->bitUse(DataArea::Input, 20 * 8), BitUse::FedOnly);
        // Registered inside the map's callback, before the double click that opens the table over
        // the map.
        whenShown(table, [&] {
            cursor = table->editor()->currentRow();
            QCOMPARE(table->editor()->activeGrid(), 0);
            // Once the table closes, the map is back where the user left it.
            whenShown(map, [&] {
                mapBack = true;
                map->reject();
            });
            table->reject();
        });
        // The centre of byte 20's cell in the view's viewport coordinates, where the double click
        // must land to open that byte's request.
        const QPoint byte20 = map->view()->byteRect(DataArea::Input, 20).center();
        QTest::mouseDClick(map->view()->viewport(), Qt::LeftButton, {}, byte20);
    });
    button(&w, "Btn_Data_Map")->click();
    QVERIFY(mapShown);
    QVERIFY(mapBack);
    QVERIFY(!map->isVisible());
    // The request at byte 20 is the third written (r = 2); the editor reports it as GridRow{3}.
    QCOMPARE(cursor, GridRow{3});
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
}

void TestMainWindow::setBacnetAccessSavesWhatExportAndBuildRead()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    writeFile(dir.filePath("PROJECTS/Plant1/ParGen.xml"),
              "<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>");
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFBACnetSetAccess *form = w.bacnetAccessDialog();
    TFBACnet_Eng_Unit *picker = w.unitPickerDialog();
    bool shown = false;
    whenShown(form, [&] {
        shown = true;
        AccessTableModel *read = form->editor()->model(0);
        QCOMPARE(read->rowCount(), 1000);  // long object names
        // Two rows with the same name "Supply air" in column 5; row 0 leaves its unit (column 1)
        // empty for the picker to fill.
        read->editCells(CellBlock{0, 0, {{"Analog Input", "", "0", "", "4", "Supply air"},
                                         {"Analog Input", "62", "4", "", "4", "Supply air"}}});
        // The unit from the picker.
        whenShown(picker, [&] {
            picker->findChild<QLineEdit *>("E_Selected_EU")->setText(QStringLiteral("98"));
            picker->findChild<QPushButton *>("Btn_OK")->click();
        });
        // F4 on row 0, column 1 opens the unit picker, whose callback above types 98 and confirms;
        // the saved file then shows Eng_Unit 98 at Position 0.
        form->editor()->view(0)->showCell(0, 1);
        QTest::keyClick(form->editor()->view(0), Qt::Key_F4);
        // The repeated name is asked about (No), then renamed.
        form->findChild<QPushButton *>("Btn_OK")->click();
        QCOMPARE(dialogs.questions.size(), 1);
        read->editCells(CellBlock{1, 5, {{"Return air"}}});
        form->findChild<QPushButton *>("Btn_OK")->click();
    });
    button(&w, "Btn_ModTCPM_BACnet_SetAccess")->click();
    QVERIFY(shown);
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    const QByteArray saved = readFile(dir.filePath("PROJECTS/Plant1/ModbusTCPM_BACnet_SetAccess.xml"));
    QVERIFY(saved.contains("Eng_Unit=\"98\" Position=\"0\""));
    QVERIFY(saved.contains("Mnemonic=\"Return air\""));

    // The EDE export and Update Device read what the dialog saved.
    dialogs.saveNames = {dir.filePath("plant")};
    button(&w, "Btn_BACnet_EDE_File")->click();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QVERIFY(readFile(dir.filePath("plant.csv")).contains("Return air"));
    whenShown(w.updateDialog(), [&] { static_cast<QDialog *>(w.updateDialog())->reject(); });
    button(&w, "Btn_CreateBin")->click();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QVERIFY(readFile(dir.filePath("PROJECTS/Plant1/bin/bank1.bin")).contains("Return air"));
}

void TestMainWindow::updateDeviceBuildsOrRefuses()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    // BACnet_Type 1, which the update dialog must report after the build.
    writeFile(dir.filePath("PROJECTS/Plant1/ParGen.xml"), "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>");
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);

    bool updateDialogShown = false;
    whenShown(w.updateDialog(), [&] {
        updateDialogShown = true;
        static_cast<QDialog *>(w.updateDialog())->reject();
    });
    button(&w, "Btn_CreateBin")->click();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QVERIFY(updateDialogShown);  // only after all five files were written
    QVERIFY(dialogs.informations.isEmpty());  // the status line tells, nothing stops the update
    QCOMPARE(w.statusText(), "Bank files written to " + QDir::toNativeSeparators(dir.filePath("PROJECTS/Plant1/bin"))
                                 + ": bank1.bin, bank1_K64.bin, bank2_K64.bin, bank1_ESP32.bin, bank2_ESP32.bin.");
    QCOMPARE(w.updateDialog()->bacnetType(), 1);
    const QString bank = dir.filePath("PROJECTS/Plant1/bin/bank1.bin");
    // Each bank file is 102400 bytes, that is 100 * 1024; the content is kept to check that a
    // refused build leaves it alone.
    QCOMPARE(QFileInfo(bank).size(), 102400);
    const QByteArray before = readFile(bank);

    // A malformed number stops the build: the message names the place, no bank file changes.
    writeFile(dir.filePath("PROJECTS/Plant1/ParGen.xml"), "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    // The access file is cut off after its opening tags, so the build must fail on reading it.
    writeFile(dir.filePath("PROJECTS/Plant1/ModbusTCPM_SetAccess.xml"), "<ModbusTCPM_SetAccess><Modbus_Read>");
    // Clears what was recorded so far, so the counts below refer to the second build only.
    dialogs.clear();
    button(&w, "Btn_CreateBin")->click();
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors.front().contains("ModbusTCPM_SetAccess.xml"));
    QVERIFY(!w.updateDialog()->isVisible());
    QCOMPARE(readFile(bank), before);
    // A failed build leaves the status line empty rather than keeping the first build's message.
    QCOMPARE(w.statusText(), QString());
}

void TestMainWindow::edeFileNameAndOverwriteQuestion()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    QPushButton *ede = button(&w, "Btn_BACnet_EDE_File");

    // Cancelled save dialog: nothing happens.
    ede->click();
    // No save name is queued, so the save dialog counts as cancelled: no question, no error, no
    // file.
    QVERIFY(dialogs.errors.isEmpty() && dialogs.questions.isEmpty());

    // "plant" becomes plant.csv; no question for a new file.
    dialogs.saveNames = {dir.filePath("plant")};
    ede->click();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
    QVERIFY(dialogs.questions.isEmpty());
    const QByteArray written = readFile(dir.filePath("plant.csv"));
    QVERIFY(!written.isEmpty());
    // Plant1 has no BACnet object file yet, so the export writes its file with 0 objects.
    QCOMPARE(w.statusText(), "EDE file written: " + QDir::toNativeSeparators(dir.filePath("plant.csv")) + " (0 objects).");

    // An existing file is replaced only on Yes.
    writeFile(dir.filePath("plant.csv"), "old");
    // No and Cancel each leave the old file as it was; each still asks, giving the two questions
    // counted below.
    for (Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Cancel}) {
        dialogs.saveNames = {dir.filePath("plant.csv")};
        dialogs.answers = {answer};
        ede->click();
        QCOMPARE(readFile(dir.filePath("plant.csv")), QByteArray("old"));
    }
    QCOMPARE(dialogs.questions.size(), 2);
    QCOMPARE(dialogs.questions.front(), QStringLiteral("The File already exists! Do you want to overwrite the file?"));
    dialogs.saveNames = {dir.filePath("plant.csv")};
    dialogs.answers = {Dialogs::Answer::Yes};
    ede->click();
    QVERIFY(readFile(dir.filePath("plant.csv")) != "old");

    // A malformed object file is reported; the old file stays.
    writeFile(dir.filePath("PROJECTS/Plant1/ModbusTCPM_BACnet_SetAccess.xml"), "<BACnet_to_Modbus>");
    // A name that already has an extension still gets ".csv" added, so "plant.txt" targets
    // plant.txt.csv, filled beforehand to see that a failed export leaves it.
    writeFile(dir.filePath("plant.txt.csv"), "keep");
    dialogs.saveNames = {dir.filePath("plant.txt")};
    dialogs.answers = {Dialogs::Answer::Yes};
    ede->click();
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors.front().contains("ModbusTCPM_BACnet_SetAccess.xml"));
    QCOMPARE(readFile(dir.filePath("plant.txt.csv")), QByteArray("keep"));
}

void TestMainWindow::edeLayoutChoiceIsRemembered()
{
    QTemporaryDir dir;
    rememberPlant1(dir.path());
    {
        RecordingDialogs dialogs;
        TFTessivoreFirmWare w(dir.path(), dialogs, Web);
        QPushButton *ede = button(&w, "Btn_BACnet_EDE_File");

        // Offered as the reduced layout at first; cancelling the choice writes nothing.
        dialogs.saveNames = {dir.filePath("plant.csv")};
        // The value dialog is cancelled; its first field is the layout choice, offered as false
        // first.
        dialogs.valueAnswers = {std::nullopt};
        ede->click();
        QCOMPARE(dialogs.valueFields.size(), 1);
        QCOMPARE(dialogs.valueFields[0][0].value, QVariant(false));
        QVERIFY(!QFileInfo::exists(dir.filePath("plant.csv")));

        dialogs.saveNames = {dir.filePath("plant.csv")};
        // Choosing true writes the full header and also a _StateTexts.csv file next to the export.
        dialogs.valueAnswers = {QVariantList{true}};
        ede->click();
        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
        QVERIFY(readFile(dir.filePath("plant.csv")).contains(";unit-code;vendor-specific-address;\r\n"));
        QVERIFY(QFileInfo::exists(dir.filePath("plant_StateTexts.csv")));
        // Closing writes the settings, which carry the layout choice into the next window built on
        // this folder.
        w.close();
    }
    // The next run offers the full layout again.
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    dialogs.saveNames = {dir.filePath("other.csv")};
    button(&w, "Btn_BACnet_EDE_File")->click();
    QCOMPARE(dialogs.valueFields.size(), 1);
    // The new window offers true, the choice made in the run before.
    QCOMPARE(dialogs.valueFields[0][0].value, QVariant(true));
    QVERIFY(QFileInfo::exists(dir.filePath("other_StateTexts.csv")));
}

void TestMainWindow::newConfigurationRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Three refusals: an empty name, a name whose folder exists, and a name that climbs out of
    // PROJECTS.
    QTest::newRow("empty") << "" << "Error! Name Project is not valid";
    QTest::newRow("exists") << "Plant1" << "Error! Name project is not valid because directory already exists";
    QTest::newRow("path") << "../x" << "Error! Name project is not valid";
}

void TestMainWindow::newConfigurationRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Plant1 exists but no settings file names it, so the window starts without a project.
    QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/Plant1")));
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFNew_Project *d = w.newProjectDialog();
    whenShown(d, [&] {
        d->findChild<QLineEdit *>("E_New_Proj")->setText(name);
        // Return in the name field acts as OK; after a refusal the dialog stays open and the
        // callback must close it itself.
        QTest::keyClick(d->findChild<QLineEdit *>("E_New_Proj"), Qt::Key_Return);  // Enter acts as OK
        QVERIFY(d->isVisible());  // the dialog stays open
        d->reject();
    });
    button(&w, "Btn_New")->click();
    // Exactly one error per refused name, and no project is opened by it.
    QCOMPARE(dialogs.errors, QStringList{message});
    QVERIFY(!w.state().hasProject());
    QCOMPARE(labelText(&w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
}

void TestMainWindow::newConfigurationOpensIt()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFNew_Project *d = w.newProjectDialog();
    whenShown(d, [&] {
        QVERIFY(d->findChild<QLineEdit *>("E_New_Proj")->text().isEmpty());
        // A name with a space becomes a folder of the same name, with ParGen.xml as its
        // communication file and a bin subfolder created at once.
        d->findChild<QLineEdit *>("E_New_Proj")->setText("Plant 7");
        button(d, "Btn_OK")->click();
    });
    button(&w, "Btn_New")->click();
    QVERIFY(dialogs.errors.isEmpty());
    QCOMPARE(w.state().pathProject, dir.filePath("PROJECTS/Plant 7"));
    QCOMPARE(w.state().fileParGen, dir.filePath("PROJECTS/Plant 7/ParGen.xml"));
    QVERIFY(QFileInfo(dir.filePath("PROJECTS/Plant 7/bin")).isDir());
    QCOMPARE(labelText(&w, "L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(labelText(&w, "L_Name_Conf_L2"), QStringLiteral("Plant 7"));
}

void TestMainWindow::openPreselectsWithoutCase()
{
    QTemporaryDir dir;
    // Three folders in mixed case; the list shows them in this order, so row 2 is zeta.
    for (const char *p : {"Alpha", "PLANT1", "zeta"})
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/") + p)));
    writeFile(dir.filePath("Tessiva.xml"), "<Conf_Settings><lastproj><projectname>PLANT1</projectname></lastproj></Conf_Settings>");
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    // The open project differs from the folder name only in case, and the list must still
    // preselect PLANT1.
    w.state().pathProject = dir.filePath("PROJECTS/Plant1");  // open under another case
    TFOpenConf *d = w.openConfDialog();
    whenShown(d, [&] {
        auto *list = d->findChild<QListWidget *>("ListBox1");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("PLANT1"));
        list->setCurrentRow(2);  // the user picks zeta
        button(d, "Btn_OK")->click();
    });
    button(&w, "Btn_Open")->click();
    QCOMPARE(w.state().nameProject(), QStringLiteral("zeta"));
    QCOMPARE(w.state().pathProject, dir.filePath("PROJECTS/zeta"));
    QCOMPARE(labelText(&w, "L_Name_Conf_L2"), QStringLiteral("zeta"));

    // Cancel changes nothing.
    whenShown(d, [&] { button(d, "Btn_Cancel")->click(); });
    button(&w, "Btn_Open")->click();
    QCOMPARE(w.state().nameProject(), QStringLiteral("zeta"));
}

void TestMainWindow::openWithEmptyListKeepsPreviousChoice()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFOpenConf *d = w.openConfDialog();
    // Nothing to choose the first time: OK opens nothing.
    whenShown(d, [&] { button(d, "Btn_OK")->click(); });
    button(&w, "Btn_Open")->click();
    QVERIFY(!w.state().hasProject());
    QCOMPARE(labelText(&w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));

    QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/Only")));
    // The only folder is opened by OK without the test choosing a row.
    whenShown(d, [&] { button(d, "Btn_OK")->click(); });
    button(&w, "Btn_Open")->click();
    QCOMPARE(w.state().nameProject(), QStringLiteral("Only"));

    QVERIFY(QDir(dir.filePath("PROJECTS/Only")).removeRecursively());
    // The folder is gone, the list is empty, and OK keeps both the dialog's last choice and the
    // open project.
    whenShown(d, [&] {
        QCOMPARE(d->findChild<QListWidget *>("ListBox1")->count(), 0);
        button(d, "Btn_OK")->click();
    });
    button(&w, "Btn_Open")->click();
    QCOMPARE(d->nameConf(), QStringLiteral("Only"));
    QCOMPARE(w.state().nameProject(), QStringLiteral("Only"));
}

void TestMainWindow::languageSwitchThenCancelThenOk()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("LANGUAGE")));
    writeFile(dir.filePath("LANGUAGE/English.lng"), "STR 0 = Begin\n");
    // Italian gives texts 0, 15 and 50 (the Begin label, the New Configuration button, and OK);
    // English gives only text 0.
    writeFile(dir.filePath("LANGUAGE/Italian.lng"), "STR 0 = Inizio\nSTR 15 = Nuova Configurazione\nSTR 50 = Conferma\n");
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFSoftOptions *d = w.optionsDialog();

    dialogs.answers = {Dialogs::Answer::Yes};
    whenShown(d, [&] {
        QCOMPARE(d->languageFiles(), (QStringList{"English.lng", "Italian.lng"}));
        // With two language files the second slot shows Italian, the third slot is hidden, and all
        // fit on one page.
        QCOMPARE(labelText(d, "L_L2"), QStringLiteral("Italian"));
        QVERIFY(!d->findChild<QLabel *>("L_L3")->isVisible());
        QCOMPARE(labelText(d, "L_Page_Lang"), QStringLiteral("Page 1 / 1"));
        // Slot 2 is Italian; the Yes queued above confirms the switch, and the dialog's own OK
        // button takes text 50 at once.
        d->LangClick(2);
        QCOMPARE(labelText(d, "L_Sel_Lang"), QStringLiteral("Selected Language : Italian"));
        QCOMPARE(button(d, "Btn_OK")->text(), QStringLiteral("Conferma"));
        button(d, "Btn_Cancel")->click();
    });
    button(&w, "Btn_Opz")->click();
    // The question names both languages; Cancel then keeps the new texts on screen but not the
    // setting, and writes no settings file.
    QCOMPARE(dialogs.questions, QStringList{"Do you want to change the Language from English to Italian?"});
    QCOMPARE(labelText(&w, "L_Begin"), QStringLiteral("Inizio"));  // stays on screen
    QCOMPARE(w.state().settings.currentLanguage, QStringLiteral("English"));
    QVERIFY(!QFile::exists(dir.filePath("Tessiva.xml")));  // Cancel writes nothing

    dialogs.answers = {Dialogs::Answer::Yes};
    whenShown(d, [&] {
        QCOMPARE(labelText(d, "L_Sel_Lang"), QStringLiteral("Selected Language : English"));
        // Slot 2 again, now confirmed with OK, which stores Italian and writes it to Tessiva.xml.
        d->LangClick(2);
        button(d, "Btn_OK")->click();
    });
    button(&w, "Btn_Opz")->click();
    QCOMPARE(w.state().settings.currentLanguage, QStringLiteral("Italian"));
    QVERIFY(readFile(dir.filePath("Tessiva.xml")).contains("<language>Italian</language>"));
    QCOMPARE(button(&w, "Btn_New")->text(), QStringLiteral("Nuova Configurazione"));
    // Qt's own buttons follow the language too.
    QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
             QStringLiteral("Annulla"));

    // Answering No changes nothing.
    dialogs.answers = {Dialogs::Answer::No};
    whenShown(d, [&] {
        // No refuses the switch to English, so Italian stays in use and the main window keeps its
        // Italian texts.
        d->LangClick(1);
        QCOMPARE(d->languageInUse(), QStringLiteral("Italian"));
        button(d, "Btn_Cancel")->click();
    });
    button(&w, "Btn_Opz")->click();
    QCOMPARE(labelText(&w, "L_Begin"), QStringLiteral("Inizio"));
}

void TestMainWindow::optionsOkAndCancel()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    TFSoftOptions *d = w.optionsDialog();
    auto box = [d](const char *n) { return d->findChild<QCheckBox *>(QString::fromLatin1(n)); };

    whenShown(d, [&] {
        // The update box needs the internet box, and the check button needs both; each step turns
        // on one more control.
        QVERIFY(!box("CB_Update")->isEnabled());
        QVERIFY(!button(d, "Btn_Check_Update")->isEnabled());
        box("CB_En_Con")->setChecked(true);
        QVERIFY(box("CB_Update")->isEnabled());
        QVERIFY(!button(d, "Btn_Check_Update")->isEnabled());
        box("CB_Update")->setChecked(true);
        QVERIFY(button(d, "Btn_Check_Update")->isEnabled());
        // Cancel keeps the settings unchanged and the release timer stopped, though both boxes
        // were ticked.
        button(d, "Btn_Cancel")->click();
    });
    button(&w, "Btn_Opz")->click();
    QVERIFY(!w.state().settings.enableInternet);
    QVERIFY(!w.releaseTimer()->isCounting());

    whenShown(d, [&] {
        QVERIFY(!box("CB_En_Con")->isChecked());
        box("CB_En_Con")->setChecked(true);
        box("CB_Update")->setChecked(true);
        box("CB_DoubleClick_Auto_Size")->setChecked(true);
        button(d, "Btn_OK")->click();
    });
    button(&w, "Btn_Opz")->click();
    QVERIFY(w.state().settings.enableInternet && w.state().settings.enableUpdate && w.state().settings.enableAutoSize);
    QVERIFY(w.releaseTimer()->isCounting());
    // OK with internet and updates on starts the timer at its first interval.
    QCOMPARE(w.releaseTimer()->interval(), ReleaseCheckTimer::First_Interval);

    // Internet off: the update box is disabled but keeps its tick, and the timer stops.
    whenShown(d, [&] {
        box("CB_En_Con")->setChecked(false);
        QVERIFY(!box("CB_Update")->isEnabled());
        QVERIFY(box("CB_Update")->isChecked());
        button(d, "Btn_OK")->click();
    });
    button(&w, "Btn_Opz")->click();
    QVERIFY(!w.state().settings.enableInternet);
    QVERIFY(w.state().settings.enableUpdate);
    QVERIFY(!w.releaseTimer()->isCounting());
    // The update tick is kept in the settings file while internet is off.
    QVERIFY(readFile(dir.filePath("Tessiva.xml")).contains("<enable_update>1</enable_update>"));
}

void TestMainWindow::aboutKeepsEnglishAndOpensProductPage()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    // The base address is also where the product page link is built from, as the expected URL
    // below shows.
    TFTessivoreFirmWare w(dir.path(), dialogs, "https://www.trevalon.com");
    TFAbout *d = w.aboutDialog();
    whenShown(d, [&] {
        // The About box shows version 1.703 and code QD301; these stay as shown whatever language
        // is set.
        QCOMPARE(labelText(d, "Label10"), QStringLiteral("1.703"));
        QCOMPARE(labelText(d, "Label12"), QStringLiteral("QD301"));
        // The one place the window says where configurations and settings live.
        const auto *dataFolder = d->findChild<QLabel *>("L_Data_Folder");
        QCOMPARE(dataFolder->text(), "Configurations and settings are kept in " + QDir::toNativeSeparators(dir.path()));
        QVERIFY(d->rect().contains(dataFolder->geometry()));
        // Of the two clicks, exactly one link is recorded in openedUrls, checked after the dialog
        // closes.
        d->Label4Click();
        button(d, "LbButton1")->click();
    });
    // The step button was under the mouse when clicked; the mouse is
    // elsewhere when the dialog closes, and the highlight goes with it.
    QCursor::setPos(w.mapToGlobal(QPoint(-50, -50)));
    // The test cannot hover, so it marks the button as under the mouse by hand before clicking.
    button(&w, "Btn_Info")->setAttribute(Qt::WA_UnderMouse, true);
    button(&w, "Btn_Info")->click();
    QCOMPARE(dialogs.openedUrls, QStringList{"https://www.trevalon.com/HOME/default.asp?frompg=QX301"});
    QVERIFY(!button(&w, "Btn_Info")->underMouse());
}

void TestMainWindow::releaseNotices_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("newer");
    // The About box shows version 1.703, so 1.704 is newer and 1.703 is the same release.
    QTest::newRow("newer") << QByteArray("VER. 1.704") << true;
    QTest::newRow("same") << QByteArray("VER. 1.703") << false;
}

void TestMainWindow::releaseNotices()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, newer);
    CannedHttpServer server;
    server.body = answer;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, server.baseUrl());
    w.show();

    // The timer's check shows or hides the notice in the main window.
    auto *notice = w.findChild<QLabel *>("LL_Update");
    QSignalSpy checked(w.releaseTimer(), &ReleaseCheckTimer::checked);
    // One tick starts one check; the checked signal tells when its answer arrived, within 10 s.
    w.releaseTimer()->tick();
    QVERIFY(checked.wait(10000));
    QCOMPARE(notice->isVisible(), newer);
    if (newer) {
        QVERIFY(notice->text().contains("New Version Available. Click Here for more Details</a>"));
        // Simulates a click on the notice's link; the window must open exactly that one URL.
        emit notice->linkActivated(server.baseUrl() + "/home/download/default.asp?frompg=QX301");
        QCOMPARE(dialogs.openedUrls.size(), 1);
    }

    // The options dialog's button shows the link or "No Update Available".
    TFSoftOptions *d = w.optionsDialog();
    QString shown;
    bool hiddenAtOpening = false;
    whenShown(d, [&] {
        auto *result = d->findChild<QLabel *>("LL_Check_Update");
        // The result label stays hidden until a check from the dialog has answered.
        hiddenAtOpening = result->isHidden();
        d->Btn_Check_UpdateClick();
        if (QTest::qWaitFor([&] { return !result->isHidden(); }, 10000))
            shown = result->text();
        button(d, "Btn_Cancel")->click();
    });
    button(&w, "Btn_Opz")->click();
    QVERIFY(hiddenAtOpening);
    // A newer release shows a link; the same one shows the plain text below.
    QCOMPARE(shown.contains("<a href="), newer);
    if (!newer)
        QCOMPARE(shown, QStringLiteral("No Update Available"));
}

void TestMainWindow::failedSettingsWriteIsToldAndWindowCloses()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TFTessivoreFirmWare w(dir.path(), dialogs, Web);
    w.show();
    // A folder under Tessiva.xml makes it a directory, so writing the settings file on close must
    // fail.
    QVERIFY(QDir().mkpath(dir.filePath("Tessiva.xml/in-the-way")));
    // The failed write is told as one error naming the file, and the window still closes.
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors.front().contains("Tessiva.xml"));
}

// QTEST_MAIN builds the application and runs every private slot in declaration order; the moc
// include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
