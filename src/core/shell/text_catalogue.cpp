#include "core/shell/text_catalogue.h"

#include "core/shell/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace {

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

// The built-in English file as the build read it (with the program's own
// reader): every start would otherwise parse its 2600 lines.
struct BuiltInText {
    int entry;
    const char16_t *text;
    qsizetype size;
};

constexpr BuiltInText Built_In_Texts[] = {
#include "built_in_texts.inc"
};

const QStringList &builtInTexts()
{
    static const QStringList texts = [] {
        QStringList t(TextCatalogue::Catalogue_Size, QStringLiteral(" "));
        // The table's texts stay in the program: they are used, not copied.
        for (const BuiltInText &b : Built_In_Texts)
            t[b.entry] = QString::fromRawData(reinterpret_cast<const QChar *>(b.text), b.size);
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
    applyLanguageLines(m_texts, content);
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
    applyLanguageLines(m_texts, decodeLanguageFile(*bytes));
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
