#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The decimal mark of a locale, limited to "," and "." with "," as fallback.
QChar Decimal_Separator(const QLocale &locale);
// ... of the user's locale.
QChar Decimal_Separator();

// Parses a decimal number written with the given mark. A "," or "." of the
// other kind is read as the mark too, so "2,5" with mark "." is 2.5, while
// mixed marks ("1.234,5") fail. Accepts blanks at the edges, an optional
// sign, digits with one mark and an optional exponent. The text goes
// straight to the nearest single-precision value. On failure value is 1.0.
bool Parse_Float(const QString &text, QChar mark, float &value);

// The shortest text that reads back as the same single-precision number,
// with a point whatever the locale ("0.1" for the 0.1 the builder stored).
QString shortestDecimal(float value);

// Maps the exact text of a scale choice (": 10", "x 0.08", ...) to its
// factor, written with a comma as decimal mark; any other text gives "1".
QString Scale_To_Factor(const QString &choice);
