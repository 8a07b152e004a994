/*
 * Installs Qt's own base translation for the program's language into the application. One owned
 * translator is used, so at most one is installed at a time. It is removed again before each
 * switch and on destruction.
 */
#include "gui/shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QtTranslations::QtTranslations() : m_translator(std::make_unique<QTranslator>()) {}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::languageCode(const QString &languageName)
{
    // Language files are named in English, as Qt names its languages.
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(languageName.trimmed(), Qt::CaseInsensitive) == 0)
            return QLocale(language).name().section(u'_', 0, 0);
    }
    return {};
}

bool QtTranslations::switchTo(const QString &languageName)
{
    if (m_installed) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_installed = false;
    }
    const QString code = languageCode(languageName);
    // Qt's texts are already English, so English loads nothing. Returning false leaves the
    // previous translator removed.
    if (code.isEmpty() || code == u"en")
        return false;
    if (!m_translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_installed = QCoreApplication::installTranslator(m_translator.get());
    return m_installed;
}
