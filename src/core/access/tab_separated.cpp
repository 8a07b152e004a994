/*
 * Converts between clipboard text and rows of cells through the shared separated-text reader and
 * quotedField, with tab as separator.
 */
#include "core/access/tab_separated.h"

#include "core/access/separated_text.h"

#include <algorithm>
#include <climits>

QList<QStringList> parseTabSeparated(const QString &text)
{
    int unclosed = 0;
    // An unclosed quote takes the rest of the text as its cell, as spreadsheets paste it.
    const SheetLines lines = splitSeparated(text, u'\t', INT_MAX, unclosed, BlankLines::Kept);
    QList<QStringList> rows;
    qsizetype width = 0;
    // Rows are padded to the widest so the block is rectangular; lines of 2 and 3 cells give two
    // rows of 3.
    for (const SheetLine &line : lines.lines) {
        rows.append(line.cells);
        width = std::max(width, line.cells.size());
    }
    for (QStringList &row : rows) {
        while (row.size() < width)
            row.append(QString());
    }
    return rows;
}

QString toTabSeparated(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (qsizetype j = 0; j < row.size(); ++j) {
            if (j > 0)
                out += u'\t';
            // Edge blanks stay unquoted here, unlike in files.
            out += quotedField(row[j], u'\t', EdgeBlanks::AsTheyAre);
        }
        out += u'\n';
    }
    return out;
}
