#pragma once

#include "core/access/column_schema.h"

#include <QString>
#include <QStringView>

// How cell texts travel through spreadsheet files (CSV and xlsx alike).

// Columns that hold numbers (ports, addresses, positions, factors, lengths,
// ...): a spreadsheet may convert them, and their numbers are never marked
// as text.
bool isNumericColumn(const GridColumn &column);

// Whether the text reads as a plain decimal number ("-5", "0,001", "1e3").
bool looksNumeric(QStringView text);

// A text that begins with "=", "+", "-", "@", TAB or CR is a formula to a
// spreadsheet: it leaves with a leading "'" (which spreadsheets show and
// never evaluate), and a text that already begins with "'" gets a second
// one, so that reading it back can tell the two apart. A number in a numeric
// column leaves as it is. fromSpreadsheet() removes exactly one leading "'"
// before those characters, so every text comes back byte-identical.
QString toSpreadsheet(const QString &text, bool numericColumn);
QString fromSpreadsheet(const QString &text);

// The first character no table file can hold (C0 controls other than TAB,
// CR and LF); -1 when there is none.
qsizetype firstForbiddenCharacter(QStringView text);
