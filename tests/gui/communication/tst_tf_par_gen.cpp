/*
 * Drives the communication settings dialog through Qt Test, checking what it loads, how it lays
 * out, how it takes keys and mouse, what it asks and what it writes. Each test builds a fresh
 * Fixture, which holds the form together with the project state, the catalogue and recording
 * dialogs whose questions, errors and answers the tests read and set. A test usually opens the
 * form, changes controls by object name, presses OK, Cancel or a key, and then compares
 * visibility, geometry, the recorded messages and the ParGen.xml file read back through
 * readParGen. Several tests are data driven, with one row per control or case.
 */
#include "gui/communication/tf_par_gen.h"

#include "core/communication/par_gen_file.h"
#include "form_fixture.h"
#include "recording_dialogs.h"
#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <tuple>

using TextMap = QMap<QString, QString>;

namespace {

// One project folder and one form, as the program keeps it for the run.
struct Fixture : FormFixture<TFParGen> {
    // create() builds the form before any test code runs, so tests such as rangesAsTooltips can
    // read controls without opening the dialog.
    Fixture() { create(); }

    // Opens the form the way the program does, showing it only after FormShow has loaded it, and
    // waits until it is the active window so that key clicks reach the focus widget.
    bool open()
    {
        // A false result, as for a file that is not well formed, leaves the form hidden and fails
        // the calling QVERIFY.
        if (!form->FormShow())
            return false;
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    // Looks a control up by object name anywhere under the form; the default type lets geometry
    // and visibility checks skip the cast.
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *w = form->findChild<T *>(name);
        // A misspelt or renamed control is named in the test log before the caller uses the null
        // result.
        if (!w)
            qWarning() << "no control" << name;
        return w;
    }
    // These shortcuts cast by name and assume the control has that type and exists.
    QString text(const QString &edit) const { return child<QLineEdit>(edit)->text(); }
    void setText(const QString &edit, const QString &text) const { child<QLineEdit>(edit)->setText(text); }
    void click(const QString &button) const { child<QAbstractButton>(button)->click(); }
    // The Bacnet_Type_* values are passed straight as combo indexes, so they must match the order
    // of the type list.
    void setType(int index) const { child<QComboBox>(QStringLiteral("CB_BACnet_Type"))->setCurrentIndex(index); }
    QRect group(const QString &name) const { return child<QGroupBox>(name)->geometry(); }

    // Writes the values where the form reads and writes them (state.fileParGen), so the next
    // open() loads them.
    void writeProjectFile(const ParGen &p) const { QVERIFY(writeParGen(p, state.fileParGen).ok()); }
    ParGen fileValues() const
    {
        const Result<ParGen> read = readParGen(state.fileParGen);
        // A file that is missing or unreadable reads as a default ParGen.
        return read ? *read : ParGen{};
    }
};

// Asks for the focus widget again before every key, so keys follow the focus when a point moves it
// to the next octet edit.
void typeKeys(const QString &keys)
{
    // toLatin1 restricts the keys to single-byte characters, which is all the key strings below
    // hold.
    for (const QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

// Each slot is one independent case; the _data slots feed rows to the slot of the same name
// without the suffix.
class TestTFParGen : public QObject {
    Q_OBJECT

private slots:
    // With no ParGen.xml the form shows a default ParGen, the BACnet/IP layout (312 by 865) and
    // the hidden Modbus port that still holds 502.
    void opensWithTheDefaults()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.form->values(), ParGen{});
        QCOMPARE(f.text("E_IP4"), QStringLiteral("5"));
        QCOMPARE(f.text("E_Modbus_TCP_Master_IP4"), QStringLiteral("6"));
        QCOMPARE(f.child<QComboBox>("CB_BACnet_Ser_Baud")->currentText(), QStringLiteral("57600"));
        QVERIFY(!f.child("E_Port_Modbus_TCP_Master")->isVisible());
        QCOMPARE(f.text("E_Port_Modbus_TCP_Master"), QStringLiteral("502"));
        QCOMPARE(f.form->width(), 312);
        QCOMPARE(f.form->height(), 865);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(f.child<QLabel>("L_SW_Code")->text(), QStringLiteral("QX301"));
        QCOMPARE(f.child<QLabel>("L_SW_Desc")->text(), QStringLiteral("Set Communication Setting"));
    }

    // The second open of the same form object must read the file again, not keep what the first
    // open showed.
    void eachOpeningReloads()
    {
        Fixture f;
        ParGen mstp;
        mstp.bacnetType = Bacnet_Type_Mstp;
        mstp.serNetwork = QStringLiteral("7");
        mstp.ip[0] = QStringLiteral("10");
        f.writeProjectFile(mstp);
        QVERIFY(f.open());
        QCOMPARE(f.text("E_BACnet_Ser_Network"), QStringLiteral("7"));
        // 998 is the MS/TP height (see switchingTheTypeRelaysOut), so the type from the file chose
        // the layout.
        QCOMPARE(f.form->height(), 998);
        // Nothing was edited, so Cancel closes without a question.
        f.click("Btn_Cancel");

        // Another configuration, without ParGen.xml.
        QTemporaryDir other;
        // The temporary dir is empty, so there is no ParGen.xml and the form must fall back to
        // defaults and to the 865 layout.
        f.state.fileParGen = other.filePath(QStringLiteral("ParGen.xml"));
        QVERIFY(f.open());
        QCOMPARE(f.form->values(), ParGen{});
        QCOMPARE(f.text("E_BACnet_Ser_Network"), QStringLiteral("1"));
        QCOMPARE(f.form->height(), 865);
        QVERIFY(!f.child("GB_BACnet_Serial")->isVisible());
    }

    // Groups are stacked with a 6 pixel gap: type group 70+58=128, BACnet at 134 down to 547,
    // Modbus at 553 down to 811, then the buttons at 824.
    void switchingTheTypeRelaysOut()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.group("GB_BACnet_Type"), QRect(8, 70, 296, 58));
        QCOMPARE(f.group("GB_BACnet"), QRect(8, 134, 296, 413));
        QCOMPARE(f.group("GB_Modbus_TCP_Master"), QRect(8, 553, 296, 258));
        QCOMPARE(f.child("Btn_OK")->geometry(), QRect(74, 824, 112, 28));
        QCOMPARE(f.child("Btn_Cancel")->geometry(), QRect(192, 824, 112, 28));
        QCOMPARE(f.child<QGroupBox>("GB_BACnet")->title(), QStringLiteral(" BACnet "));

        f.setType(Bacnet_Type_Mstp);
        // MS/TP inserts the serial group (350) and shrinks BACnet from 413 to 190, so the height
        // grows by 350+6+190-413=133, from 865 to 998, and Modbus moves from 553 to 686.
        QCOMPARE(f.form->height(), 998);
        QVERIFY(f.child("GB_BACnet_Serial")->isVisible());
        QCOMPARE(f.group("GB_BACnet_Serial"), QRect(8, 134, 296, 350));
        QCOMPARE(f.group("GB_BACnet"), QRect(8, 490, 296, 190));
        QCOMPARE(f.child<QGroupBox>("GB_BACnet")->title(), QStringLiteral(" Ethernet Update "));
        QCOMPARE(f.group("GB_Modbus_TCP_Master"), QRect(8, 686, 296, 258));
        // Port, device name and device identifier belong to BACnet/IP only; the address, mask and
        // gateway rows stay for the Ethernet update.
        for (const char *hidden : {"E_PORT", "L_BACnet_Port", "E_BACnet_Name_Station", "L_BACnet_Dev_Name",
                                   "E_BACnet_Dev_Ide", "L_BACnet_Dev_Ident"})
            QVERIFY2(!f.child(hidden)->isVisible(), hidden);
        QVERIFY(f.child("E_GAT1")->isVisible());

        f.setType(Bacnet_Type_Ip);
        QCOMPARE(f.form->height(), 865);
        QVERIFY(!f.child("GB_BACnet_Serial")->isVisible());
        QVERIFY(f.child("E_PORT")->isVisible());
    }

    // Each row: the edit given focus, the keys typed, the edit expected to hold focus afterwards,
    // and texts expected in named edits afterwards.
    void octetKeys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<TextMap>("texts");
        // Each point moves on to the next octet; the defaults of untouched edits such as E_SM1
        // stay.
        QTest::newRow("an address typed with points")
            << "E_IP1" << "192.168.1.10" << "E_IP4"
            << TextMap{{"E_IP1", "192"}, {"E_IP2", "168"}, {"E_IP3", "1"}, {"E_IP4", "10"}, {"E_SM1", "255"}};
        // A point in the last mask octet skips to the first gateway octet of the same group, not
        // to the BACnet gateway.
        QTest::newRow("from the mask to the gateway")
            << "E_Modbus_TCP_Master_SM4" << "0.10" << "E_Modbus_TCP_Master_GAT1"
            << TextMap{{"E_Modbus_TCP_Master_SM4", "0"}, {"E_Modbus_TCP_Master_GAT1", "10"},
                       {"E_GAT1", "192"}};
        // In the last octet of the BACnet gateway the point moves nowhere and is not typed, so
        // "1.2" gives "12" and the next group keeps its 192.
        QTest::newRow("last gateway octet keeps the focus")
            << "E_GAT4" << "1.2" << "E_GAT4" << TextMap{{"E_GAT4", "12"}, {"E_Modbus_TCP_Master_IP1", "192"}};
        // The edits accept letters; only the point is handled, and E_IP2 keeps its default 168
        // when focus arrives.
        QTest::newRow("letters pass") << "E_IP1" << "x." << "E_IP2" << TextMap{{"E_IP1", "x"}, {"E_IP2", "168"}};
    }
    void octetKeys()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        QFETCH(TextMap, texts);
        Fixture f;
        QVERIFY(f.open());
        // Tab focus must select the whole octet, so the first typed key replaces the default
        // instead of appending to it.
        f.child(start)->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), f.child(start));
        QVERIFY(f.child<QLineEdit>(start)->hasSelectedText());
        typeKeys(keys);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            QCOMPARE(f.text(it.key()), it.value());
    }

    // A mouse click inside an octet must also select its whole text, so typing "128" replaces
    // "255" instead of inserting at the cursor.
    void clickingAnOctetSelectsItsText()
    {
        Fixture f;
        QVERIFY(f.open());
        QLineEdit *edit = f.child<QLineEdit>("E_Modbus_TCP_Master_SM2");
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
        // QTRY_COMPARE polls the event loop, as the selection may be made after the click event
        // has been handled.
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("255"));
        QTest::keyClicks(edit, QStringLiteral("128"));
        QCOMPARE(edit->text(), QStringLiteral("128"));
    }

    // Each row names the control to change (empty for none) and whether Cancel must ask before
    // closing.
    void cancelAsksOnlyAfterAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "" << false;
        // Two clicks bring the box back to its first state; it must still ask, as any edit counts
        // as a change, even one undone.
        QTest::newRow("tick then untick") << "CB_EN_GAT" << true;
        QTest::newRow("edit text") << "E_BACnet_Ser_Network" << true;
        // Switching to MS/TP and back also counts, though the values end where they started.
        QTest::newRow("type there and back") << "CB_BACnet_Type" << true;
    }
    void cancelAsksOnlyAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        Fixture f;
        QVERIFY(f.open());
        if (change == u"CB_EN_GAT") {
            f.click(change);
            f.click(change);
        } else if (change == u"CB_BACnet_Type") {
            f.setType(Bacnet_Type_Mstp);
            f.setType(Bacnet_Type_Ip);
        } else if (!change.isEmpty()) {
            f.setText(change, QStringLiteral("9"));
        }

        f.click("Btn_Cancel");
        // The recording dialogs answer No unless told otherwise, so the first Cancel must leave
        // the form open.
        QCOMPARE(f.dialogs.questions.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(f.dialogs.questions.front(), QStringLiteral("Do you want to exit without saving changes?"));
            QVERIFY(f.form->isVisible());  // answered No
            // The answer Yes makes the second Cancel close the form; Cancel never writes the file,
            // with or without a change.
            f.dialogs.answers = {Dialogs::Answer::Yes};
            f.click("Btn_Cancel");
        }
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(f.state.fileParGen));
    }

    // Escape goes through the same question as Cancel, while close() closes at once with no second
    // question and writes nothing.
    void escapeAsksLikeCancelAndTheCloseBoxDoesNot()
    {
        Fixture f;
        QVERIFY(f.open());
        f.setText("E_IP1", "1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(f.form->isVisible());

        f.form->close();
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(f.state.fileParGen));
    }

    // Enter acts as OK wherever the focus is: the values are checked first.
    void enterActsAsOk_data()
    {
        // Each row: the control holding focus, the key pressed on it, and whether the values pass
        // the checks made by OK.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Return in an edit") << "E_BACnet_Dev_Ide" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in an octet") << "E_IP1" << int(Qt::Key_Enter) << true;
        QTest::newRow("Return on the closed type list") << "CB_BACnet_Type" << int(Qt::Key_Return) << true;
        QTest::newRow("Return on a check box") << "CB_EN_GAT" << int(Qt::Key_Return) << true;
        // The test empties E_IP2 for this row, so OK must refuse with exactly one error and keep
        // the form open.
        QTest::newRow("Return with a wrong value") << "E_BACnet_Dev_Ide" << int(Qt::Key_Return) << false;
    }
    void enterActsAsOk()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, valid);
        Fixture f;
        QVERIFY(f.open());
        if (!valid)
            f.setText("E_IP2", "");
        QWidget *w = f.child(control);
        w->setFocus();
        // Qt reports the numeric keypad Enter as Key_Enter with KeypadModifier, so this row sends
        // it as a real keypad key would arrive.
        QTest::keyClick(w, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(f.form->isVisible(), !valid);
        QCOMPARE(QFileInfo::exists(f.state.fileParGen), valid);
        QCOMPARE(f.dialogs.errors.size(), valid ? 0 : 1);
        if (valid)
            QCOMPARE(f.form->result(), int(QDialog::Accepted));
    }

    // A folded group stays folded across Cancel and a new open, and its hidden edits still load
    // and save their values.
    void collapsedGroupStaysCollapsed()
    {
        Fixture f;
        ParGen p;
        p.modbusTimeout = QStringLiteral("1234");
        f.writeProjectFile(p);
        QVERIFY(f.open());
        f.click("Btn_GB_Modbus_TCP_Master_Collapse");
        QCOMPARE(f.group("GB_Modbus_TCP_Master").height(), 26);
        // A folded group keeps a 26 pixel header, so the form loses 258-26=232 pixels: 865 becomes
        // 633.
        QCOMPARE(f.form->height(), 865 - 258 + 26);
        QVERIFY(!f.child("E_TO_Modbus_TCP_Master")->isVisible());
        QVERIFY(f.child("Btn_GB_Modbus_TCP_Master_Expande")->isVisible());
        QVERIFY(!f.child("Btn_GB_Modbus_TCP_Master_Collapse")->isVisible());
        f.click("Btn_Cancel");
        // Folding alone does not count as a change, so Cancel closes without a question.
        QVERIFY(f.dialogs.questions.isEmpty());  // folding is not a change

        // The same form is opened again, so the fold state is kept from the previous open, not
        // read from the file.
        QVERIFY(f.open());
        QCOMPARE(f.group("GB_Modbus_TCP_Master").height(), 26);
        QVERIFY(f.child("Btn_GB_Modbus_TCP_Master_Expande")->isVisible());
        QCOMPARE(f.text("E_TO_Modbus_TCP_Master"), QStringLiteral("1234"));
        f.setType(Bacnet_Type_Mstp);
        // The fold is kept when the type changes: the 998 layout loses the same 232 pixels and
        // gives 766.
        QCOMPARE(f.form->height(), 998 - 258 + 26);
        f.click("Btn_OK");
        // The hidden timeout is saved as loaded, so a folded group must not drop its values.
        QCOMPARE(f.fileValues().modbusTimeout, QStringLiteral("1234"));

        QVERIFY(f.open());
        f.click("Btn_GB_Modbus_TCP_Master_Expande");
        QVERIFY(f.child("E_TO_Modbus_TCP_Master")->isVisible());
        QCOMPARE(f.form->height(), 998);
    }

    // Each row: group name, type index (0 gives the 865 layout, 1 gives 998), the height expected
    // when folded, and controls from its first row that folding must hide.
    void everyGroupFoldsBackToTheSameLayout_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("collapsedHeight");
        QTest::addColumn<QStringList>("firstRow");
        // Folded height is the expanded form height less the group height plus the 26 pixel
        // header, e.g. 865-58+26=833.
        QTest::newRow("type group") << "GB_BACnet_Type" << 0 << 865 - 58 + 26
                                    << QStringList{"L_BACnet_Type_Type", "CB_BACnet_Type"};
        QTest::newRow("BACnet group") << "GB_BACnet" << 0 << 865 - 413 + 26 << QStringList{"L_BACnet_IP"};
        QTest::newRow("Ethernet Update group") << "GB_BACnet" << 1 << 998 - 190 + 26 << QStringList{"L_BACnet_IP"};
        QTest::newRow("serial group") << "GB_BACnet_Serial" << 1 << 998 - 350 + 26
                                      << QStringList{"L_BACnet_Serial_Baud", "CB_BACnet_Ser_Baud"};
        QTest::newRow("Modbus group")
            << "GB_Modbus_TCP_Master" << 0 << 865 - 258 + 26
            << QStringList{"L_Modbus_TCP_Master_IP", "L_Modbus_TCP_Master_TimeOut", "E_TO_Modbus_TCP_Master"};
    }
    // The Collapse and Expande buttons of a group take the names Btn_<group>_Collapse and
    // Btn_<group>_Expande, and only one of them is shown at a time.
    void everyGroupFoldsBackToTheSameLayout()
    {
        QFETCH(QString, group);
        QFETCH(int, type);
        QFETCH(int, collapsedHeight);
        QFETCH(QStringList, firstRow);
        Fixture f;
        QVERIFY(f.open());
        f.setType(type);
        const int expanded = f.form->height();
        f.click("Btn_" + group + "_Collapse");
        QCOMPARE(f.form->height(), collapsedHeight);
        QCOMPARE(f.group(group).height(), 26);
        for (const QString &control : firstRow)
            QVERIFY2(!f.child(control)->isVisible(), qPrintable(control));
        QVERIFY(!f.child("Btn_" + group + "_Collapse")->isVisible());
        QVERIFY(f.child("Btn_" + group + "_Expande")->isVisible());

        f.click("Btn_" + group + "_Expande");
        // Unfolding must give back the exact height measured before folding, so folding leaves no
        // drift in the layout.
        QCOMPARE(f.form->height(), expanded);
        for (const QString &control : firstRow)
            QVERIFY2(f.child(control)->isVisible(), qPrintable(control));
        QVERIFY(f.child("Btn_" + group + "_Collapse")->isVisible());
        QVERIFY(!f.child("Btn_" + group + "_Expande")->isVisible());
    }

    // Left, top and (where the layout fixes it) width of each control in its group.
    void controlsStandWhereTheLayoutPutsThem_data()
    {
        // Positions are read with pos(), so they are relative to the group each control sits in,
        // which is why several groups start again at 16, 24.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("width");  // 0: not fixed
        // Octet edits are 60 wide at x 16, 82, 148 and 214, a step of 66 (60 plus a 6 pixel gap);
        // rows follow each other about 34 to 36 pixels apart.
        const QList<std::tuple<const char *, int, int, int>> places{
            {"L_BACnet_Type_Type", 16, 24, 0}, {"CB_BACnet_Type", 82, 21, 192},
            {"L_BACnet_IP", 16, 24, 0}, {"E_IP1", 16, 43, 60}, {"E_IP2", 82, 43, 60}, {"E_IP3", 148, 43, 60},
            {"E_IP4", 214, 43, 60}, {"L_BACnet_SM", 16, 79, 0}, {"E_SM1", 16, 98, 60}, {"E_SM4", 214, 98, 60},
            {"CB_EN_GAT", 16, 134, 0}, {"E_GAT1", 16, 154, 60}, {"E_GAT4", 214, 154, 60},
            {"L_BACnet_Port", 16, 191, 0}, {"E_PORT", 82, 188, 192}, {"L_BACnet_Dev_Name", 16, 223, 0},
            {"E_BACnet_Name_Station", 16, 242, 258}, {"L_BACnet_Dev_Ident", 16, 279, 0},
            {"E_BACnet_Dev_Ide", 148, 276, 126}, {"CB_BACnet_IP_Desc_Limit", 16, 313, 0},
            {"CB_BACnet_IP_EN_BBMD", 16, 347, 0}, {"CB_BACnet_IP_EN_FDR", 16, 381, 0},
            {"L_BACnet_Serial_Baud", 16, 24, 0}, {"CB_BACnet_Ser_Baud", 82, 21, 192},
            {"L_BACnet_Serial_Parity", 16, 58, 0}, {"CB_BACnet_Ser_Parity", 82, 55, 192},
            {"L_BACnet_Serial_Dev_Name", 16, 92, 0}, {"E_BACnet_Ser_Name_Station", 16, 111, 258},
            {"L_BACnet_Serial_MAC_Add", 16, 148, 0}, {"E_BACnet_Ser_ID", 148, 145, 126},
            {"L_BACnetSer_MaxMaster", 16, 182, 0}, {"E_BACnet_Ser_MaxMaster", 148, 179, 0},
            {"L_BACnetSer_MaxInfoFrames", 16, 216, 0}, {"E_BACnet_Ser_MaxInfoFrames", 148, 213, 0},
            {"L_BACnet_Ser_Dev_Ide", 16, 250, 0}, {"E_BACnet_Ser_Dev_Ide", 148, 247, 0},
            {"L_BACnet_Ser_Network", 16, 284, 0}, {"E_BACnet_Ser_Network", 148, 281, 0},
            {"CB_BACnet_MSTP_Desc_Limit", 16, 318, 0},
            {"L_Modbus_TCP_Master_IP", 16, 24, 0}, {"E_Modbus_TCP_Master_IP1", 16, 43, 60},
            {"E_Modbus_TCP_Master_IP4", 214, 43, 60}, {"L_Modbus_TCP_Master_SM", 16, 79, 0},
            {"E_Modbus_TCP_Master_SM2", 82, 98, 60}, {"CB_Modbus_TCP_Master_GAT_En", 16, 134, 0},
            {"E_Modbus_TCP_Master_GAT3", 148, 154, 60}, {"L_Modbus_TCP_Master_TimeOut", 16, 191, 0},
            {"E_TO_Modbus_TCP_Master", 148, 188, 126}, {"L_Modbus_TCP_Master_Cyclic_Delay", 16, 225, 0},
            {"E_CD_Modbus_TCP_Master", 148, 222, 126}, {"Label16", 16, 259, 0}, {"E_Port_Modbus_TCP_Master", 85, 258, 0},
            {"Btn_GB_BACnet_Type_Collapse", 280, 10, 11}, {"Btn_GB_BACnet_Expande", 280, 10, 11},
            {"Btn_GB_BACnet_Serial_Collapse", 280, 10, 11}, {"Btn_GB_Modbus_TCP_Master_Expande", 280, 10, 11}};
        // The control name doubles as the row name, so a failure names the control it is about.
        for (const auto &[control, x, y, width] : places)
            QTest::newRow(control) << QString::fromLatin1(control) << QPoint(x, y) << width;
    }
    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(int, width);
        Fixture f;
        QVERIFY(f.open());
        const QWidget *w = f.child(control);
        QVERIFY(w);
        QCOMPARE(w->pos(), at);
        if (width)
            QCOMPARE(w->width(), width);
    }

    // OK writes the values shown, and a new open shows them again with the layout of the saved
    // type.
    void okWritesAndReopeningShowsTheSame()
    {
        Fixture f;
        ParGen start;
        start.modbusPort = QStringLiteral("1502");
        // The 40-character name is longer than the edit allows by typing, yet it must be loaded
        // and written back whole.
        start.deviceName = QString(40, u'd');  // longer than the edit takes; kept
        f.writeProjectFile(start);
        QVERIFY(f.open());
        f.setText("E_IP2", "007");
        f.setText("E_BACnet_Ser_Name_Station", "line 1");
        f.click("CB_BACnet_MSTP_Desc_Limit");
        f.child<QComboBox>("CB_BACnet_Ser_Parity")->setCurrentIndex(2);
        f.setType(Bacnet_Type_Mstp);
        ParGen shown = f.form->values();
        f.click("Btn_OK");
        QVERIFY(f.dialogs.errors.isEmpty());
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));

        // One description limit is written; both boxes show it again.
        QVERIFY(!shown.ipDescLimit);
        // The file keeps one description limit, taken from the MS/TP box when MS/TP is the type,
        // so the IP value read back equals the MS/TP one.
        shown.ipDescLimit = shown.mstpDescLimit;
        const ParGen written = f.fileValues();
        QCOMPARE(written, shown);
        // The octet is written as typed, leading zeros included; the hidden Modbus port keeps the
        // 1502 from the file.
        QCOMPARE(written.ip[1], QStringLiteral("007"));
        QCOMPARE(written.modbusPort, QStringLiteral("1502"));
        QCOMPARE(written.deviceName, QString(40, u'd'));
        QVERIFY(written.mstpDescLimit);

        QVERIFY(f.open());
        QCOMPARE(f.form->values(), shown);
        QCOMPARE(f.form->height(), 998);
    }

    // OK checks the fields in order and reports only the first bad one; the later bad mask octet
    // is left unchanged.
    void okRefusesWithTheFirstMessage()
    {
        Fixture f;
        QVERIFY(f.open());
        f.setText("E_IP2", "");
        // 300 is outside 0 to 255, yet it is not reported while E_IP2 is empty.
        f.setText("E_SM3", "300");
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.errors, QStringList{"Error BACnet!! IP Address 2 must be between 0 and 255"});
        QVERIFY(f.form->isVisible());
        QVERIFY(!QFileInfo::exists(f.state.fileParGen));
        QCOMPARE(f.text("E_SM3"), QStringLiteral("300"));
        // The cursor waits in the field the message is about.
        QCOMPARE(QApplication::focusWidget(), f.child("E_IP2"));

        // The message is taken from the catalogue when shown.
        f.setText("E_IP2", "1");
        // Catalogue entry 212 is set only after the first refusal, so the second message shows
        // that the text is read when the message is shown.
        f.catalogue.set(212, QStringLiteral("Errore BACnet!! Maschera 3"));
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.errors.last(), QStringLiteral("Errore BACnet!! Maschera 3"));
        QCOMPARE(QApplication::focusWidget(), f.child("E_SM3"));
    }

    // Ranges are set as tooltips when the form is built; Set_Lang reads them again from the
    // catalogue, as entry 2578 shows.
    void rangesAsTooltips()
    {
        Fixture f;
        QCOMPARE(f.child("E_PORT")->toolTip(), QStringLiteral("From 0 to 65535, neither 10000 nor 10001"));
        QCOMPARE(f.child("E_BACnet_Ser_Network")->toolTip(), QStringLiteral("From 1 to 65534"));
        f.catalogue.set(2578, QStringLiteral("Da 0 a 100000 ms"));
        f.form->Set_Lang();
        QCOMPARE(f.child("E_TO_Modbus_TCP_Master")->toolTip(), QStringLiteral("Da 0 a 100000 ms"));
    }

    // When a check fails on a field inside a folded group, the group unfolds so that focus and
    // selection can land on that field.
    void messageOpensTheCollapsedGroupOfItsField()
    {
        Fixture f;
        QVERIFY(f.open());
        f.click("Btn_GB_Modbus_TCP_Master_Collapse");
        f.setText("E_TO_Modbus_TCP_Master", "100001");
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY(f.child("E_TO_Modbus_TCP_Master")->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.child("E_TO_Modbus_TCP_Master"));
        QCOMPARE(f.child<QLineEdit>("E_TO_Modbus_TCP_Master")->selectedText(), QStringLiteral("100001"));
    }

    // The subdirectory "gone" is not created, so writing ParGen.xml there is expected to fail.
    void failedSaveKeepsTheDialogOpen()
    {
        Fixture f;
        f.state.fileParGen = f.dir.filePath(QStringLiteral("gone/ParGen.xml"));
        QVERIFY(f.open());
        f.click("Btn_OK");
        // The failure gives one error naming the file, and the form stays open so the values are
        // not lost.
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY(f.dialogs.errors.front().contains(QStringLiteral("ParGen.xml")));
        QVERIFY(f.form->isVisible());
        QVERIFY(f.form->result() != QDialog::Accepted);
    }

    // The mismatched closing tag makes the file not well formed, so exec() must return Rejected
    // without showing the form.
    void notWellFormedFileDoesNotOpen()
    {
        Fixture f;
        testsupport::writeFile(f.state.fileParGen, "<Par_Gen><BACnet_IP1>1</Par_Gen>");
        QCOMPARE(f.form->exec(), int(QDialog::Rejected));
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.dialogs.errors.size(), 1);
        // The error must carry the parser's line and column; the message is printed if the check
        // fails.
        QVERIFY2(f.dialogs.errors.front().contains(QStringLiteral("line 1, column")), qPrintable(f.dialogs.errors.front()));
    }

    // Each row: the name edit, the most characters typing may give it, and the length of the name
    // written to the file.
    void deviceNameLimits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("fileLength");  // of the name in ParGen.xml
        QTest::newRow("BACnet/IP name") << "E_BACnet_Name_Station" << 32 << 11;
        QTest::newRow("MS/TP name") << "E_BACnet_Ser_Name_Station" << 31 << 11;
        // A longer name from a hand-edited file is shown whole, but typing
        // never makes a name longer than the limit again.
        QTest::newRow("BACnet/IP name, longer in the file") << "E_BACnet_Name_Station" << 32 << 40;
        QTest::newRow("MS/TP name, longer in the file") << "E_BACnet_Ser_Name_Station" << 31 << 40;
    }
    void deviceNameLimits()
    {
        QFETCH(QString, edit);
        QFETCH(int, limit);
        QFETCH(int, fileLength);
        Fixture f;
        ParGen p;
        // Both names get the same text so one file serves both the IP and the MS/TP rows.
        p.deviceName = p.serDeviceName = QString(fileLength, u'f');
        f.writeProjectFile(p);
        QVERIFY(f.open());
        QCOMPARE(f.text(edit), QString(fileLength, u'f'));
        // The type is set so that the edit under test is the one on screen and takes the keys.
        f.setType(edit == u"E_BACnet_Name_Station" ? Bacnet_Type_Ip : Bacnet_Type_Mstp);
        QLineEdit *e = f.child<QLineEdit>(edit);
        e->setFocus();
        // With everything selected, the first key replaces the file's text, so a 40-character name
        // is cut to the limit by typing: 32+5 keys leave 32.
        e->selectAll();
        QTest::keyClicks(e, QString(limit + 5, u'a'));
        QCOMPARE(e->text(), QString(limit, u'a'));
    }

    // Each row: a control and the catalogue entry whose text it must show as its caption.
    void captionsFollowTheCatalogue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("entry");
        const QList<std::pair<const char *, int>> captions{
            {"GB_BACnet_Type", 140}, {"L_BACnet_Type_Type", 141}, {"L_BACnet_IP", 129}, {"L_BACnet_SM", 130},
            {"CB_EN_GAT", 131}, {"L_BACnet_Port", 132}, {"L_BACnet_Dev_Name", 133}, {"L_BACnet_Dev_Ident", 134},
            {"CB_BACnet_IP_Desc_Limit", 1152}, {"CB_BACnet_IP_EN_BBMD", 1920}, {"CB_BACnet_IP_EN_FDR", 1921},
            {"GB_BACnet_Serial", 135}, {"L_BACnet_Serial_Baud", 136}, {"L_BACnet_Serial_Parity", 137},
            {"L_BACnet_Serial_Dev_Name", 139}, {"L_BACnet_Serial_MAC_Add", 138}, {"L_BACnetSer_MaxMaster", 1051},
            {"L_BACnetSer_MaxInfoFrames", 1052}, {"L_BACnet_Ser_Dev_Ide", 1049}, {"L_BACnet_Ser_Network", 1055},
            {"CB_BACnet_MSTP_Desc_Limit", 1153}, {"GB_Modbus_TCP_Master", 154}, {"L_Modbus_TCP_Master_IP", 1997},
            {"L_Modbus_TCP_Master_SM", 1998}, {"CB_Modbus_TCP_Master_GAT_En", 1999},
            {"L_Modbus_TCP_Master_TimeOut", 155}, {"L_Modbus_TCP_Master_Cyclic_Delay", 156}, {"Btn_OK", 125},
            {"Btn_Cancel", 126}};
        for (const auto &[control, entry] : captions)
            QTest::newRow(control) << QString::fromLatin1(control) << entry;
    }
    void captionsFollowTheCatalogue()
    {
        QFETCH(QString, control);
        QFETCH(int, entry);
        Fixture f;
        // Reads whichever caption the control has: a group's title, a button's or check box's
        // text, or else a label's text.
        const auto caption = [&] {
            QWidget *w = f.child(control);
            if (auto *g = qobject_cast<QGroupBox *>(w))
                return g->title();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                return b->text();
            return qobject_cast<QLabel *>(w)->text();
        };
        QCOMPARE(caption(), f.catalogue[entry]);
        // A changed entry shows only after Set_Lang, so each caption must be read from the
        // catalogue there, not only when built.
        f.catalogue.set(entry, QStringLiteral("Tradotto %1").arg(entry));
        f.form->Set_Lang();
        QCOMPARE(caption(), QStringLiteral("Tradotto %1").arg(entry));
    }

    // Set_Lang must recaption GB_BACnet for the current type (entry 127 for MS/TP) and refresh the
    // fold tooltips.
    void languageSwitchRecaptionsTheModeDependentGroup()
    {
        Fixture f;
        QVERIFY(f.open());
        f.setType(Bacnet_Type_Mstp);
        f.catalogue.set(123, QStringLiteral("Imposta Comunicazione"));
        f.catalogue.set(127, QStringLiteral(" Aggiornamento Ethernet "));
        f.catalogue.set(204, QStringLiteral("Comprimi"));
        f.form->Set_Lang();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Imposta Comunicazione"));
        QCOMPARE(f.child<QGroupBox>("GB_BACnet")->title(), QStringLiteral(" Aggiornamento Ethernet "));
        QCOMPARE(f.child("Btn_GB_Modbus_TCP_Master_Collapse")->toolTip(), QStringLiteral("Comprimi"));
        // Only the Collapse entry was changed, so the Expande tooltip keeps its catalogue text.
        QCOMPARE(f.child("Btn_GB_Modbus_TCP_Master_Expande")->toolTip(), QStringLiteral("Expand"));
    }

    // Where the groups scroll, the wheel over a list belongs to the form
    // unless the list has the focus: a value must not change unnoticed.
    void wheelChangesOnlyTheListWithTheFocus()
    {
        Fixture f;
        QVERIFY(f.open());
        f.setType(Bacnet_Type_Mstp);
        auto *baud = f.child<QComboBox>("CB_BACnet_Ser_Baud");
        const int before = baud->currentIndex();
        // Sends one notch down (-120) straight to the baud list, as the wheel would over that
        // spot.
        const auto turnWheel = [baud] {
            const QPointF at = baud->rect().center();
            QWheelEvent wheel(at, baud->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(baud, &wheel);
        };
        f.child("E_BACnet_Ser_ID")->setFocus();
        turnWheel();
        QCOMPARE(baud->currentIndex(), before);
        // The wheel neither changes an unfocused list nor takes the focus, so the form can scroll
        // past it.
        QVERIFY(!baud->hasFocus());

        baud->setFocus();
        turnWheel();
        // One notch down moves a focused list to the next entry.
        QCOMPARE(baud->currentIndex(), before + 1);
    }

    // Activation moves a window whose title bar is above the screen top back to y 0, so the
    // caption can be reached.
    void activationBringsTheCaptionOnScreen()
    {
        Fixture f;
        QVERIFY(f.open());
        f.form->move(f.form->x(), -40);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(f.form.get(), &activate);
        QCOMPARE(f.form->y(), 0);
    }
};

// Builds the QApplication that focus, key and window checks need and runs every slot; the moc
// include supplies the meta-object for Q_OBJECT.
QTEST_MAIN(TestTFParGen)
#include "tst_tf_par_gen.moc"
