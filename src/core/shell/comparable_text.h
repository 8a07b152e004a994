#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The one comparison of type names and "Y"/"N"/"Little" texts that the
// editors, the builder and the EDE export share: trimmed, upper-cased.
QString comparableText(QStringView text);

// A text made ready once for many comparisons, as a lookup of a type by its
// list text tries every type: trimmed, and upper-cased ahead only when it
// holds more than ASCII.
class ComparableKey {
public:
    explicit ComparableKey(QStringView text);

    // comparableText(text) == upper; `upper` is an upper-case ASCII text.
    bool equals(QLatin1StringView upper) const;

private:
    QStringView m_trimmed;
    QString m_upper;  // beyond ASCII only: upper-casing may change the length ("ß" is "SS")
};

// comparableText(text) == upper, without building a string for ASCII text;
// `upper` is an upper-case ASCII text.
bool comparableEquals(QStringView text, QLatin1StringView upper);

// The check-box rule: only "Y" (in the comparison above) is ticked.
inline bool isYes(QStringView text)
{
    return comparableEquals(text, QLatin1StringView("Y"));
}
