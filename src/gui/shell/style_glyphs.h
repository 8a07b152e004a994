#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icon for a glyph, as the windows show it (at 16 to
// 32 pixels). The style builds most of them from 16-, 32- and 128-pixel
// images and decodes all three at once, which was a quarter of the
// program's start-up; the same 16- and 32-pixel images are loaded here, and
// the style's own icon is used for any glyph they are not found for and
// wherever an icon theme is in use.
QIcon styleGlyph(const QStyle *style, QStyle::StandardPixmap glyph);
