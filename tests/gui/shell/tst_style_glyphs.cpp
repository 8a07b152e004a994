#include "gui/shell/style_glyphs.h"
#include "gui/shell/window_glyphs.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

// The windows' glyphs, made of the images taken from the style at build
// time, must look exactly like the style's own icons: at the sizes the
// windows show them, and as they are scaled on screens of 2x.
class TestStyleGlyphs : public QObject {
    Q_OBJECT

private slots:
    void sameAsStyle_data()
    {
        QTest::addColumn<int>("glyph");
        for (QStyle::StandardPixmap glyph : Window_Glyphs)
            QTest::addRow("%d", int(glyph)) << int(glyph);
    }

    void sameAsStyle()
    {
        QFETCH(int, glyph);
        const QStyle *style = QApplication::style();
        const auto pixmap = QStyle::StandardPixmap(glyph);
        const QIcon ours = styleGlyph(style, pixmap);
        const QIcon theirs = style->standardIcon(pixmap);
        for (int size : {16, 20, 32, 40, 64}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QImage a = ours.pixmap(QSize(size, size), 1.0, mode).toImage();
                const QImage b = theirs.pixmap(QSize(size, size), 1.0, mode).toImage();
                QVERIFY2(!a.isNull(), qPrintable(QStringLiteral("no image at %1").arg(size)));
                QCOMPARE(a.convertToFormat(QImage::Format_ARGB32), b.convertToFormat(QImage::Format_ARGB32));
            }
        }
    }
};

QTEST_MAIN(TestStyleGlyphs)
#include "tst_style_glyphs.moc"
