/*
 * Splits separated text in one pass: inside quotes everything but a quote is cell text, outside
 * them the separator ends a field and CR, LF or CRLF ends a line. Lines past `keep` are still
 * parsed and counted, only their cells are not stored. quotedField is the writing side, quoting a
 * field only when reading it back would otherwise split or change it.
 */
#include "core/access/separated_text.h"

SheetLines splitSeparated(QStringView text, QChar separator, int keep, int &unclosed, BlankLines blankLines)
{
    SheetLines sheet;
    SheetLine current{1, {}};
    QString field;
    bool fieldHasText = false;
    bool inQuotes = false;
    bool fieldWasQuoted = false;
    bool lineHasText = false;  // anything but a single empty unquoted field
    int line = 1;
    const auto keeping = [&] { return sheet.lines.size() < keep; };
    const auto add = [&](QChar c) {
        fieldHasText = true;
        if (keeping())
            field += c;
    };
    const auto endField = [&] {
        if (keeping())
            current.cells.append(field);
        field.clear();
        fieldHasText = false;
        fieldWasQuoted = false;
    };
    // Under Skipped only a line whose single field is empty and unquoted is dropped; a line of
    // just "" or of separators counts.
    const auto endLine = [&] {
        const bool blank =
            blankLines == BlankLines::Skipped && !lineHasText && !fieldHasText && !fieldWasQuoted;
        endField();
        if (!blank) {
            ++sheet.lineCount;
            if (keeping())
                sheet.lines.append(current);
        }
        // `line` has already moved past the break, so the new line records where it starts.
        current = SheetLine{line, {}};
        lineHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool crlf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    add(u'"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // A break inside quotes stays in the cell but still advances the line number; a
                // CRLF counts once, at its LF.
                if (c == u'\n' || (c == u'\r' && !crlf))
                    ++line;
                add(c);
            }
        } else if (c == u'"' && !fieldHasText && !fieldWasQuoted) {
            // A quote opens quoting only at a field's start; elsewhere it is plain text, so ab"c
            // stays ab"c.
            inQuotes = true;
            fieldWasQuoted = true;
        } else if (c == separator) {
            endField();
            lineHasText = true;
        } else if (c == u'\r' || c == u'\n') {
            if (crlf)
                ++i;
            ++line;
            endLine();
        } else {
            add(c);
        }
    }
    if (inQuotes) {
        unclosed = current.number;
        // In a block of cells the quoted cell runs to the end, as spreadsheets paste it.
        if (blankLines == BlankLines::Kept)
            endLine();
        return sheet;
    }
    // A last line without a break still ends here, while a final break leaves nothing pending and
    // adds no line.
    if (lineHasText || fieldHasText || fieldWasQuoted)
        endLine();
    return sheet;
}


QString quotedField(const QString &field, QChar separator, EdgeBlanks edgeBlanks)
{
    const bool edge = edgeBlanks == EdgeBlanks::Quoted && (field.startsWith(u' ') || field.endsWith(u' '));
    const bool needsQuotes =
        edge || field.contains(separator) || field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
