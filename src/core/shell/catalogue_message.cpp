/*
 * Turns a CatalogueMessage into text against a TextCatalogue, and compares messages. appendText
 * walks the pieces in order: entries are looked up, literals copied and numbers written as digits.
 * A filled entry goes to fill, which copies the entry's template and calls appendText for each
 * argument it places, so nested messages recurse. text, englishText and entries build on this same
 * walk.
 */
#include "core/shell/catalogue_message.h"

#include "core/shell/text_catalogue.h"

#include <algorithm>
#include <charconv>
#include <optional>

bool FilledEntry::operator==(const FilledEntry &other) const
{
    return number == other.number && arguments == other.arguments;
}

namespace {

// Pieces of the same kind compare by value. Pieces of different kinds match only when both are a
// literal or a number showing the same text, so NumberValue 12 equals the literal "12".
bool samePiece(const CatalogueMessage::Piece &a, const CatalogueMessage::Piece &b)
{
    const auto asText = [](const CatalogueMessage::Piece &p) -> std::optional<QString> {
        if (const QString *value = std::get_if<QString>(&p))
            return *value;
        if (const NumberValue *value = std::get_if<NumberValue>(&p))
            return QString::number(value->value);
        return std::nullopt;
    };
    if (a.index() == b.index())
        return a == b;
    const std::optional<QString> x = asText(a);
    const std::optional<QString> y = asText(b);
    return x && y && *x == *y;
}

} // namespace

bool CatalogueMessage::operator==(const CatalogueMessage &other) const
{
    return std::equal(pieces.begin(), pieces.end(), other.pieces.begin(), other.pieces.end(), samePiece);
}

namespace {

void appendNumber(QString &out, qint64 value)
{
    // 24 chars hold any qint64 in decimal (at most 20 with the sign), so to_chars always has room.
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const qsizetype count = r.ptr - digits;
    const qsizetype at = out.size();
    out.resize(at + count);
    QChar *to = out.data() + at;
    for (qsizetype i = 0; i < count; ++i)
        to[i] = QLatin1Char(digits[i]);
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// One pass over the template, so a value that itself holds "%2" stays as it is.
// The template is walked as UTF-16 units: thousands of findings pass here.
void fill(QString &out, const QString &pattern, const std::vector<CatalogueMessage> &arguments,
          const TextCatalogue &catalogue)
{
    const auto *text = reinterpret_cast<const char16_t *>(pattern.utf16());
    const qsizetype size = pattern.size();
    const auto appendPart = [&out, text](qsizetype from, qsizetype to) {
        out.append(reinterpret_cast<const QChar *>(text + from), to - from);
    };
    qsizetype copied = 0;  // the pattern up to here is in `out`
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (text[i] != u'%' || !isAsciiDigit(text[i + 1]))
            continue;
        qsizetype end = i + 1;
        int number = 0;
        // The loop stops once the number reaches 100, so at most three digits are read: "%1234"
        // reads 123 and leaves the 4 as text.
        while (end < size && isAsciiDigit(text[end]) && number < 100)
            number = number * 10 + (text[end++] - u'0');
        // A number outside the arguments stays in the output as written: with one argument, "%10"
        // is kept whole rather than read as %1 followed by 0, and "%0" is kept too.
        if (number < 1 || std::size_t(number) > arguments.size())
            continue;
        appendPart(copied, i);
        arguments[std::size_t(number) - 1].appendText(out, catalogue);
        copied = end;
        // With i at end - 1, the loop's ++i resumes at the first character after the number.
        i = end - 1;
    }
    // Copies the tail after the last replaced marker, or the whole pattern when no marker matched.
    appendPart(copied, size);
}

}  // namespace

void CatalogueMessage::appendText(QString &out, const TextCatalogue &catalogue) const
{
    for (const Piece &piece : pieces) {
        if (const int *number = std::get_if<int>(&piece))
            out += catalogue[*number];
        else if (const QString *value = std::get_if<QString>(&piece))
            out += *value;
        else if (const NumberValue *shown = std::get_if<NumberValue>(&piece))
            appendNumber(out, shown->value);
        else {
            const FilledEntry &filledEntry = std::get<FilledEntry>(piece);
            fill(out, catalogue[filledEntry.number], filledEntry.arguments, catalogue);
        }
    }
}

QString CatalogueMessage::text(const TextCatalogue &catalogue) const
{
    // A lone entry or value is shared, not copied.
    if (pieces.size() == 1) {
        if (const int *number = std::get_if<int>(&pieces.front()))
            return catalogue[*number];
        if (const QString *value = std::get_if<QString>(&pieces.front()))
            return *value;
    }
    QString out;
    // A starting capacity so a typical message appends without regrowing; longer texts still grow.
    out.reserve(96);
    appendText(out, catalogue);
    return out;
}

QString CatalogueMessage::englishText() const
{
    return text(builtInCatalogue());
}

QList<int> CatalogueMessage::entries() const
{
    QList<int> out;
    for (const Piece &piece : pieces) {
        if (const int *number = std::get_if<int>(&piece))
            out.append(*number);
        else if (const FilledEntry *filledEntry = std::get_if<FilledEntry>(&piece)) {
            out.append(filledEntry->number);
            for (const CatalogueMessage &argument : filledEntry->arguments)
                out.append(argument.entries());
        }
    }
    return out;
}

const TextCatalogue &builtInCatalogue()
{
    // A function-local static is built on the first call, and the language guarantees one
    // initialization even across threads.
    static const TextCatalogue english;
    return english;
}
