/*
 * Checks the screen_fit placement functions against fixed rectangles, then checks a ScreenFit
 * object attached to a real dialog. clientSize shrinks a wanted client size so that it plus the
 * frame margins fits the available area. frameInside moves a frame rectangle into the area without
 * resizing it, and centredFrame centres a size in the area. The last test shows a dialog and sends
 * activation events by hand to see which off-screen positions ScreenFit corrects.
 */
#include "gui/shell/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

// The placement rule on the screens users have; tst_form_fit runs the forms
// themselves on some of them.
class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void clientSize_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("client");
        // A frame of 5 px, with a title bar of 35.
        // Available areas in the screen's logical pixels: 1366x768 at 150 % is 911x512.
        QTest::newRow("fits: its own size") << QSize(694, 440) << QRect(0, 0, 1366, 728) << QSize(694, 440);
        // The margins add 40 to the height, so 688 + 40 = 728 fills the area exactly; one pixel
        // more is cut back to 688.
        QTest::newRow("fits exactly with its frame") << QSize(312, 688) << QRect(0, 0, 1366, 728) << QSize(312, 688);
        QTest::newRow("one pixel too tall") << QSize(312, 689) << QRect(0, 0, 1366, 728) << QSize(312, 688);
        QTest::newRow("MS/TP on a laptop") << QSize(312, 998) << QRect(0, 0, 1366, 728) << QSize(312, 688);
        // 720 - 40 = 680 for the height, while the width 312 fits, so only the height shrinks.
        QTest::newRow("MS/TP on a desktop at 150 %") << QSize(312, 998) << QRect(0, 0, 1280, 720) << QSize(312, 680);
        // Width 911 - 10 = 901; the height 337 fits inside 512 - 40 = 472 and stays.
        QTest::newRow("a table at 150 % on a laptop") << QSize(1240, 337) << QRect(0, 0, 911, 512) << QSize(901, 337);
        // Both sides are cut: 1093 - 10 = 1083 wide and 614 - 40 = 574 tall.
        QTest::newRow("the data map at 125 % on a laptop") << QSize(1100, 720) << QRect(0, 0, 1093, 614)
                                                           << QSize(1083, 574);
    }
    void clientSize()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QSize, client);
        QCOMPARE(screen_fit::clientSize(wanted, QMargins(5, 35, 5, 5), available), client);
    }

    void frameInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("inside");
        const QRect laptop(0, 0, 1366, 728);  // a task bar of 40 below
        QTest::newRow("inside: stays") << QRect(100, 50, 322, 600) << laptop << QRect(100, 50, 322, 600);
        // The bottom edge 105 + 700 = 805 passes 728, so the frame moves up to 728 - 700 = 28.
        QTest::newRow("below the bottom: up") << QRect(500, 105, 322, 700) << laptop << QRect(500, 28, 322, 700);
        QTest::newRow("above the top: down") << QRect(500, -40, 322, 300) << laptop << QRect(500, 0, 322, 300);
        // 1200 + 322 = 1522 passes 1366, so x becomes 1366 - 322 = 1044.
        QTest::newRow("past the right: left") << QRect(1200, 10, 322, 300) << laptop << QRect(1044, 10, 322, 300);
        QTest::newRow("left of the left: right") << QRect(-30, 10, 322, 300) << laptop << QRect(0, 10, 322, 300);
        // Too big in both directions, the frame keeps its size and its top-left corner goes to the
        // area's corner.
        QTest::newRow("larger than the area: its corner in") << QRect(-5, -5, 1500, 900) << laptop
                                                            << QRect(0, 0, 1500, 900);
        QTest::newRow("task bar on top") << QRect(10, 0, 322, 300) << QRect(0, 40, 1366, 728)
                                         << QRect(10, 40, 322, 300);
        // The area need not start at zero: the frame is clamped to the area's own left edge at
        // 1920.
        QTest::newRow("second screen on the right") << QRect(1800, 100, 322, 300) << QRect(1920, 0, 1366, 728)
                                                    << QRect(1920, 100, 322, 300);
    }
    void frameInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, inside);
        QCOMPARE(screen_fit::frameInside(frame, available), inside);
    }

    void centredFrameIsInsideItsArea()
    {
        // (1366 - 322) / 2 = 522 and (728 - 300) / 2 = 214; the second call adds the area's origin
        // to both.
        QCOMPARE(screen_fit::centredFrame(QSize(322, 300), QRect(0, 0, 1366, 728)), QRect(522, 214, 322, 300));
        QCOMPARE(screen_fit::centredFrame(QSize(322, 300), QRect(1920, 40, 1366, 728)),
                 QRect(1920 + 522, 40 + 214, 322, 300));
        // A frame taller than the area gets the area's top rather than a negative y.
        QCOMPARE(screen_fit::centredFrame(QSize(322, 1000), QRect(0, 0, 1366, 728)), QRect(522, 0, 322, 1000));
    }

    // A window the user put partly off-screen stays there; only a title bar
    // above the screen comes back down when the window is activated.
    void activationBringsOnlyTheTitleBarBack()
    {
        QDialog form;
        form.setFixedSize(300, 200);
        new ScreenFit(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QRect available = form.screen()->availableGeometry();
        // Once shown with a ScreenFit child, the form must lie inside the available area and be
        // centred in it.
        QVERIFY(available.contains(form.frameGeometry()));
        QCOMPARE(form.frameGeometry().center(), available.center());

        QEvent activate(QEvent::WindowActivate);
        form.move(available.left() - 100, available.top() + 10);
        // sendEvent delivers the activation at once, so the position can be checked on the next
        // line.
        QApplication::sendEvent(&form, &activate);
        // A window 100 px past the left edge is left where the user put it.
        QCOMPARE(form.pos(), QPoint(available.left() - 100, available.top() + 10));
        form.move(available.left() + 10, available.top() - 40);
        QApplication::sendEvent(&form, &activate);
        // 40 px above the top, x is kept and only y returns to the top of the area.
        QCOMPARE(form.pos(), QPoint(available.left() + 10, available.top()));
        QCOMPARE(form.size(), QSize(300, 200));
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
