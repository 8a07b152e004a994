#include "core/shell/language_lines.h"

#include "core/shell/integer_parse.h"
#include "core/shell/windows_1252.h"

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

} // namespace

// Views into the content: only the texts kept become strings.
void applyLanguageLines(QStringList &texts, QStringView content)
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
        if (!index || *index < 0 || *index >= texts.size())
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
