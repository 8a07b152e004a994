#include "core/shell/comparable_text.h"

#include <algorithm>

QString comparableText(QStringView text)
{
    return text.trimmed().toString().toUpper();
}

bool comparableEquals(QStringView text, QLatin1StringView upper)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() > upper.size())
        return false;
    if (trimmed.size() < upper.size()) {
        // Only upper-casing beyond ASCII can lengthen a text ("ß" is "SS").
        const bool ascii = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; });
        return !ascii && comparableText(trimmed) == upper;
    }
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c >= 0x80)
            return comparableText(trimmed) == upper;  // upper-casing may change the length
        const char16_t u = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
        if (u != char16_t(upper[i].unicode()))
            return false;
    }
    return true;
}
