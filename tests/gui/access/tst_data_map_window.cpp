/*
 * Tests the data-map window on a small project whose request and object files are written before
 * the form is made. The window reads both files on each FormShow and shows each byte of the input
 * and output areas coloured by its BitUse. It also offers a tooltip naming the rows that touch a
 * byte and a list of findings. Double-clicking a byte or a finding emits rowRequested with a grid
 * and a 1-based row. The Fixture opens the window, and pointOf turns an area, byte and optional
 * bit into a viewport point after scrolling that byte into view.
 */
#include "gui/access/data_map_view.h"
#include "gui/access/data_map_window.h"

#include "../../core/access/access_test_rows.h"
#include "form_fixture.h"
#include "test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace accesstest;
using testsupport::writeFile;

namespace {

// Input area: Modbus Read rows 1 (bytes 0-3) and 2 (bytes 2-5) overlap at
// bytes 2-3; BACnet in Read row 1 shows bytes 0-1, row 2 bytes 100-101 that
// nothing fills, row 3 bit 3 of byte 4. Output area: BACnet in Write row 1
// fills bytes 20-21, which Modbus Write row 1 sends; Modbus Write row 2 sends
// bytes 1400-1401, which nothing fills.
AccessTables fixtureRequests()
{
    // Each request's points are two bytes apiece, so NPoint=2 at Position 0 covers bytes 0-3, as
    // the comment above states.
    AccessTables tables = blankRequestTables();
    fill(tables.read(), {readRequest({"Position=0", "NPoint=2", "Mnemonic=flow"}),
                         readRequest({"Position=2", "NPoint=2", "Mnemonic=level"})});
    fill(tables.write(), {writeRequest({"Position=20", "NPoint=1", "Mnemonic=setpoint"}),
                          writeRequest({"Position=1400", "NPoint=1", "Mnemonic=far"})});
    return tables;
}

AccessTables fixtureObjects()
{
    AccessTables tables = blankObjectTables(false);
    // Length is in bytes: T1 at Position 0 covers bytes 0-1. The binary input takes only bit 3 of
    // byte 4, which is what gives that byte its striped cell.
    fill(tables.read(), {readObject({"Position=0", "Length=2", "Mnemonic=T1"}),
                         readObject({"Position=100", "Length=2", "Mnemonic=T2"}),
                         readObject({"Data_Type=Binary Input", "Position=4", "Bit=3", "Length=1", "Mnemonic=Alarm"})});
    fill(tables.write(), {writeObject({"Position=20", "Length=2", "Mnemonic=SP1"})});
    return tables;
}

// The fixture project and the window.
struct Fixture : FormFixture<TFDataMap> {
    Fixture()
    {
        // Both files must be on disk before create(), because showing the form reads them.
        writeFile(state.fileModbusAccess, serializeAccessTables(fixtureRequests()));
        writeFile(state.fileBacnetAccess, serializeAccessTables(fixtureObjects()));
        create();
    }

    // FormShow loads the project before the window is shown, and the return value reports whether
    // the window became exposed, which every painting and mouse check needs.
    bool open()
    {
        form->FormShow();
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }
    DataMapView *view() const { return form->view(); }
    // The middle of a byte's cell, or of one bit's stripe, brought into sight.
    QPoint pointOf(DataArea area, int byte, int bit = -1) const
    {
        // Scrolls first, so the rectangle returned next is in current viewport coordinates.
        view()->showByte(area, byte);
        const QRect cell = view()->byteRect(area, byte);
        if (bit < 0)
            return cell.center();
        // Splits the cell's inner width into eight stripes and takes the middle of the chosen one.
        // For example, with a cell 41 wide and bit 3, the point is 3.5 * 40 / 8 = 17 pixels right
        // of the left edge.
        return {cell.left() + int((bit + 0.5) * (cell.width() - 1) / 8), cell.center().y()};
    }
};

// Data rows store the area as an int: 0 means input and any other value means output.
DataArea areaOf(int area)
{
    return area == 0 ? DataArea::Input : DataArea::Output;
}

} // namespace

class TestDataMapWindow : public QObject {
    Q_OBJECT

private slots:
    void opensOnProject();
    void colours_data();
    void colours();
    void toolTipNamesRows_data();
    void toolTipNamesRows();
    void doubleClickRequestsRow_data();
    void doubleClickRequestsRow();
    void findingScrollsToItsByteAndOpensItsRow();
    void incompleteFileIsToldAndReadPartShown();
    void zoomButtonsAndCtrlWheel();
};

void TestDataMapWindow::opensOnProject()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
    // The label and the title must be filled from the project once the form is shown.
    QCOMPARE(f.form->findChild<QLabel *>("L_SW_Code")->text(), QStringLiteral("QX301"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Data Map"));
    // Every finding of the map is listed, in its words.
    QStringList listed;
    // The list must match the map's findings one for one and in order, each shown in its English
    // text.
    for (int i = 0; i < f.form->findingsList()->count(); ++i)
        listed.append(f.form->findingsList()->item(i)->text());
    QStringList expected;
    for (const DataMapFinding &finding : f.form->map().findings)
        expected.append(finding.message.englishText());
    QCOMPARE(listed, expected);
    QVERIFY(listed.contains("Modbus Read rows 1 and 2 both fill bytes 2-3"));
    QVERIFY(listed.contains("BACnet in Read row 2: bytes 100-101 filled by no Modbus Read request; "
                            "the object will never change"));

    // Each opening reads the files again.
    writeFile(f.state.fileBacnetAccess, serializeAccessTables(blankObjectTables(false)));
    // After only the object file is blanked, byte 0 loses its T1 object and must turn FedOnly,
    // which proves the file was read again.
    f.form->FormShow();
    QCOMPARE(f.view()->bitUse(DataArea::Input, 0), BitUse::FedOnly);
}

void TestDataMapWindow::colours_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("byte");
    // A row with bit -1 checks the whole byte, whose BitUse is taken at bit 0.
    QTest::addColumn<int>("bit");  // -1: the whole cell
    QTest::addColumn<int>("use");
    QTest::newRow("fed and shown") << 0 << 0 << -1 << int(BitUse::FedAndShown);
    QTest::newRow("overlap") << 0 << 2 << -1 << int(BitUse::Overlap);
    // Byte 5 is covered only by Read request 2 (bytes 2-5) and has no object.
    QTest::newRow("fed only") << 0 << 5 << -1 << int(BitUse::FedOnly);
    QTest::newRow("not fed") << 0 << 100 << -1 << int(BitUse::ShownOnly);
    QTest::newRow("unused") << 0 << 6 << -1 << int(BitUse::Unused);
    // Byte 4 is fed by request 2, but only bit 3 is shown by the Alarm object. The cell paints per
    // bit, so bit 2 of the same byte must differ.
    QTest::newRow("striped byte, shown bit") << 0 << 4 << 3 << int(BitUse::FedAndShown);
    QTest::newRow("striped byte, other bit") << 0 << 4 << 2 << int(BitUse::FedOnly);
    QTest::newRow("output fed by object and sent") << 1 << 20 << -1 << int(BitUse::FedAndShown);
    QTest::newRow("output sent, not filled") << 1 << 1400 << -1 << int(BitUse::ShownOnly);
}

void TestDataMapWindow::colours()
{
    QFETCH(int, area);
    QFETCH(int, byte);
    QFETCH(int, bit);
    QFETCH(int, use);
    Fixture f;
    QVERIFY(f.open());
    // Maps a byte and bit to a bit index: byte 4 bit 3 is 4 * 8 + 3 = 35, and bit -1 becomes bit 0
    // of the byte.
    QCOMPARE(int(f.view()->bitUse(areaOf(area), byte * 8 + std::max(bit, 0))), use);
    // What is painted there.
    const QPoint at = f.pointOf(areaOf(area), byte, bit);
    // The grab holds device pixels, so the logical point is scaled by the image's pixel ratio
    // before the colour is read.
    const QImage painted = f.view()->viewport()->grab().toImage();
    const qreal ratio = painted.devicePixelRatio();
    QCOMPARE(painted.pixelColor(QPoint(int(at.x() * ratio), int(at.y() * ratio))), bitUseColour(BitUse(use)));
}

void TestDataMapWindow::toolTipNamesRows_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("text");
    QTest::newRow("input byte") << 0 << 0 << -1 << "Byte 0\nModbus Read row 1: flow\nBACnet in Read row 1: T1";
    // Two requests on one byte are listed in row order.
    QTest::newRow("overlap") << 0 << 3 << -1 << "Byte 3\nModbus Read row 1: flow\nModbus Read row 2: level";
    QTest::newRow("one bit") << 0 << 4 << 3 << "Byte 4 bit 3\nModbus Read row 2: level\nBACnet in Read row 3: Alarm";
    // In the output area the filling BACnet row comes before the Modbus row that sends the byte,
    // the reverse of the input area, where Modbus fills and BACnet shows.
    QTest::newRow("output byte") << 1 << 21 << -1
                                 << "Byte 21\nBACnet in Write row 1: SP1\nModbus Write row 1: setpoint";
    // A byte that no row touches shows only its heading.
    QTest::newRow("nothing") << 0 << 7 << -1 << "Byte 7";
}

void TestDataMapWindow::toolTipNamesRows()
{
    QFETCH(int, area);
    QFETCH(int, byte);
    QFETCH(int, bit);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.open());
    QCOMPARE(f.view()->toolTipAt(f.pointOf(areaOf(area), byte, bit)), text);
}

void TestDataMapWindow::doubleClickRequestsRow_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("row");
    // Byte 1 has both Read request 1 and T1, and the object is the row chosen.
    QTest::newRow("input: the object") << 0 << 1 << int(GridId::BacnetRead) << 1;
    QTest::newRow("input: the request where no object is") << 0 << 5 << int(GridId::ModbusRead) << 2;
    QTest::newRow("input: the first of two requests") << 0 << 3 << int(GridId::ModbusRead) << 1;
    // Byte 20 is covered by both SP1 and Write request 1, and here the request is chosen.
    QTest::newRow("output: the request") << 1 << 20 << int(GridId::ModbusWrite) << 1;
    // The grid -1 and row 0 values are placeholders for a byte that nothing covers, where no
    // signal may be sent.
    QTest::newRow("output: nothing") << 1 << 30 << -1 << 0;
}

void TestDataMapWindow::doubleClickRequestsRow()
{
    QFETCH(int, area);
    QFETCH(int, byte);
    QFETCH(int, grid);
    QFETCH(int, row);
    Fixture f;
    QVERIFY(f.open());
    // The spy is made after open(), so only the double-click's emissions are counted.
    QSignalSpy requested(f.form.get(), &TFDataMap::rowRequested);
    QTest::mouseDClick(f.view()->viewport(), Qt::LeftButton, {}, f.pointOf(areaOf(area), byte));
    if (grid < 0) {
        QCOMPARE(requested.count(), 0);
        return;
    }
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.front().at(0).value<GridId>(), GridId(grid));
    QCOMPARE(requested.front().at(1).value<GridRow>(), GridRow{row});
}

void TestDataMapWindow::findingScrollsToItsByteAndOpensItsRow()
{
    Fixture f;
    QVERIFY(f.open());
    QListWidget *list = f.form->findingsList();
    const QList<QListWidgetItem *> far =
        list->findItems(QStringLiteral("Modbus Write row 2: bytes 1400-1401"), Qt::MatchStartsWith);
    QCOMPARE(far.size(), 1);
    const QRect viewport = f.view()->viewport()->rect();
    // Byte 1400 starts out of view, so the check below shows that the click scrolled to it.
    QVERIFY(!viewport.contains(f.view()->byteRect(DataArea::Output, 1400)));

    // Clicking a finding must bring its first byte into the viewport without opening a row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(far.front()).center());
    QVERIFY(viewport.contains(f.view()->byteRect(DataArea::Output, 1400)));

    QSignalSpy requested(f.form.get(), &TFDataMap::rowRequested);
    // The item rectangle is looked up again, so the point holds even if the list moved.
    // Double-clicking opens the row the finding names.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(far.front()).center());
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.front().at(0).value<GridId>(), GridId::ModbusWrite);
    QCOMPARE(requested.front().at(1).value<GridRow>(), GridRow{2});
}

void TestDataMapWindow::incompleteFileIsToldAndReadPartShown()
{
    Fixture f;
    // The object file stops loading at the first row of its second section,
    // which lacks its Position.
    QByteArray objects = serializeAccessTables(fixtureObjects());
    const qsizetype writeRow = objects.indexOf("<BACnet_in_Write");
    const QByteArray position = " Position=\"20\"";
    // Removes the Position attribute from the first row after the write section's tag, so reading
    // stops there with the read section already loaded.
    objects.replace(objects.indexOf(position, writeRow), position.size(), "");
    writeFile(f.state.fileBacnetAccess, objects);
    QVERIFY(f.open());
    // Exactly one error is reported, and it names the object file.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.front().contains("ModbusTCPM_BACnet_SetAccess.xml"));
    QCOMPARE(f.view()->bitUse(DataArea::Input, 0), BitUse::FedAndShown);
    // SP1 was never loaded, so byte 20 is only sent and no longer filled: ShownOnly, not
    // FedAndShown.
    QCOMPARE(f.view()->bitUse(DataArea::Output, 20 * 8), BitUse::ShownOnly);
}

void TestDataMapWindow::zoomButtonsAndCtrlWheel()
{
    Fixture f;
    QVERIFY(f.open());
    // The width of byte 0's cell at the starting zoom, used as the reference for both zoom steps.
    const int width = f.view()->byteRect(DataArea::Input, 0).width();
    f.form->findChild<QPushButton *>("Btn_Zoom_In")->click();
    QVERIFY(f.view()->byteRect(DataArea::Input, 0).width() > width);
    // Ctrl+wheel zooms back; the map still answers for the cell under the mouse.
    const QPoint at = f.pointOf(DataArea::Input, 0);
    // A delta of -120 is one wheel notch backward. With Ctrl held it must undo the one zoom-in
    // step and restore the exact width.
    QWheelEvent wheel(at, f.view()->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view()->viewport(), &wheel);
    QCOMPARE(f.view()->byteRect(DataArea::Input, 0).width(), width);
    // pointOf is worked out again at the new size, and the tooltip lookup must follow the zoom.
    QVERIFY(f.view()->toolTipAt(f.pointOf(DataArea::Input, 0)).startsWith("Byte 0\n"));
}

QTEST_MAIN(TestDataMapWindow)
#include "tst_data_map_window.moc"
