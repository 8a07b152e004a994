#pragma once

#include "core/shell/language_lines.h"

#include <QString>
#include <QStringList>

// The indexed user-interface texts. Language files address entries by
// index, so the numbering is part of their format and never changes.
class TextCatalogue {
public:
    static constexpr int Catalogue_Size = 2600;

    TextCatalogue();  // filled with the built-in English texts

    // Entry n; an index outside the catalogue gives an empty text.
    const QString &operator[](int index) const;
    QString text(int index) const { return (*this)[index]; }
    void set(int index, const QString &text);

    // Empties the catalogue and puts back the built-in English texts.
    void Load_Default_Texts();
    // Overlays the entries of one language file. False when it cannot be
    // read, is not a regular file or is far too large to be a language file.
    bool Apply_Language_File(const QString &path);
    void Apply_Language_Text(const QString &content);

private:
    QStringList m_texts;
};

// The built-in texts, then the file of `currentLanguage` from dirLanguage.
// When that file is missing, currentLanguage becomes "English" and
// English.lng is applied when present.
void Load_Language(TextCatalogue &catalogue, const QString &dirLanguage, QString &currentLanguage);
