#include "core/shell/catalogue_message.h"

#include "core/shell/text_catalogue.h"

bool FilledEntry::operator==(const FilledEntry &other) const
{
    return number == other.number && arguments == other.arguments;
}

CatalogueMessage CatalogueMessage::filled(int number, const QStringList &values)
{
    std::vector<CatalogueMessage> arguments;
    arguments.reserve(std::size_t(values.size()));
    for (const QString &value : values)
        arguments.push_back(literal(value));
    return filled(number, std::move(arguments));
}

namespace {

// One pass over the template, so a value that itself holds "%2" stays as it is.
QString fill(const QString &pattern, const std::vector<CatalogueMessage> &arguments, const TextCatalogue &catalogue)
{
    QString out;
    out.reserve(pattern.size() + 16 * qsizetype(arguments.size()));
    qsizetype copied = 0;  // the pattern up to here is in `out`
    for (qsizetype i = pattern.indexOf(u'%'); i >= 0; i = pattern.indexOf(u'%', i + 1)) {
        if (i + 1 >= pattern.size() || !pattern.at(i + 1).isDigit())
            continue;
        qsizetype end = i + 1;
        int number = 0;
        while (end < pattern.size() && pattern.at(end).isDigit() && number < 100)
            number = number * 10 + pattern.at(end++).digitValue();
        if (number < 1 || std::size_t(number) > arguments.size())
            continue;
        out += QStringView(pattern).sliced(copied, i - copied);
        out += arguments[std::size_t(number) - 1].text(catalogue);
        copied = end;
        i = end - 1;
    }
    out += QStringView(pattern).sliced(copied);
    return out;
}

}  // namespace

QString CatalogueMessage::text(const TextCatalogue &catalogue) const
{
    QString out;
    for (const Piece &piece : pieces) {
        if (const int *number = std::get_if<int>(&piece))
            out += catalogue[*number];
        else if (const QString *value = std::get_if<QString>(&piece))
            out += *value;
        else {
            const FilledEntry &filledEntry = std::get<FilledEntry>(piece);
            out += fill(catalogue[filledEntry.number], filledEntry.arguments, catalogue);
        }
    }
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
    static const TextCatalogue english;
    return english;
}
