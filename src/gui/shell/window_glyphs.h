#pragma once

#include <QStyle>

// The style glyphs the windows show. Their images are taken from the style
// when the program is built (style_glyph_images), so a start decodes none.
inline constexpr QStyle::StandardPixmap Window_Glyphs[] = {
    QStyle::SP_FileIcon,           QStyle::SP_DirOpenIcon,           QStyle::SP_DriveNetIcon,
    QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogListView,    QStyle::SP_FileDialogDetailedView,
    QStyle::SP_FileDialogContentsView, QStyle::SP_DialogSaveButton,   QStyle::SP_DialogCloseButton,
    QStyle::SP_ArrowUp,            QStyle::SP_MessageBoxInformation,
};
