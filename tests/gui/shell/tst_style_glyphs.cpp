#include "gui/shell/style_glyphs.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

// The glyphs of the main window, loaded at the sizes shown, must look
// exactly like the style's own icons at those sizes.
class TestStyleGlyphs : public QObject {
    Q_OBJECT

private slots:
    void sameAsStyle_data()
    {
        QTest::addColumn<int>("glyph");
        for (QStyle::StandardPixmap glyph :
             {QStyle::SP_FileIcon, QStyle::SP_DirOpenIcon, QStyle::SP_DriveNetIcon, QStyle::SP_FileDialogNewFolder,
              QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
              QStyle::SP_DialogSaveButton, QStyle::SP_DialogCloseButton, QStyle::SP_ArrowUp,
              QStyle::SP_MessageBoxInformation})
            QTest::addRow("%d", int(glyph)) << int(glyph);
    }

    void sameAsStyle()
    {
        QFETCH(int, glyph);
        const QStyle *style = QApplication::style();
        const auto pixmap = QStyle::StandardPixmap(glyph);
        const QIcon ours = styleGlyph(style, pixmap);
        const QIcon theirs = style->standardIcon(pixmap);
        for (int size : {16, 20, 32}) {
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
