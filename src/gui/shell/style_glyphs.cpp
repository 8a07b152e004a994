#include "gui/shell/style_glyphs.h"

#include <QImage>
#include <QPixmap>

namespace {

struct GlyphImage {
    int glyph;  // QStyle::StandardPixmap
    int mode;   // QIcon::Mode
    int state;  // QIcon::State
    int width;
    int height;
    int bytesPerLine;
    int format;  // QImage::Format
    const char *pixels;
};

#include "style_glyph_images.inc"

QIcon builtGlyph(QStyle::StandardPixmap glyph)
{
    QIcon icon;
    for (const GlyphImage &image : Glyph_Images) {
        if (image.glyph != int(glyph))
            continue;
        // The pixmap copies the pixels (or keeps them, read-only: they live as long as the program).
        const QImage pixels(reinterpret_cast<const uchar *>(image.pixels), image.width, image.height,
                            image.bytesPerLine, QImage::Format(image.format));
        icon.addPixmap(QPixmap::fromImage(pixels), QIcon::Mode(image.mode), QIcon::State(image.state));
    }
    return icon;
}

} // namespace

QIcon styleGlyph(const QStyle *style, QStyle::StandardPixmap glyph)
{
    // An icon theme supplies the style's icons instead.
    if (QIcon::themeName().isEmpty() && style->name().compare(QLatin1StringView(Glyph_Style), Qt::CaseInsensitive) == 0) {
        if (QIcon icon = builtGlyph(glyph); !icon.isNull())
            return icon;
    }
    return style->standardIcon(glyph);
}
