/*
 * Reads and writes decimal numbers: the locale's mark, a strict float parser, the factors of scale
 * choices, and shortest round-trip float text.
 */
#include "core/shell/decimal.h"

#include <cctype>
#include <charconv>
#include <string>

QChar Decimal_Separator(const QLocale &locale)
{
    const QString mark = locale.decimalPoint();
    if (!mark.isEmpty() && (mark.front() == u',' || mark.front() == u'.'))
        return mark.front();
    return u',';
}

QChar Decimal_Separator()
{
    return Decimal_Separator(QLocale());
}

bool Parse_Float(const QString &text, QChar mark, float &value)
{
    const QChar other = mark == u'.' ? u',' : u'.';
    QString t = text.trimmed();
    // After this both marks read as the chosen one. With mark ",", the text "1.234,5" becomes
    // "1,234,5", which later fails at its second mark.
    t.replace(other, mark);

    // Only digits, one mark, a sign in front, an exponent: no "inf", "nan",
    // hex floats or thousands separators.
    std::string ascii;
    ascii.reserve(t.size());
    for (QChar c : t) {
        // from_chars reads only '.', so the mark becomes a point, and any non-ASCII character
        // fails at once.
        if (c == mark)
            ascii.push_back('.');
        else if (c.unicode() < 128)
            ascii.push_back(char(c.unicode()));
        else {
            value = 1.0f;
            return false;
        }
    }
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    // from_chars refuses a leading '+', so it is skipped here. "+-1" would then pass as -1, so it
    // is refused.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') {
            value = 1.0f;
            return false;
        }
    }
    const char *mantissa = first;
    if (mantissa != last && *mantissa == '-')
        ++mantissa;
    // After the optional minus, the first character must be a digit or a point. This rejects empty
    // text, "inf", "nan" and a bare exponent such as "e5".
    if (mantissa == last || !(std::isdigit(static_cast<unsigned char>(*mantissa)) || *mantissa == '.')) {
        value = 1.0f;
        return false;
    }
    float parsed = 0.0f;
    const auto [end, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
    // end != last refuses leftover text, such as a second point or the "x" of "0x1".
    if (ec != std::errc() || end != last) {
        value = 1.0f;
        return false;
    }
    value = parsed;
    return true;
}

QString Scale_To_Factor(const QString &choice)
{
    struct Entry {
        const char16_t *choice;
        const char16_t *factor;
    };
    static constexpr Entry table[] = {
        {u"None", u"1"},          {u": 10", u"0,1"},         {u": 100", u"0,01"},
        {u": 1000", u"0,001"},    {u": 10000", u"0,0001"},   {u"x 10", u"10"},
        {u"x 100", u"100"},       {u"x 1000", u"1000"},      {u"x 10000", u"10000"},
        {u": 256", u"0,00390625"}, {u"x 256", u"256"},       {u": 0.08", u"12,5"},
        {u"x 0.08", u"0,08"},     {u": 0.008", u"125"},      {u"x 0.008", u"0,008"},
        {u": 0.02", u"50"},       {u"x 0.02", u"0,02"},
    };
    for (const Entry &e : table) {
        // Matching is exact and case-sensitive, without trimming.
        if (choice == QStringView(e.choice))
            return QString::fromUtf16(e.factor);
    }
    return QStringLiteral("1");
}

QString shortestDecimal(float value)
{
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back the same, in fixed or
    // exponent form.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}
