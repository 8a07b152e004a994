/*
 * Reads a signed decimal int by summing its digits in 64 bits and giving up as soon as the sum
 * leaves the int range.
 */
#include "core/shell/integer_parse.h"

#include <cstdint>
#include <limits>

std::optional<int> parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // INT_MAX + 1 is let through so that "-2147483648" can be read; the final range check
        // refuses it when there is no minus.
        if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}
