// Writes the images of the style's icons for the windows' glyphs as a C++
// table, so the program shows them without decoding a picture at start.
//
//   style_glyph_images OUTPUT.inc      (on any platform, offscreen will do)
//
// Every image the style's icon holds is written, for every mode and state
// it holds one for, in the pixel format the icon keeps it in; the program
// uses the table only with a style of the same name and no icon theme.

#include "gui/shell/window_glyphs.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// The bytes as string literals of 32 bytes a line, all as hex escapes so
// no following character can join one.
QByteArray bytesLiteral(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            out += i == 0 ? "        \"" : "\"\n        \"";
        out += "\\x" + QByteArray::number(uchar(bytes[i]), 16).rightJustified(2, '0');
    }
    return out + '"';
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: style_glyph_images OUTPUT.inc\n");
        return 2;
    }
    const QStyle *style = QApplication::style();
    QByteArray out = "// Made by style_glyph_images from the icons of the style named below.\n"
                     "constexpr char Glyph_Style[] = \""
                     + style->name().toLatin1() + "\";\n"
                     + "constexpr GlyphImage Glyph_Images[] = {\n";
    int images = 0;
    for (const QStyle::StandardPixmap glyph : Window_Glyphs) {
        const QIcon icon = style->standardIcon(glyph);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                for (const QSize size : icon.availableSizes(mode, state)) {
                    QImage image = icon.pixmap(size, 1.0, mode, state).toImage();
                    if (image.size() != size) {
                        std::fprintf(stderr, "style_glyph_images: glyph %d gives no %dx%d image\n", int(glyph),
                                     size.width(), size.height());
                        return 1;
                    }
                    if (image.depth() < 32)
                        image = image.convertToFormat(QImage::Format_ARGB32);
                    const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
                    out += "    {" + QByteArray::number(int(glyph)) + ", " + QByteArray::number(int(mode)) + ", "
                           + QByteArray::number(int(state)) + ", " + QByteArray::number(image.width()) + ", "
                           + QByteArray::number(image.height()) + ", " + QByteArray::number(image.bytesPerLine())
                           + ", " + QByteArray::number(int(image.format())) + ",\n" + bytesLiteral(pixels) + "},\n";
                    ++images;
                }
            }
        }
    }
    out += "};\n";
    if (images == 0) {
        std::fprintf(stderr, "style_glyph_images: the style gives no images\n");
        return 1;
    }
    QSaveFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "style_glyph_images: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
