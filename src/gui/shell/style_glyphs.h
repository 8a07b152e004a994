#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icon for a glyph, as the windows show it. For the
// windows' glyphs (window_glyphs.h) the icon is made of the images taken
// from the same style when the program was built: the style itself decodes
// three pictures per icon and loads every image-format plugin to do it,
// which cost a tenth of the program's start. Another style, an icon theme
// or another glyph gets the style's own icon.
QIcon styleGlyph(const QStyle *style, QStyle::StandardPixmap glyph);
