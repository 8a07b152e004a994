#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text of separated fields with RFC 4180 quoting, as spreadsheets write it:
// CSV files (";" or ",") and cell ranges on the clipboard (tabs). A field in
// double quotes may hold the separator, line breaks and quotes (doubled).

// A line of the text that holds something.
struct SheetLine {
    int number = 0;  // where it starts in the text, 1-based
    QStringList cells;
};

// The lines read. A reader stops keeping lines once `keep` were kept and
// only counts the rest: a file of millions of short lines costs no more
// memory than a full table.
struct SheetLines {
    QList<SheetLine> lines;
    int lineCount = 0;  // lines that hold something, kept or not
};

// A file skips its blank lines; a block of cells keeps them as empty rows.
enum class BlankLines { Skipped, Kept };

// A final line break adds no line. An unclosed quote sets `unclosed` to the
// line it opened on; a file returns the lines before it, a block of cells
// also the line it opened, its last cell running to the end.
SheetLines splitSeparated(QStringView text, QChar separator, int keep, int &unclosed,
                          BlankLines blankLines = BlankLines::Skipped);

// Fields that start or end with a blank: quoted in files (a spreadsheet would
// trim them), as they are on the clipboard.
enum class EdgeBlanks { Quoted, AsTheyAre };

// The field as written: in double quotes, inner quotes doubled, when it holds
// the separator, a quote or a line break (or edge blanks, when asked).
QString quotedField(const QString &field, QChar separator, EdgeBlanks edgeBlanks);
