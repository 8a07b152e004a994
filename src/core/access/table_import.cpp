/*
 * Moves grid rows between access tables and spreadsheet-style lines of cell texts, in both
 * directions. Export writes the title line and then every row up to the table's end, passing each
 * cell through toSpreadsheet. Import rejects forbidden characters and matches header titles to
 * table columns in any language. It then checks that the rows fit, writes the fields in through
 * fromSpreadsheet and runs the table's own validation, tracing each failure back to a file line
 * and column. Whenever a problem remains, the returned tables are the unchanged input, while
 * previewChange still shows what the file asked for.
 */
#include "core/access/table_import.h"

#include "core/access/spreadsheet_cells.h"
#include "core/access/table_validation.h"
#include "core/shell/text_catalogue.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Catalogue entries of import problems and warnings.
constexpr int Line_Message = 1541;           // "line %1: %2"
// Like Line_Message, this is used only when a problem has both a line and a column.
constexpr int Line_Column_Message = 1562;    // "line %1, column %2: %3"
constexpr int Rows_Do_Not_Fit = 1565;        // "%1 rows do not fit the table: it holds %2 rows"
// This is chosen instead of Rows_Do_Not_Fit when an append starts below rows already in use, which
// fills its third placeholder.
constexpr int Rows_Do_Not_Fit_Append = 1566; // "…, %3 of them in use"
constexpr int More_Fields = 1567;            // "more fields than the header line names"
constexpr int No_Titles = 1608;              // "no column titles of this table; …"
constexpr int Empty_File = 1609;             // "the file is empty"
constexpr int Control_Character = 1610;      // "the control character %1 cannot be imported; …"
constexpr int Column_Missing = 1612;         // "the column "%1" is missing from the file; …"
constexpr int Unknown_Title = 1613;          // ""%1" is not a column title of this table; …"
constexpr int Title_Twice = 1614;            // "the column "%1" appears twice"

// simplified() trims the text and collapses inner runs of whitespace, and case folding ignores
// letter case, so " Slave  ID" and "slave id" match the same column.
QString normalTitle(const QString &title)
{
    return title.simplified().toCaseFolded();
}

QString codePoint(QChar c)
{
    // The code is written in upper-case hex, padded to at least four digits, so character 7
    // becomes "U+0007".
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

std::optional<double> numberIn(const QString &text)
{
    // The text is trimmed before checking, so a value padded with spaces still counts as a number.
    const QString trimmed = text.trimmed();
    if (!looksNumeric(trimmed))
        return std::nullopt;
    bool ok = false;
    // A comma is read as a decimal point, so "1,5" gives 1.5 whichever mark the file used.
    const double value = QString(trimmed).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool nearly(double a, double b)
{
    // The tolerance is relative to the larger magnitude, so the check scales with the numbers. Two
    // zeros compare as nearly equal because 0 <= 0.
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

// What a spreadsheet in another locale does to a number: reads the decimal
// mark as a thousands separator (0.001 -> 1, 1,5 -> 15 is not caught, 1.500
// -> 1500 is) or rewrites it in its own form (00123 -> 123, 1.50 -> 1.5).
// A text a spreadsheet took for a number comes back as the number's own form
// ("00123" as "123") in any column; a number column also by a factor of 1000
// (a decimal point read as a thousands separator).
bool looksConverted(const QString &before, const QString &after, bool numberColumn)
{
    const std::optional<double> a = numberIn(before);
    const std::optional<double> b = numberIn(after);
    // A text that is not a number on either side never counts as a conversion.
    if (!a || !b)
        return false;
    if (nearly(*a, *b))
        return true;  // the same number in another form
    if (!numberColumn)
        return false;
    // This early return only covers zero, which has no factor-of-1000 partner besides itself. The
    // equal case was already handled above.
    if (*a == 0 || *b == 0)
        return false;
    // For example, "0.001" becoming "1" gives a = 0.001 and b = 1, and b is nearly a * 1000, so
    // the change is flagged.
    return nearly(*b, *a * 1000) || nearly(*b, *a / 1000);
}

} // namespace

QString ImportProblem::text(const TextCatalogue &catalogue) const
{
    // A problem about the whole file carries only its message, with no place.
    if (line == 0)
        return message.text(catalogue);
    if (column == 0)
        return CatalogueMessage::filled(Line_Message, {CatalogueMessage::number(line), message}).text(catalogue);
    return CatalogueMessage::filled(Line_Column_Message,
                                    {CatalogueMessage::number(line), CatalogueMessage::number(column), message})
        .text(catalogue);
}

QString ImportProblem::located(const QString &file, const TextCatalogue &catalogue, const QString &kind) const
{
    QString place = file;
    if (line > 0)
        place += u':' + QString::number(line);
    if (line > 0 && column > 0)
        place += u':' + QString::number(column);
    if (!kind.isEmpty())
        place += QStringLiteral(": ") + kind;
    return place + QStringLiteral(": ") + message.text(catalogue);
}

QList<QStringList> exportGridLines(const AccessTables &tables, int gridIndex, const QStringList &titles)
{
    const GridSchema &schema = tables.schema(gridIndex);
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    QList<bool> numeric;
    for (const GridColumn &c : schema.columns)
        numeric.append(isNumericColumn(c));
    QList<QStringList> lines{titles};
    // Rows past the table's end are left out, so empty rows at the bottom of the grid never reach
    // the file.
    const int end = tableEnd(grid, schema);
    lines.reserve(end + 1);
    for (int r = 0; r < end; ++r) {
        QStringList cells = grid.rows[std::size_t(r)];
        for (qsizetype c = 0; c < cells.size(); ++c)
            cells[c] = toSpreadsheet(cells[c], c < numeric.size() && numeric[c]);
        lines.append(cells);
    }
    return lines;
}

int importLineLimit(const AccessTables &tables, int gridIndex, ImportMode mode)
{
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    // When appending, the file's rows start at the table's end. When replacing, they start at row
    // 0.
    const int first = mode == ImportMode::Append ? tableEnd(grid, tables.schema(gridIndex)) : 0;
    // The added 1 counts the title line. For example, a 100-row grid appending after 40 used rows
    // allows 61 lines.
    return grid.rowCount() - first + 1;
}

TableImport refusedImport(const AccessTables &tables, const ImportProblem &problem)
{
    TableImport result;
    result.tables = tables;
    result.problems.append(problem);
    return result;
}

TableImport importGridLines(const SheetLines &sheet, const AccessTables &tables, int gridIndex, ImportMode mode,
                            const QList<QStringList> &titleSets, QChar decimalMark)
{
    // An empty file is refused before any table or column is looked at.
    if (sheet.lines.isEmpty())
        return refusedImport(tables, ImportProblem{0, 0, CatalogueMessage::entry(Empty_File)});

    TableImport result;
    result.tables = tables;
    const GridSchema &schema = tables.schema(gridIndex);
    CellTable &grid = result.tables.grids[std::size_t(gridIndex)];
    const int columnCount = schema.columnCount();

    // A character the XML file cannot hold, or that cut texts short before.
    for (const SheetLine &line : sheet.lines) {
        for (qsizetype f = 0; f < line.cells.size(); ++f) {
            const qsizetype at = firstForbiddenCharacter(line.cells[f]);
            if (at >= 0) {
                result.problems.append(ImportProblem{
                    line.number, int(f) + 1,
                    CatalogueMessage::filled(Control_Character, QStringList{codePoint(line.cells[f][at])})});
            }
        }
    }
    // Forbidden characters stop the import before matching titles. Every such cell is reported,
    // not just the first.
    if (!result.ok())
        return result;

    // Which table column each file column fills, by title in any language.
    // The first language that names a title keeps it.
    QHash<QString, int> byTitle;
    for (const QStringList &titles : titleSets) {
        // Titles past the table's column count are ignored.
        for (int c = 0; c < titles.size() && c < columnCount; ++c) {
            const QString t = normalTitle(titles[c]);
            if (!byTitle.contains(t))
                byTitle.insert(t, c);
        }
    }

    const SheetLine &header = sheet.lines.front();
    QList<int> target(header.cells.size(), -1);
    QList<int> fileColumnOf(columnCount, -1);
    bool anyTitle = false;
    for (qsizetype f = 0; f < header.cells.size(); ++f) {
        // A header cell that names no known title maps to -1 and is left out.
        const int c = byTitle.value(normalTitle(header.cells[f]), -1);
        if (c < 0)
            continue;
        anyTitle = true;
        // A second file column for a table column that is already matched is a problem. The first
        // occurrence stays mapped.
        if (fileColumnOf[c] >= 0) {
            result.problems.append(ImportProblem{
                header.number, int(f) + 1, CatalogueMessage::filled(Title_Twice, QStringList{header.cells[f].trimmed()})});
            continue;
        }
        fileColumnOf[c] = int(f);
        target[f] = c;
    }
    // A header with no known title is refused on its own, without the title problems above.
    if (!anyTitle)
        return refusedImport(tables, ImportProblem{header.number, 0, CatalogueMessage::entry(No_Titles)});
    if (!result.ok())
        return result;

    const int first = mode == ImportMode::Append ? tableEnd(grid, schema) : 0;
    // The header line is not a row. The fit check uses the file's lineCount, not the number of
    // lines held.
    const int rows = sheet.lineCount - 1;
    // For example, appending after 40 used rows of a 100-row grid with 69 file rows gives 109 >
    // 100, so the import is refused and the message shows 69, 100 and 40.
    if (first + rows > grid.rowCount()) {
        return refusedImport(
            tables, ImportProblem{0, 0,
                                  CatalogueMessage::filled(first > 0 ? Rows_Do_Not_Fit_Append : Rows_Do_Not_Fit,
                                                           QStringList{QString::number(rows),
                                                                       QString::number(grid.rowCount()),
                                                                       QString::number(first)})});
    }
    // Replace clears every cell, so rows past the file's last line come out empty. Append keeps
    // the rows above `first`.
    if (mode == ImportMode::Replace) {
        for (QStringList &row : grid.rows)
            std::fill(row.begin(), row.end(), QString());
    }

    // Where each table cell came from, to name it in the report.
    QHash<int, int> lineOfRow;
    QList<bool> leftOutHoldsText(header.cells.size(), false);
    for (int i = 0; i < rows; ++i) {
        const SheetLine &line = sheet.lines[i + 1];
        QStringList &cells = grid.rows[std::size_t(first) + std::size_t(i)];
        // Fields past the header are allowed only when empty. The first non-empty one gives one
        // problem for that line and the rest of the line is skipped.
        for (qsizetype f = 0; f < line.cells.size(); ++f) {
            const QString &field = line.cells[f];
            if (f >= target.size()) {
                if (!field.isEmpty()) {
                    result.problems.append(ImportProblem{line.number, int(f) + 1, CatalogueMessage::entry(More_Fields)});
                    break;
                }
                continue;
            }
            // Text under an unknown title is not stored, but it is remembered so that the title
            // gets a warning below.
            if (target[f] >= 0)
                cells[target[f]] = fromSpreadsheet(field);
            else if (!field.isEmpty())
                leftOutHoldsText[f] = true;
        }
        // Table row indices are 0-based here, matching the indices of validation failures.
        lineOfRow.insert(first + i, line.number);
    }
    result.rowsImported = rows;
    // Any field problem restores the input tables before validation runs.
    if (!result.ok()) {
        result.tables = tables;
        return result;
    }

    for (int c = 0; c < columnCount; ++c) {
        if (fileColumnOf[c] < 0) {
            // A missing column is named by its title in the first title set, or by an empty text
            // when no set is given.
            result.warnings.append(ImportProblem{
                header.number, 0,
                CatalogueMessage::filled(Column_Missing, {CatalogueMessage::literal(titleSets.isEmpty()
                                                                                        ? QString()
                                                                                        : titleSets.front().value(c))})});
        }
    }
    for (qsizetype f = 0; f < header.cells.size(); ++f) {
        // An unknown title is warned about only if some line put text under it, so an empty extra
        // column stays silent.
        if (target[f] < 0 && leftOutHoldsText[f]) {
            result.warnings.append(ImportProblem{
                header.number, int(f) + 1,
                CatalogueMessage::filled(Unknown_Title, QStringList{header.cells[f].trimmed()})});
        }
    }

    // The whole table set is validated, not only the imported rows. Request tables use the decimal
    // mark.
    const QList<CellFailure> failures = tables.file == AccessFile::Requests
                                            ? requestTableFailures(result.tables, FailureScope::All, decimalMark)
                                            : objectTableFailures(result.tables, FailureScope::All);
    for (const CellFailure &f : failures) {
        const int rowIndex = f.row.index();
        if (f.grid == schema.id && lineOfRow.contains(rowIndex) && f.column >= 0 && f.column < columnCount
            && fileColumnOf[f.column] >= 0)
            result.problems.append(ImportProblem{lineOfRow.value(rowIndex), fileColumnOf[f.column] + 1, f.message});
        else if (f.grid == schema.id && lineOfRow.contains(rowIndex))
            result.problems.append(ImportProblem{lineOfRow.value(rowIndex), 0, f.message});
        else
            result.problems.append(ImportProblem{0, 0, f.message});
    }
    // The preview is computed before any revert, so it shows the file's effect even when problems
    // block it.
    result.preview = previewChange(tables, result.tables, gridIndex);
    result.preview.rowsInFile = rows;
    // The result may still have gone wrong at this point through validation failures.
    if (!result.ok())
        result.tables = tables;  // the preview shows what the file asks; nothing changes
    return result;
}

ImportPreview previewChange(const AccessTables &before, const AccessTables &after, int gridIndex)
{
    const GridSchema &schema = before.schema(gridIndex);
    const CellTable &old = before.grids[std::size_t(gridIndex)];
    const CellTable &now = after.grids[std::size_t(gridIndex)];
    QList<bool> numeric;
    for (const GridColumn &c : schema.columns)
        numeric.append(isNumericColumn(c));

    ImportPreview preview;
    const int oldEnd = tableEnd(old, schema);
    const int newEnd = tableEnd(now, schema);
    // This walks up to the later of the two table ends. For example, ends of 5 and 7 make rows 6
    // and 7 additions.
    for (int r = 0; r < std::max(oldEnd, newEnd); ++r) {
        // Rows are reported 1-based, as the grid numbers them.
        const GridRow row{r + 1};
        const bool wasUsed = r < oldEnd;
        const bool isUsed = r < newEnd;
        if (!wasUsed && isUsed) {
            ++preview.rowsAdded;
            preview.changes.append(GridChange{GridChange::Added, row, -1, {}, {}, false});
            continue;
        }
        if (wasUsed && !isUsed) {
            ++preview.rowsRemoved;
            preview.changes.append(GridChange{GridChange::Removed, row, -1, {}, {}, false});
            continue;
        }
        const QStringList &a = old.rows[std::size_t(r)];
        const QStringList &b = now.rows[std::size_t(r)];
        bool changed = false;
        for (int c = 0; c < schema.columnCount(); ++c) {
            // value() returns an empty text past a row's end, so a short row compares as empty
            // cells.
            if (a.value(c) == b.value(c))
                continue;
            changed = true;
            // The number column flag adds the factor-of-1000 check that other columns do not get.
            const bool converted = looksConverted(a.value(c), b.value(c), numeric.value(c));
            preview.cellsChanged += 1;
            preview.likelyConversions += converted ? 1 : 0;
            preview.changes.append(GridChange{GridChange::Cell, row, c, a.value(c), b.value(c), converted});
        }
        preview.rowsChanged += changed ? 1 : 0;
    }
    return preview;
}

CatalogueMessage previewSummary(const ImportPreview &preview)
{
    constexpr int Summary = 1616;
    // The five numbers follow the summary's placeholders. likelyConversions is not part of the
    // summary.
    return CatalogueMessage::filled(Summary, {CatalogueMessage::number(preview.rowsInFile),
                                              CatalogueMessage::number(preview.rowsAdded),
                                              CatalogueMessage::number(preview.rowsRemoved),
                                              CatalogueMessage::number(preview.rowsChanged),
                                              CatalogueMessage::number(preview.cellsChanged)});
}
