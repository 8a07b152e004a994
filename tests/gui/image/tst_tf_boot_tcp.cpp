/*
 * Tests the Ethernet firmware-update dialog TFBootTCP on its own, with no main window. The Fixture
 * gives it a temporary program folder holding one open, built project, plus a text catalogue,
 * recorded dialogs and a scripted pinger. Unless a test asks for the real runner, the Fixture also
 * swaps in a program runner that records what the updater would see. Tests walk the dialog's two
 * pages: the address page, where the four octet edits must pass a Ping check before Next is
 * allowed, and the options page, where Btn_Update writes the update job and runs the updater. The
 * ping check finishes later than the click, so helpers wait until isChecking turns false.
 */
#include "scripted_pinger.h"
#include "gui/image/tf_boot_tcp.h"

#include "core/image/bank_images.h"
#include "core/image/pinger.h"
#include "core/image/update_job.h"
#include "modal.h"
#include "recording_dialogs.h"
#include "core/shell/app_state.h"
#include "core/shell/start_program.h"
#include "core/shell/text_catalogue.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

// What the updater would have seen at each run.
struct UpdaterRun {
    QString program;
    // The job file's contents read when the runner is called, which shows the job was already
    // written.
    QByteArray job;
    bool windowEnabled = true;
    // Whether the form stayed visible after close() was called during the run.
    bool windowVisibleAfterClose = false;
};

// A program folder with one open configuration and the dialog, as the
// program keeps them for the run.
struct Fixture {
    QTemporaryDir dir;
    // Initialised from dir.path(), so dir must stay declared before it.
    AppState state = appStateFor(dir.path());
    TextCatalogue catalogue;
    RecordingDialogs dialogs;
    ScriptedPinger pinger;
    // Declared after the objects passed to its constructor, so it is destroyed before them.
    std::unique_ptr<TFBootTCP> form;
    QList<UpdaterRun> runs;
    // When set, the recorded runner still logs the run and then returns this error.
    std::optional<Error> runnerError;

    enum class Updater { Recorded, Real };

    // Creates MASTER, opens project Plant and builds it. A failed build stops the whole test
    // program, because no test can go on without bank files.
    explicit Fixture(Updater updater = Updater::Recorded)
    {
        QDir().mkpath(state.dirMaster);
        openProject(state, QStringLiteral("Plant"));
        QDir().mkpath(state.pathProject);
        // Update Device opens the dialog after a build.
        if (const Result<void> built = buildProject(state.pathProject); !built.ok())
            qFatal("%s", qPrintable(built.error().englishText()));
        form = std::make_unique<TFBootTCP>(state, catalogue, dialogs, pinger);
        // Short ping timing, so checks that get no reply still end well inside the 5000 ms waits.
        form->setPingTiming({10ms, 100ms});
        if (updater == Updater::Real)
            return;
        // The runner stands in for it, but the dialog looks for the file first.
        testsupport::writeFile(updaterPath(state.dirProgram), "recorded");
        // Records the program path, the job, and whether the form was enabled, then tries to close
        // the form and records whether it stayed visible. It returns runnerError if set, otherwise
        // a successful run.
        form->setProgramRunner([this](const QString &program) -> Result<ProgramRun> {
            UpdaterRun run{program, testsupport::readFile(updateJobPath(state.dirProgram)), form->isEnabled(), false};
            form->close();  // the close box does nothing while the updater runs
            run.windowVisibleAfterClose = form->isVisible();
            runs << run;
            if (runnerError)
                return *runnerError;
            return ProgramRun{4242, true, 0};
        });
    }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        // A missing name is logged and null is returned.
        T *w = form->findChild<T *>(name);
        if (!w)
            qWarning() << "no control" << name;
        return w;
    }
    // Reads the text of a label, line edit or button. Any other widget, or a missing one, gives an
    // empty string.
    QString text(const QString &name) const
    {
        QWidget *w = child(name);
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        return {};
    }
    QStringList octets() const
    {
        return {text("E_IP1"), text("E_IP2"), text("E_IP3"), text("E_IP4")};
    }
    void setOctets(const QStringList &octets) const
    {
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(QStringLiteral("E_IP%1").arg(i + 1))->setText(octets.value(i));
    }
    void click(const QString &button) const { child<QAbstractButton>(button)->click(); }
    // isVisibleTo the form, so this works even when the form itself has not been shown on screen.
    bool shown(const QString &name) const { return child(name)->isVisibleTo(form.get()); }
    // The options page means Update is visible while Next and the first octet edit are hidden.
    bool onOptionsPage() const { return shown("Btn_Update") && !shown("Btn_Next") && !shown("E_IP1"); }

    // Pings with the given replies and waits for the check's result.
    bool ping(const QList<PingReply> &replies)
    {
        pinger.script = replies;
        click("Btn_Ping");
        // Returns false if the check is still running after 5000 ms.
        return QTest::qWaitFor([this] { return !form->isChecking(); }, 5000);
    }
    // From a fresh showing to the options page.
    bool reachOptions(const QStringList &octets)
    {
        form->FormShow();
        setOctets(octets);
        // Two replies make the check succeed, as the pingCheck rows show.
        if (!ping({PingReply::reply(24), PingReply::reply(24)}))
            return false;
        click("Btn_Next");
        // False if the check timed out or Next did not switch pages.
        return onOptionsPage();
    }
    // The colour LPing is drawn in, compared against Green and Red below.
    QColor pingColour() const { return child(QStringLiteral("LPing"))->palette().color(QPalette::WindowText); }
};

const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

} // namespace

class TestTFBootTCP : public QObject {
    Q_OBJECT

private slots:
    void captions_data();
    void captions();
    void languageChange();
    void layout();
    void rememberedAddress_data();
    void rememberedAddress();
    void pingCheck_data();
    void pingCheck();
    void longPingSaysWhatItWaitsForAndStops();
    void nextNeedsASuccessfulPing();
    void executeUpdate();
    void executeUpdateRunsTheUpdater();
    void updateFailures();
    void modalFlowKeepsChoicesBetweenShowings();
    void dotKeyMovesThroughTheOctets();
};

void TestTFBootTCP::captions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("L_SW_Code") << "L_SW_Code" << "QX301";
    QTest::newRow("L_SW_Desc") << "L_SW_Desc" << "Update Firmware from Ethernet (UDP)";
    QTest::newRow("L_IP_Address") << "L_IP_Address" << "Insert the IP Address of QH301";
    QTest::newRow("L_Ping") << "L_Ping" << "Check the Connection the device";
    QTest::newRow("Btn_Ping") << "Btn_Ping" << "Ping";
    QTest::newRow("Btn_Cancel") << "Btn_Cancel" << "Cancel";
    QTest::newRow("Btn_Next") << "Btn_Next" << "Next";
    QTest::newRow("L_Options") << "L_Options" << "Update Device Options";
    QTest::newRow("CB_Firmware") << "CB_Firmware" << "Firmware";
    QTest::newRow("CB_Read_Firm") << "CB_Read_Firm" << "Read Firmware when finish";
    QTest::newRow("CB_Conf") << "CB_Conf" << "Configuration";
    QTest::newRow("CB_Read_Conf") << "CB_Read_Conf" << "Read Configuration when finish";
    QTest::newRow("Btn_Update") << "Btn_Update" << "Execute update firmware";
    // The result label is empty until a check has run.
    QTest::newRow("LPing") << "LPing" << "";
}

void TestTFBootTCP::captions()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    Fixture f;
    f.form->FormShow();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Update Firmware from Ethernet (UDP)"));
    QCOMPARE(f.text(control), text);
}

void TestTFBootTCP::languageChange()
{
    Fixture f;
    f.form->FormShow();
    f.setOctets({"127", "0", "0", "1"});
    QVERIFY(f.ping({PingReply::reply(24), PingReply::reply(24)}));
    f.catalogue.set(57, QStringLiteral("Aggiornamento"));
    // The label expected below is "Indirizzo IP del QH301", so the dialog adds the blank between
    // the catalogue text and the device name.
    f.catalogue.set(58, QStringLiteral("Indirizzo IP del"));  // no trailing blank
    f.catalogue.set(69, QStringLiteral("Trovato!"));
    // Applies the new catalogue texts to the shown dialog without showing it again.
    f.form->Set_Lang();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Aggiornamento"));
    QCOMPARE(f.text("L_SW_Desc"), QStringLiteral("Aggiornamento"));
    QCOMPARE(f.text("L_IP_Address"), QStringLiteral("Indirizzo IP del QH301"));
    QCOMPARE(f.text("LPing"), QStringLiteral("Trovato!"));  // the result stays, in the new language
}

void TestTFBootTCP::layout()
{
    Fixture f;
    f.form->FormShow();
    // The fixed size of the dialog on its address page.
    QCOMPARE(f.form->size(), QSize(350, 233));
    for (const char *name : {"L_IP_Address", "E_IP1", "E_IP2", "E_IP3", "E_IP4", "L_Dot1", "L_Dot2", "L_Dot3",
                             "L_Ping", "Btn_Ping", "LPing", "Btn_Cancel", "Btn_Next"})
        QVERIFY2(f.shown(name), name);
    for (const char *name : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(!f.shown(name), name);
    for (const char *name : {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"})
        QVERIFY2(f.child<QCheckBox>(name)->isChecked(), name);  // all ticked on a fresh start
    // The read-back boxes sit indented under the box they belong to.
    QVERIFY(f.child("CB_Read_Firm")->x() > f.child("CB_Firmware")->x());
    QVERIFY(f.child("CB_Read_Conf")->x() > f.child("CB_Conf")->x());
    QVERIFY(f.child("CB_Firmware")->y() < f.child("CB_Read_Firm")->y());
    QVERIFY(f.child("CB_Read_Firm")->y() < f.child("CB_Conf")->y());
    QVERIFY(f.child("CB_Conf")->y() < f.child("CB_Read_Conf")->y());
}

void TestTFBootTCP::rememberedAddress_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("octets");
    QTest::newRow("valid") << "192.168.0.10" << QStringList{"192", "168", "0", "10"};
    QTest::newRow("blanks trimmed") << " 10 . 1.2.3 " << QStringList{"10", "1", "2", "3"};
    QTest::newRow("octet too large: edits kept") << "192.168.0.300" << QStringList{"172", "16", "0", "9"};
    QTest::newRow("empty: edits kept") << "" << QStringList{"172", "16", "0", "9"};
}

void TestTFBootTCP::rememberedAddress()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, octets);
    Fixture f;
    // Set before FormShow, to show whether the remembered address replaces them.
    f.setOctets({"172", "16", "0", "9"});
    f.state.settings.lastIpAddress = remembered;
    f.form->FormShow();
    QCOMPARE(f.octets(), octets);
}

void TestTFBootTCP::pingCheck_data()
{
    QTest::addColumn<QStringList>("octets");
    QTest::addColumn<QList<PingReply>>("replies");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("green");
    // Duplicates are removed before comparing, since one check may send several echoes to the same
    // address.
    QTest::addColumn<QStringList>("pinged");  // distinct addresses the echoes went to
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("focus");  // where the cursor goes; empty: not moved

    // Every row that expects success scripts two such replies.
    const PingReply answer = PingReply::reply(24);
    QTest::newRow("device answers") << QStringList{"127", "0", "0", "1"} << QList<PingReply>{answer, answer}
                                    << "Device Found!" << true << QStringList{"127.0.0.1"} << QStringList{} << QString();
    // Leading zeros and blanks are dropped before pinging, so " 127","0 ","00","001" sends echoes
    // to 127.0.0.1.
    QTest::newRow("blanks and zeros in the edits")
        << QStringList{" 127", "0 ", "00", "001"} << QList<PingReply>{answer, answer} << "Device Found!" << true
        << QStringList{"127.0.0.1"} << QStringList{} << QString();
    QTest::newRow("device silent") << QStringList{"127", "0", "0", "1"} << QList<PingReply>{} << "Device Not Found!"
                                   << false << QStringList{"127.0.0.1"} << QStringList{} << QString();
    // An invalid octet sends no echo at all and puts the cursor in the edit at fault.
    QTest::newRow("octet too large") << QStringList{"127", "0", "0", "300"} << QList<PingReply>{answer}
                                     << "Error!!! Check the Ip Address" << false << QStringList{} << QStringList{}
                                     << "E_IP4";
    QTest::newRow("empty octet") << QStringList{"127", "", "0", "1"} << QList<PingReply>{answer}
                                 << "Error!!! Check the Ip Address" << false << QStringList{} << QStringList{}
                                 << "E_IP2";
    // A failed send goes to the error dialog and also counts as a failed check.
    QTest::newRow("echo cannot be sent")
        << QStringList{"127", "0", "0", "1"} << QList<PingReply>{PingReply::failed(CatalogueMessage::literal("Cannot open an ICMP socket"))}
        << "Error!!! Check the Ip Address" << false << QStringList{"127.0.0.1"}
        << QStringList{"Cannot open an ICMP socket"} << QString();
}

void TestTFBootTCP::pingCheck()
{
    QFETCH(QStringList, octets);
    QFETCH(QList<PingReply>, replies);
    QFETCH(QString, result);
    QFETCH(bool, green);
    QFETCH(QStringList, pinged);
    QFETCH(QStringList, errors);
    QFETCH(QString, focus);

    Fixture f;
    f.form->FormShow();
    f.form->show();
    f.setOctets(octets);
    f.pinger.script = replies;
    f.click("Btn_Ping");
    // While the check runs, neither the address nor Next can be used.
    QVERIFY(!f.child("Btn_Next")->isEnabled());
    QVERIFY(!f.child("E_IP1")->isEnabled());
    QVERIFY(QTest::qWaitFor([&f] { return !f.form->isChecking(); }, 5000));

    QCOMPARE(f.text("LPing"), result);
    QCOMPARE(f.pingColour(), green ? Green : Red);
    QCOMPARE(f.form->pingSucceeded(), green);
    f.pinger.addresses.removeDuplicates();
    QCOMPARE(f.pinger.addresses, pinged);
    QCOMPARE(f.dialogs.errors, errors);
    // After the check every control is usable again, whatever the outcome.
    for (const char *name : {"Btn_Next", "Btn_Ping", "E_IP1", "E_IP4"})
        QVERIFY2(f.child(name)->isEnabled(), name);
    if (!focus.isEmpty())
        QCOMPARE(f.form->focusWidget(), f.child(focus));
}

// A silent device keeps the check going: the dialog says what it waits for,
// and Ping, now Cancel, stops it without closing the dialog; no late result
// comes in after.
void TestTFBootTCP::longPingSaysWhatItWaitsForAndStops()
{
    Fixture f;
    // Long enough that the check is still running when the labels are read.
    f.form->setPingTiming({200ms, 2000ms});
    f.form->FormShow();
    f.form->show();
    f.setOctets({"127", "0", "0", "1"});
    f.pinger.script = {};
    f.click("Btn_Ping");
    QVERIFY(f.form->isChecking());
    QCOMPARE(f.text("LPing"), QStringLiteral("Waiting for the reply of 127.0.0.1…"));
    QCOMPARE(f.text("Btn_Ping"), QStringLiteral("Cancel"));
    QVERIFY(f.child("Btn_Ping")->isEnabled());
    QVERIFY(!f.child("Btn_Next")->isEnabled());

    // The same button, now labelled Cancel, stops the check.
    f.click("Btn_Ping");
    QVERIFY(!f.form->isChecking());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.text("LPing"), QString());
    QCOMPARE(f.text("Btn_Ping"), QStringLiteral("Ping"));
    for (const char *name : {"Btn_Next", "E_IP1"})
        QVERIFY2(f.child(name)->isEnabled(), name);
    QTest::qWait(300);  // past the first echo's time-out
    QCOMPARE(f.text("LPing"), QString());
    QVERIFY(!f.form->pingSucceeded());

    // A check still runs after a stopped one.
    QVERIFY(f.ping({PingReply::reply(24), PingReply::reply(24)}));
    QCOMPARE(f.text("LPing"), QStringLiteral("Device Found!"));
}

void TestTFBootTCP::nextNeedsASuccessfulPing()
{
    Fixture f;
    // A remembered address, to show that no failed Next changes it.
    f.state.settings.lastIpAddress = QStringLiteral("10.0.0.1");
    f.form->FormShow();
    f.setOctets({"127", "0", "0", "1"});

    // A correct address is not enough.
    f.click("Btn_Next");
    QCOMPARE(f.dialogs.errors, QStringList{"Device not found in network"});
    QVERIFY(!f.onOptionsPage());

    // Nor a failed check.
    QVERIFY(f.ping({}));
    f.click("Btn_Next");
    QCOMPARE(f.dialogs.errors.size(), 2);
    QVERIFY(!f.onOptionsPage());

    // A success proves only the address it was run for.
    QVERIFY(f.ping({PingReply::reply(24), PingReply::reply(24)}));
    // Appends to E_IP4, making it 10. Any edit clears the earlier result.
    QTest::keyClicks(f.child("E_IP4"), QStringLiteral("0"));
    QCOMPARE(f.text("LPing"), QString());
    f.click("Btn_Next");
    QCOMPARE(f.dialogs.errors.size(), 3);
    // Only a Next that succeeds stores the address.
    QCOMPARE(f.state.settings.lastIpAddress, QStringLiteral("10.0.0.1"));

    // The blank makes the typed text differ from the address that is pinged.
    f.setOctets({"127", " 0", "0", "1"});
    QVERIFY(f.ping({PingReply::reply(24), PingReply::reply(24)}));
    f.click("Btn_Next");
    QCOMPARE(f.dialogs.errors.size(), 3);
    QVERIFY(f.onOptionsPage());
    QCOMPARE(f.state.settings.lastIpAddress, QStringLiteral("127. 0.0.1"));  // as typed
}

void TestTFBootTCP::executeUpdate()
{
    Fixture f;
    // The type chosen here appears as the second field of the expected job.
    f.form->setBACnetType(1);
    f.form->show();
    QVERIFY(f.reachOptions({"127", "0", "0", "1"}));

    f.click("Btn_Update");
    // Default choices, since all four boxes start ticked.
    UpdateJob expected{QStringLiteral("127.0.0.1"), 1, UpdateChoices{}, f.state.dirMaster, f.state.pathProject};
    QCOMPARE(f.runs.size(), 1);
    QCOMPARE(f.runs[0].program, QDir(f.state.dirProgram).filePath(QStringLiteral("Ethernet_Update")));
    QCOMPARE(f.runs[0].job, serializeUpdateJob(expected));  // written before the updater starts
    // The form is disabled for as long as the updater runs.
    QVERIFY(!f.runs[0].windowEnabled);
    QVERIFY(f.runs[0].windowVisibleAfterClose);

    // It stays open on the options page; each click rewrites the job and runs again.
    QVERIFY(f.form->isVisible() && f.form->isEnabled());
    QVERIFY(f.onOptionsPage());
    f.child<QCheckBox>("CB_Firmware")->setChecked(false);
    f.child<QCheckBox>("CB_Read_Conf")->setChecked(false);
    f.click("Btn_Update");
    // The fields follow the boxes top to bottom: Firmware, Read_Firm, Conf, Read_Conf. Unticking
    // Firmware and Read_Conf makes the first and last fields false.
    expected.choices = {false, true, true, false};
    QCOMPARE(f.runs.size(), 2);
    QCOMPARE(f.runs[1].job, serializeUpdateJob(expected));
    QVERIFY(f.dialogs.errors.isEmpty());
    f.form->close();
    QVERIFY(!f.form->isVisible());
}

// With the program's own runner: the updater beside the job, started without
// arguments in the program folder, and waited for.
void TestTFBootTCP::executeUpdateRunsTheUpdater()
{
    Fixture f(Fixture::Updater::Real);
    const QDir program(f.state.dirProgram);
    const QString updater = program.filePath(QStringLiteral("Ethernet_Update"));
    testsupport::writeFile(updater, "#!/bin/sh\n"
                                    "cp Ethernet_Update.xml seen_job.xml\n"
                                    "printf '%s' \"$#\" > seen_arguments.txt\n"
                                    "sleep 0.3\n"
                                    "printf done > finished.txt\n");
    // Owner-only permissions with execute set, so the script can be started.
    QFile(updater).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    f.form->setBACnetType(0);
    QVERIFY(f.reachOptions({"127", " 0", "00", "1"}));

    const auto update = [&f, &program](const UpdateChoices &choices) {
        // Removed first, so the "done" read below can only come from this run.
        QFile::remove(program.filePath(QStringLiteral("finished.txt")));
        f.click("Btn_Update");
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
        QCOMPARE(testsupport::readFile(program.filePath(QStringLiteral("finished.txt"))), QByteArray("done"));
        // "0" is the argument count the script recorded.
        QCOMPARE(testsupport::readFile(program.filePath(QStringLiteral("seen_arguments.txt"))), QByteArray("0"));
        // The address as typed, as the user saw it.
        const UpdateJob expected{QStringLiteral("127. 0.00.1"), 0, choices, f.state.dirMaster, f.state.pathProject};
        QCOMPARE(testsupport::readFile(program.filePath(QStringLiteral("seen_job.xml"))),
                 serializeUpdateJob(expected));
        QVERIFY(f.form->isEnabled());
        QVERIFY(f.onOptionsPage());
    };
    update(UpdateChoices{});
    // A failed check inside the lambda only leaves the lambda, so the test stops here itself.
    if (QTest::currentTestFailed())
        return;

    // Nothing chosen: the job lists no operation, and the updater still runs.
    f.child<QCheckBox>("CB_Firmware")->setChecked(false);
    f.child<QCheckBox>("CB_Conf")->setChecked(false);
    // Unticking Firmware and Conf makes the first and third fields false.
    update(UpdateChoices{false, true, false, true});
    QVERIFY(testsupport::readFile(program.filePath(QStringLiteral("seen_job.xml")))
                .contains("<Operations/><ESP32><Address_Protection>0x7800</Address_Protection><Operations/>"));
}

void TestTFBootTCP::updateFailures()
{
    Fixture f;
    QVERIFY(f.reachOptions({"127", "0", "0", "1"}));

    // The updater cannot be started: said, with the job left for a later try.
    f.runnerError = Error{CatalogueMessage::literal("Cannot start /x/Ethernet_Update: No such file or directory.")};
    f.click("Btn_Update");
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors[0].startsWith(f.runnerError->englishText()));
    // The job file stays in place after the failed start.
    QVERIFY(QFile::exists(updateJobPath(f.state.dirProgram)));
    QVERIFY(f.form->isEnabled());

    // The updater is missing: said in words, with the folder, the job and the
    // firmware files MASTER lacks; nothing is run.
    QFile::remove(updaterPath(f.state.dirProgram));
    f.child<QCheckBox>("CB_Firmware")->setChecked(true);
    f.click("Btn_Update");
    QCOMPARE(f.dialogs.errors.size(), 2);
    QCOMPARE(f.dialogs.errors[1],
             QStringLiteral("The updater Ethernet_Update is missing from the program folder %1. Put it there and run "
                            "the update again; the update job is written to %2.\nThe MASTER folder lacks these "
                            "firmware files the update job names: simQ301.sim, simQ301_K64.sim, SimQ301_ESP32.sim")
                 .arg(QDir::toNativeSeparators(f.state.dirProgram),
                      QDir::toNativeSeparators(updateJobPath(f.state.dirProgram))));
    QCOMPARE(f.runs.size(), 1);
    // Dropping this message keeps the error count at 1 before the next case.
    f.dialogs.errors.removeLast();
    // Restored, so the next case fails only because of the bank file.
    testsupport::writeFile(updaterPath(f.state.dirProgram), "recorded");

    // A bank file changed since the build: refused, the updater is not run.
    f.child<QCheckBox>("CB_Conf")->setChecked(true);
    const QString bank = QDir(f.state.pathProject).filePath(QStringLiteral("bin/bank1_K64.bin"));
    QByteArray changed = testsupport::readFile(bank);
    // Flips one bit of a built bank file, so it no longer matches the build.
    changed[100] = char(changed[100] ^ 0x01);
    testsupport::writeFile(bank, changed);
    f.click("Btn_Update");
    QCOMPARE(f.dialogs.errors.size(), 2);
    QVERIFY2(f.dialogs.errors[1].contains(QStringLiteral("Build the configuration again")), qPrintable(f.dialogs.errors[1]));
    QCOMPARE(f.runs.size(), 1);
    // Rebuilt, so the last case fails only because the job cannot be written.
    QVERIFY(buildProject(f.state.pathProject).ok());

    // The job cannot be written: said, and the updater is not run.
    f.state.dirProgram = f.dir.filePath(QStringLiteral("gone"));
    f.click("Btn_Update");
    QCOMPARE(f.dialogs.errors.size(), 3);
    QVERIFY2(f.dialogs.errors[2].contains(QStringLiteral("Ethernet_Update.xml")), qPrintable(f.dialogs.errors[2]));
    QCOMPARE(f.runs.size(), 1);
}

void TestTFBootTCP::modalFlowKeepsChoicesBetweenShowings()
{
    Fixture f;
    f.state.settings.lastIpAddress = QStringLiteral("127.0.0.1");
    f.pinger.script = {PingReply::reply(24), PingReply::reply(24)};
    // Runs inside exec, which returns once close() rejects the dialog.
    whenShown(f.form.get(), [&f] {
        f.click("Btn_Ping");
        // Next reports an error when the check did not finish in time.
        const bool checked = QTest::qWaitFor([&f] { return !f.form->isChecking(); }, 5000);
        Q_UNUSED(checked);
        f.click("Btn_Next");
        f.child<QCheckBox>("CB_Read_Firm")->setChecked(false);
        f.click("Btn_Update");
        f.form->close();
    });
    QCOMPARE(f.form->exec(), int(QDialog::Rejected));
    QCOMPARE(f.runs.size(), 1);
    QVERIFY(f.dialogs.errors.isEmpty());

    // Shown again: the address page, no ping yet, the boxes as the user left them.
    f.setOctets({"10", "0", "0", "9"});
    // Not an address, so showing the dialog again keeps the octets just set.
    f.state.settings.lastIpAddress = QStringLiteral("not an address");
    bool freshPage = false;
    whenShown(f.form.get(), [&f, &freshPage] {
        // Computed inside the callback because the page state must be read while the dialog is
        // shown.
        freshPage = !f.form->pingSucceeded() && !f.onOptionsPage() && f.text("LPing").isEmpty()
                    && !f.child<QCheckBox>("CB_Read_Firm")->isChecked()
                    && f.child<QCheckBox>("CB_Firmware")->isChecked()
                    && f.octets() == QStringList{"10", "0", "0", "9"};
        f.click("Btn_Cancel");
    });
    QCOMPARE(f.form->exec(), int(QDialog::Rejected));
    QVERIFY(freshPage);
}

void TestTFBootTCP::dotKeyMovesThroughTheOctets()
{
    Fixture f;
    // Empty edits and no remembered address, so FormShow leaves all four octets blank.
    f.setOctets({"", "", "", ""});
    f.state.settings.lastIpAddress.clear();
    f.form->FormShow();
    f.form->show();
    // Waits until the window is active, so setFocus and the key clicks reach the edits.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.child("E_IP1")->setFocus();
    // Each key goes to whichever widget has focus, so each dot must move focus to the next octet
    // edit for the digits to split as expected.
    for (const QChar c : QStringLiteral("10.0.0.5"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(f.octets(), (QStringList{"10", "0", "0", "5"}));
}

QTEST_MAIN(TestTFBootTCP)
#include "tst_tf_boot_tcp.moc"
