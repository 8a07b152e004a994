#pragma once

#include <QStringView>

#include <optional>

// The one integer parse of every reader and every validation: an optional
// sign then decimal digits, nothing else (no blanks, no hex prefix), within
// the 32-bit range. "007" reads as 7.
std::optional<int> parseInteger(QStringView text);

// The reader's form: the default when the text is not an integer.
inline int parseIntegerOr(QStringView text, int fallback)
{
    return parseInteger(text).value_or(fallback);
}
