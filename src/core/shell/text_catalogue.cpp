#include "core/shell/text_catalogue.h"

#include "core/shell/file_io.h"
#include "core/shell/integer_parse.h"
#include "core/shell/windows_1252.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QStringDecoder>

namespace {

const QChar Pilcrow(0x00B6);

// Where a "/#/" comment begins, or -1. A search for its first character
// costs far less than one for the three.
qsizetype commentStart(QStringView text)
{
    for (qsizetype i = text.indexOf(u'/'); i >= 0; i = text.indexOf(u'/', i + 1)) {
        if (text.sliced(i).startsWith(u"/#/"))
            return i;
    }
    return -1;
}

// Overlays the "STR n = text" lines of a language file onto texts.
// Views into the content: only the texts kept become strings.
void applyLines(QStringList &texts, QStringView content)
{
    for (const QStringView raw : content.tokenize(u'\n')) {
        const QStringView line = raw.trimmed();
        if (!line.startsWith(u"STR"))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The index runs from the fourth character up to the one before the
        // character that precedes "=" (a blank normally stands there).
        const qsizetype indexLength = eq - 1 - 3;
        if (indexLength <= 0)
            continue;
        const std::optional<int> index = parseInteger(line.mid(3, indexLength).trimmed());
        if (!index || *index < 0 || *index >= TextCatalogue::Catalogue_Size)
            continue;
        QStringView text = line.sliced(eq + 1).trimmed();
        if (text.isEmpty())
            continue;
        if (const qsizetype comment = commentStart(text); comment >= 0)
            text = text.first(comment).trimmed();
        if (text.isEmpty())
            continue;
        // "¶" marks keep edge blanks that trimming would remove.
        if (text.front() == Pilcrow)
            text = text.sliced(1);
        const qsizetype end = text.indexOf(Pilcrow);
        if (end >= 0)
            text.truncate(end);
        texts[*index] = text.toString();
    }
}

const QByteArray &builtInFile()
{
    static const QByteArray bytes = [] {
        // Stored uncompressed: the program's own bytes are used in place.
        const QResource resource(QStringLiteral(":/lang/English.lng"));
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
        QFile file(resource.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

const QStringList &builtInTexts()
{
    // Parsed once: the built-in table never changes during the run.
    static const QStringList texts = [] {
        QStringList t;
        t.reserve(TextCatalogue::Catalogue_Size);
        for (int i = 0; i < TextCatalogue::Catalogue_Size; ++i)
            t.append(QStringLiteral(" "));
        applyLines(t, decodeLanguageFile(builtInFile()));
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
    // The shipped English file over the built-in texts changes none of them.
    if (*bytes == builtInFile() && m_texts == builtInTexts())
        return true;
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
    // Views past the mark: the text is decoded without a copy of the bytes.
    const QByteArrayView view(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view.sliced(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(view.sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(view.sliced(2));
    }
    return decodeWindows1252(bytes);
}
