#pragma once

#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (standard buttons, file dialogs) in the user's language:
// the translation of Qt that Debian ships for it, switched with the
// program's language. A language Qt has no translation for keeps English.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();

    // The language by the name of its language file ("Italian"). False when
    // no translation was found (English then, or a language Qt lacks).
    bool switchTo(const QString &languageName);

    // "it" for "Italian"; empty when the name is no language.
    static QString languageCode(const QString &languageName);

private:
    std::unique_ptr<QTranslator> m_translator;
    bool m_installed = false;
};
