#include "core/access/csv_table.h"

#include "core/shell/text_catalogue.h"
#include "core/shell/windows_1252.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

QString quoted(const QString &field, QChar separator)
{
    const bool needsQuotes = field.contains(separator) || field.contains(u'"') || field.contains(u'\r')
                             || field.contains(u'\n') || field.startsWith(u' ') || field.endsWith(u' ');
    if (!needsQuotes)
        return field;
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

void appendLine(QString &text, const QStringList &fields, QChar separator)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += separator;
        text += quoted(fields[i], separator);
    }
    text += QStringLiteral("\r\n");
}

// Spreadsheets save with a byte-order mark, in UTF-8 without one, or in the
// Windows code page: the first that decodes cleanly.
QString decodeCsv(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return QString::fromUtf8(bytes.mid(Utf8Bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}

struct CsvLine {
    int number;  // where it starts in the file
    QStringList fields;
};

QChar detectSeparator(QStringView text)
{
    int semicolons = 0;
    int commas = 0;
    int tabs = 0;
    bool inQuotes = false;
    for (QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        if (inQuotes)
            continue;
        if (c == u'\n' || c == u'\r')
            break;
        semicolons += c == u';';
        commas += c == u',';
        tabs += c == u'\t';
    }
    if (tabs > semicolons && tabs > commas)
        return u'\t';
    return commas > semicolons ? u',' : u';';
}

// RFC 4180: fields in double quotes may hold separators, quotes (doubled)
// and line breaks. Blank lines are skipped.
Result<QList<CsvLine>> splitCsv(const QString &text, QChar separator)
{
    QList<CsvLine> lines;
    CsvLine current{1, {}};
    QString field;
    bool inQuotes = false;
    bool fieldWasQuoted = false;
    int line = 1;
    const auto endField = [&] {
        current.fields.append(field);
        field.clear();
        fieldWasQuoted = false;
    };
    const auto endLine = [&] {
        endField();
        if (!(current.fields.size() == 1 && current.fields.front().isEmpty()))
            lines.append(current);
        current = CsvLine{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
            inQuotes = true;
            fieldWasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
            endLine();
        } else {
            field += c;
        }
    }
    if (inQuotes)
        // "line %1: a quoted field is not closed"
        return Error{CatalogueMessage::filled(1541, {CatalogueMessage::number(current.number),
                                                     CatalogueMessage::entry(1555)})};
    if (!field.isEmpty() || !current.fields.isEmpty())
        endLine();
    return lines;
}

QString normalTitle(const QString &title)
{
    return title.simplified().toCaseFolded();
}

CsvProblem problem(int line, int column, const CatalogueMessage &message)
{
    return CsvProblem{line, column, message};
}

} // namespace

QString CsvProblem::text(const TextCatalogue &catalogue) const
{
    const QString what = message.text(catalogue);
    if (line == 0)
        return what;
    if (column == 0)  // "line %1: %2"
        return CatalogueMessage::filled(1541, {CatalogueMessage::number(line), message}).text(catalogue);
    // "line %1, column %2: %3"
    return CatalogueMessage::filled(1562, {CatalogueMessage::number(line),
                                           CatalogueMessage::number(column), message})
        .text(catalogue);
}

QStringList gridTitles(const GridSchema &schema, const TextCatalogue &catalogue)
{
    QStringList titles;
    for (const GridColumn &c : schema.columns)
        titles.append(catalogue[c.headerEntry].trimmed());
    return titles;
}

QByteArray exportGridCsv(const AccessTables &tables, int gridIndex, const QStringList &titles, QChar separator)
{
    const GridSchema &schema = tables.schema(gridIndex);
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    QString text;
    appendLine(text, titles, separator);
    const int end = tableEnd(grid, schema);
    for (int r = 0; r < end; ++r)
        appendLine(text, grid.rows[std::size_t(r)], separator);
    return Utf8Bom + text.toUtf8();
}

CsvImport importGridCsv(const QByteArray &bytes, const AccessTables &tables, int gridIndex, CsvMode mode,
                        const QList<QStringList> &titleSets, QChar decimalMark)
{
    CsvImport result;
    result.tables = tables;
    const GridSchema &schema = tables.schema(gridIndex);
    CellTable &grid = result.tables.grids[std::size_t(gridIndex)];
    const int columnCount = schema.columnCount();

    const QString text = decodeCsv(bytes);
    const QChar separator = detectSeparator(text);
    const Result<QList<CsvLine>> lines = splitCsv(text, separator);
    if (!lines) {
        result.problems.append(problem(0, 0, lines.error().message));
        return result;
    }
    if (lines->isEmpty()) {
        result.problems.append(problem(0, 0, CatalogueMessage::entry(1563)));  // "the file holds no header line"
        return result;
    }

    // Which table column each file column fills: by title when every
    // header cell names a column in one language, else by position.
    const QStringList &header = lines->front().fields;
    QList<int> target;
    for (const QStringList &titles : titleSets) {
        QHash<QString, int> byTitle;
        for (int c = 0; c < titles.size(); ++c)
            byTitle.insert(normalTitle(titles[c]), c);
        QList<int> matched;
        for (const QString &cell : header) {
            const int c = byTitle.value(normalTitle(cell), -1);
            if (c < 0 || matched.contains(c))
                break;
            matched.append(c);
        }
        if (matched.size() == header.size()) {
            target = matched;
            break;
        }
    }
    if (target.isEmpty()) {
        if (header.size() > columnCount) {
            // "%1 columns, but the table has %2 and no title matches"
            result.problems.append(problem(lines->front().number, 0,
                                           CatalogueMessage::filled(1564, QStringList{QString::number(header.size()),
                                                                                      QString::number(columnCount)})));
            return result;
        }
        for (int c = 0; c < header.size(); ++c)
            target.append(c);
    }

    const int first = mode == CsvMode::Append ? tableEnd(grid, schema) : 0;
    const int rows = int(lines->size()) - 1;
    if (first + rows > grid.rowCount()) {
        // "%1 rows do not fit the table: it holds %2 rows" and "…, %3 of them in use"
        result.problems.append(problem(0, 0, CatalogueMessage::filled(first > 0 ? 1566 : 1565,
                                                                      QStringList{QString::number(rows),
                                                                                  QString::number(grid.rowCount()),
                                                                                  QString::number(first)})));
        return result;
    }
    if (mode == CsvMode::Replace) {
        for (QStringList &row : grid.rows)
            std::fill(row.begin(), row.end(), QString());
    }

    // Where each table cell came from, to name it in the report.
    QHash<int, int> lineOfRow;
    for (int i = 0; i < rows; ++i) {
        const CsvLine &line = (*lines)[i + 1];
        if (line.fields.size() > target.size()) {
            result.problems.append(problem(line.number, int(target.size()) + 1,
                                           CatalogueMessage::entry(1567)));  // "more fields than the header line names"
            continue;
        }
        QStringList &cells = grid.rows[std::size_t(first + i)];
        for (int f = 0; f < line.fields.size(); ++f)
            cells[target[f]] = line.fields[f];
        lineOfRow.insert(first + i, line.number);
    }
    result.rowsImported = rows;
    if (!result.problems.isEmpty())
        return result;

    const QList<CellFailure> failures = tables.file == AccessFile::Requests
                                            ? requestTableFailures(result.tables, FailureScope::All, decimalMark)
                                            : objectTableFailures(result.tables, FailureScope::All);
    for (const CellFailure &f : failures) {
        const int rowIndex = f.row.index();
        if (f.grid == schema.id && lineOfRow.contains(rowIndex)) {
            const int fileColumn = int(target.indexOf(f.column));
            result.problems.append(CsvProblem{lineOfRow.value(rowIndex), fileColumn + 1, f.message});
        } else {
            result.problems.append(CsvProblem{0, 0, f.message});
        }
    }
    return result;
}
