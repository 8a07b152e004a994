/*
 * Compares texts trimmed and upper-cased. ComparableKey trims once and upper-cases ahead only
 * non-ASCII text, so ASCII comparisons build no string.
 */
#include "core/shell/comparable_text.h"

#include <algorithm>

QString comparableText(QStringView text)
{
    return text.trimmed().toString().toUpper();
}

// m_trimmed is a view into the caller's text, which must outlive the key.
ComparableKey::ComparableKey(QStringView text) : m_trimmed(text.trimmed())
{
    if (!std::all_of(m_trimmed.begin(), m_trimmed.end(), [](QChar c) { return c.unicode() < 0x80; }))
        m_upper = comparableText(m_trimmed);
}

bool ComparableKey::equals(QLatin1StringView upper) const
{
    if (!m_upper.isNull())
        return m_upper == upper;
    if (m_trimmed.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < m_trimmed.size(); ++i) {
        const char16_t c = m_trimmed[i].unicode();
        // Folding only a-z matches full upper-casing here, because a null m_upper means every unit
        // is ASCII.
        const char16_t u = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
        if (u != char16_t(upper[i].unicode()))
            return false;
    }
    return true;
}

bool comparableEquals(QStringView text, QLatin1StringView upper)
{
    return ComparableKey(text).equals(upper);
}
