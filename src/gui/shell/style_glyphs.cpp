#include "gui/shell/style_glyphs.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

struct GlyphImages {
    QStyle::StandardPixmap glyph;
    const char *name;  // the images "<name>-16.png" and "<name>-32.png"
};

constexpr GlyphImages Glyph_Images[] = {
    {QStyle::SP_FileIcon, "file"},
    {QStyle::SP_FileDialogNewFolder, "newdirectory"},
    {QStyle::SP_FileDialogListView, "viewlist"},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed"},
    {QStyle::SP_FileDialogContentsView, "filecontents"},
    {QStyle::SP_DialogSaveButton, "standardbutton-save"},
    {QStyle::SP_DialogCloseButton, "standardbutton-close"},
    {QStyle::SP_ArrowUp, "up"},
};

} // namespace

QIcon styleGlyph(const QStyle *style, QStyle::StandardPixmap glyph)
{
    const auto known = std::find_if(std::begin(Glyph_Images), std::end(Glyph_Images),
                                    [glyph](const GlyphImages &g) { return g.glyph == glyph; });
    // A desktop's icon theme supplies the style's icons instead.
    if (known != std::end(Glyph_Images) && QIcon::themeName().isEmpty()) {
        const QString base = QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + QLatin1StringView(known->name);
        const QString small = base + QStringLiteral("-16.png");
        const QString large = base + QStringLiteral("-32.png");
        if (QFile::exists(small) && QFile::exists(large)) {
            QIcon icon;
            icon.addFile(small, QSize(16, 16));
            icon.addFile(large, QSize(32, 32));
            return icon;
        }
    }
    return style->standardIcon(glyph);
}
