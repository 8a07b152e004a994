#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The one comparison of type names and "Y"/"N"/"Little" texts that the
// editors, the builder and the EDE export share: trimmed, upper-cased.
QString comparableText(QStringView text);

// comparableText(text) == upper, without building a string for ASCII text;
// `upper` is an upper-case ASCII text.
bool comparableEquals(QStringView text, QLatin1StringView upper);

// The check-box rule: only "Y" (in the comparison above) is ticked.
inline bool isYes(QStringView text)
{
    return comparableEquals(text, QLatin1StringView("Y"));
}
