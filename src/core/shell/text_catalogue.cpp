#include "core/shell/text_catalogue.h"

#include "core/shell/file_io.h"
#include "core/shell/integer_parse.h"
#include "core/shell/windows_1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QChar Pilcrow(0x00B6);

// Overlays the "STR n = text" lines of a language file onto texts.
void applyLines(QStringList &texts, const QString &content)
{
    const QStringList lines = content.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (!line.startsWith(QStringLiteral("STR")))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The index runs from the fourth character up to the one before the
        // character that precedes "=" (a blank normally stands there).
        const qsizetype indexLength = eq - 1 - 3;
        if (indexLength <= 0)
            continue;
        const std::optional<int> index = parseInteger(QStringView(line).mid(3, indexLength).trimmed());
        if (!index || *index < 0 || *index >= TextCatalogue::Catalogue_Size)
            continue;
        QString text = line.mid(eq + 1).trimmed();
        if (text.isEmpty())
            continue;
        const qsizetype comment = text.indexOf(QStringLiteral("/#/"));
        if (comment >= 0)
            text = text.left(comment).trimmed();
        if (text.isEmpty())
            continue;
        // "¶" marks keep edge blanks that trimming would remove.
        if (text.front() == Pilcrow)
            text.remove(0, 1);
        const qsizetype end = text.indexOf(Pilcrow);
        if (end >= 0)
            text.truncate(end);
        texts[*index] = text;
    }
}

const QStringList &builtInTexts()
{
    // Parsed once: the built-in table never changes during the run.
    static const QStringList texts = [] {
        QStringList t;
        t.reserve(TextCatalogue::Catalogue_Size);
        for (int i = 0; i < TextCatalogue::Catalogue_Size; ++i)
            t.append(QStringLiteral(" "));
        QFile resource(QStringLiteral(":/lang/English.lng"));
        if (resource.open(QIODevice::ReadOnly))
            applyLines(t, decodeLanguageFile(resource.readAll()));
        return t;
    }();
    return texts;
}

} // namespace

TextCatalogue::TextCatalogue() : m_texts(builtInTexts()) {}

const QString &TextCatalogue::operator[](int index) const
{
    static const QString none;
    if (index < 0 || index >= m_texts.size())
        return none;
    return m_texts[index];
}

void TextCatalogue::set(int index, const QString &text)
{
    if (index >= 0 && index < m_texts.size())
        m_texts[index] = text;
}

void TextCatalogue::Load_Default_Texts()
{
    m_texts = builtInTexts();
}

void TextCatalogue::Apply_Language_Text(const QString &content)
{
    applyLines(m_texts, content);
}

bool TextCatalogue::Apply_Language_File(const QString &path)
{
    // A language file holds at most 2600 short lines; anything far larger is
    // not one and is not read into memory.
    constexpr qint64 Max_Language_File_Size = qint64(16) * 1024 * 1024;
    const Result<QByteArray> bytes = readRegularFile(path, Max_Language_File_Size);
    if (!bytes)
        return false;
    applyLines(m_texts, decodeLanguageFile(*bytes));
    return true;
}

void Load_Language(TextCatalogue &catalogue, const QString &dirLanguage, QString &currentLanguage)
{
    catalogue.Load_Default_Texts();
    const QString file = dirLanguage + u'/' + currentLanguage + QStringLiteral(".lng");
    if (QFileInfo(file).isFile()) {
        catalogue.Apply_Language_File(file);
        return;
    }
    currentLanguage = QStringLiteral("English");
    const QString english = dirLanguage + QStringLiteral("/English.lng");
    if (QFileInfo(english).isFile())
        catalogue.Apply_Language_File(english);
}

QString decodeLanguageFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(bytes.mid(2));
    }
    return decodeWindows1252(bytes);
}
