/*
 * Builds a critical message box through WidgetDialogs for texts of growing size on a 1366x768
 * offscreen screen scaled by 1.5, and checks where the text goes and how big the shown box gets.
 * Each data row says whether the text should be cut: a cut box keeps the full text as its detailed
 * text and mentions "more lines" in its main text, while an uncut one shows the text exactly as
 * given. With the details opened, the box must still fit the available screen area and keep its OK
 * button inside itself.
 */
#include "gui/shell/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Message boxes on a laptop's screen at 150 %: a long list never pushes the
// box or its buttons off the screen.
class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void longListsStayOnTheScreen_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<bool>("cut");
        QTest::newRow("three lines stay whole") << 3 << 40 << false;
        QTest::newRow("300 problems") << 300 << 60 << true;
        QTest::newRow("40 long lines") << 40 << 400 << true;
        QTest::newRow("one line of 5000 characters") << 1 << 5000 << true;
    }
    void longListsStayOnTheScreen()
    {
        QFETCH(int, lines);
        QFETCH(int, lineLength);
        QFETCH(bool, cut);
        // The heading counts as the first line, so the loop below adds lines - 1 numbered lines
        // and the "three lines" row yields three lines in all.
        QStringList list{QStringLiteral("Nothing was imported:")};
        for (int i = 1; i < lines; ++i)
            list.append(QStringLiteral("line %1, column 2: ").arg(i + 1) + QString(lineLength, u'x'));
        // With a single line the loop adds nothing, so the length goes onto the heading itself to
        // test one overlong line.
        if (lines == 1)
            list.front().append(QString(lineLength, u'y'));
        const QString text = list.join(u'\n');

        WidgetDialogs dialogs;
        // The box is made without a parent, so the unique_ptr owns it and deletes it at the end of
        // each row.
        std::unique_ptr<QMessageBox> box(dialogs.messageBox(nullptr, QMessageBox::Critical, text, QMessageBox::Ok));
        QCOMPARE(box->detailedText().isEmpty(), !cut);
        if (cut) {
            QCOMPARE(box->detailedText(), text);
            QVERIFY2(box->text().contains(QStringLiteral("more lines")), qPrintable(box->text()));
        } else {
            QCOMPARE(box->text(), text);
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Opened details too: the box grows by its text area and must still fit.
        if (cut) {
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    button->click();
            }
            QVERIFY(box->findChild<QTextEdit *>()->isVisible());
        }
        // Lets the layout react to the opened details before the size is read.
        QCoreApplication::processEvents();
        QVERIFY2(box->height() <= screen.height() && box->width() <= screen.width(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(box->width())
                                .arg(box->height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        // Maps the button's rectangle into the box's coordinates, so a button clipped by the box's
        // edge fails the containment check.
        const QRect okOnBox(ok->mapTo(box.get(), QPoint(0, 0)), ok->size());
        QVERIFY(box->rect().contains(okOnBox));
    }
};

int main(int argc, char *argv[])
{
    // The smallest screen users have, at the largest scale.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TESSIVA_FIXTURES_DIR "/screens/1366x768.json");
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestMessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_message_box.moc"
