/*
 * Writes and reads xlsx workbooks through an exported table of two calls. writeWorkbook builds the
 * file with libxlsxwriter in a private temporary folder and reads its bytes back. Every cell is
 * written as text, the first line as bold, frozen titles. Each distinct drop-down list is written
 * once, as a column of a hidden "Lists" sheet that list validations point at. readWorksheet opens
 * the bytes as a zip with libzip, finds the chosen sheet's part through workbook.xml and its
 * relationships, loads the shared strings and walks rows and cells into SheetLines; each part is
 * unpacked under a size cap, and element and attribute names are matched without their namespace
 * prefix.
 */
#include "xlsx/xlsx_book_module.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Catalogue entries of the messages noted beside them; each error fills one of them with its
// arguments.
constexpr int Not_A_Workbook = 1632;   // "not a spreadsheet file (xlsx): %1"
constexpr int No_Worksheet = 1633;     // "the workbook holds no worksheet"
constexpr int Part_Damaged = 1634;     // "%1 in the workbook is damaged: %2"
constexpr int Part_Too_Large = 1635;   // "%1 in the workbook is larger than %2 once unpacked"
constexpr int Part_Missing = 1640;     // "%1 is missing"
constexpr int Cannot_Write = 1501;     // "Cannot write %1: %2."

// Cells beyond this column are kept as one cell there: enough to report
// "more fields than titles" without a row of 16384 cells.
constexpr int Max_Columns = 256;
// The hidden sheet of drop-down items; a written sheet whose name matches it in any letter case is
// renamed.
const QString Lists_Sheet = QStringLiteral("Lists");

Error notAWorkbook(const CatalogueMessage &reason)
{
    // An unopenable archive, a missing part and a workbook with no visible sheet are all reported
    // through this wrapper.
    return Error{CatalogueMessage::filled(Not_A_Workbook, {reason})};
}

// ---- writing ----

// OOXML writes characters XML cannot hold as "_xHHHH_"; a text that holds
// such a sequence itself keeps it by escaping its underscore.
QByteArray escapedUtf8(const QString &text)
{
    // Example: a text holding "_x0041_" is stored as "_x005F_x0041_", which unescaped() turns back
    // into "_x0041_" rather than "A".
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString t = text;
    t.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    return t.toUtf8();
}

QString sheetName(const QString &name)
{
    // Characters a sheet name may not hold become underscores, then the name is cut to 31
    // characters and trimmed; an empty result becomes "Sheet".
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString n = name;
    n.replace(forbidden, QStringLiteral("_"));
    n = n.left(31).trimmed();
    return n.isEmpty() ? QStringLiteral("Sheet") : n;
}

QString columnLetters(int column)
{
    QString letters;
    // Letters from a 0-based column: 0 gives "A", 25 gives "Z"; for 26, c=27 gives 'A', then c=1
    // gives another 'A', so "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

struct WorkbookCloser {
    // Closes a workbook still owned when an early error return leaves the function.
    void operator()(lxw_workbook *wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

// Returns the workbook's bytes or the first error; failures of single writes are collected by
// check and reported only after every sheet is built.
Result<QByteArray> writeWorkbook(const QList<XlsxSheetOut> &sheets)
{
    // libxlsxwriter writes files only: build in a private folder, read back.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Error{CatalogueMessage::filled(Cannot_Write, QStringList{QDir::tempPath(), dir.errorString()})};
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    // Scratch files go into the same private folder; tmp stays alive until workbook_close has run.
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    if (!wb)
        return Error{CatalogueMessage::filled(Cannot_Write, QStringList{QString::fromLocal8Bit(path),
                                                                         QStringLiteral("out of memory")})};
    // Owns the workbook until the final workbook_close, which takes it back through release().
    std::unique_ptr<lxw_workbook, WorkbookCloser> book(wb);

    // "@" is the text number format, so the cells stay the text they are and are not read as
    // numbers or dates.
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format *title = workbook_add_format(wb);
    format_set_num_format(title, "@");
    format_set_bold(title);

    lxw_error failed = LXW_NO_ERROR;
    // Keeps only the first failure; the later writes still run.
    const auto check = [&failed](lxw_error e) {
        if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR)
            failed = e;
    };

    // Every list once, in a column of the hidden sheet.
    QList<QStringList> lists;
    QList<QList<int>> listColumnOf;
    for (const XlsxSheetOut &sheet : sheets) {
        QList<int> columns;
        for (const QStringList &items : sheet.columnItems) {
            if (items.isEmpty()) {
                columns.append(-1);
                continue;
            }
            // Lists are matched by value, so two columns with equal items share one column of the
            // hidden sheet.
            qsizetype at = lists.indexOf(items);
            if (at < 0) {
                lists.append(items);
                at = lists.size() - 1;
            }
            columns.append(int(at));
        }
        listColumnOf.append(columns);
    }

    QStringList usedNames;
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        const XlsxSheetOut &sheet = sheets[s];
        QString name = sheetName(sheet.name);
        // Duplicates in any letter case, and "Lists", get a suffix from the count of names used so
        // far, the base cut to 29 characters: a second "Data" after one used name becomes "Data
        // 2".
        while (usedNames.contains(name, Qt::CaseInsensitive) || name.compare(Lists_Sheet, Qt::CaseInsensitive) == 0)
            name = name.left(29) + QStringLiteral(" ") + QString::number(usedNames.size() + 1);
        usedNames.append(name);
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.toUtf8().constData());
        if (!ws)
            return Error{CatalogueMessage::filled(Cannot_Write, QStringList{name, QStringLiteral("bad sheet name")})};

        QList<int> widths;
        for (qsizetype r = 0; r < sheet.lines.size(); ++r) {
            const QStringList &cells = sheet.lines[r];
            for (qsizetype c = 0; c < cells.size(); ++c) {
                // A new column starts at width 8; each cell widens it to its longest line plus 2,
                // capped at 60, so "ab\ncdef" asks for 6.
                if (widths.size() <= c)
                    widths.resize(c + 1, 8);
                int longest = 0;
                for (const QString &part : cells[c].split(u'\n'))
                    longest = std::max(longest, int(part.size()));
                widths[c] = std::max(widths[c], std::min(longest + 2, 60));
                // An empty cell is left unwritten but still counts toward its column's width.
                if (cells[c].isEmpty())
                    continue;
                check(worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), escapedUtf8(cells[c]).constData(),
                                             r == 0 ? title : text));
            }
        }
        for (qsizetype c = 0; c < widths.size(); ++c)
            check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], text));
        worksheet_freeze_panes(ws, 1, 0);

        // Drop-downs reach validatedRows rows below the titles, or the last written line if that
        // is lower; with titles only and validatedRows 0, lastRow is 0 and no drop-down is added.
        const int lastRow = std::max<int>(sheet.validatedRows, int(sheet.lines.size()) - 1);
        for (qsizetype c = 0; c < listColumnOf[s].size(); ++c) {
            const int list = listColumnOf[s][c];
            if (list < 0 || lastRow < 1)
                continue;
            // A range down one column of the hidden sheet: list 1 with 3 items gives
            // "=Lists!$B$1:$B$3".
            const QByteArray formula = QStringLiteral("=%1!$%2$1:$%2$%3")
                                           .arg(Lists_Sheet, columnLetters(list))
                                           .arg(lists[list].size())
                                           .toUtf8();
            lxw_data_validation validation{};
            validation.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
            validation.value_formula = const_cast<char *>(formula.constData());
            validation.ignore_blank = LXW_VALIDATION_ON;
            // A value outside the list stays possible, as the table keeps it.
            validation.error_type = LXW_VALIDATION_ERROR_TYPE_WARNING;
            // Starts at row 1, so the title row gets no drop-down.
            check(worksheet_data_validation_range(ws, 1, lxw_col_t(c), lxw_row_t(lastRow), lxw_col_t(c), &validation));
        }
    }
    // Added after every other sheet, so it comes last; the renaming above keeps its name free.
    if (!lists.isEmpty()) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, Lists_Sheet.toUtf8().constData());
        for (qsizetype l = 0; l < lists.size(); ++l) {
            for (qsizetype i = 0; i < lists[l].size(); ++i)
                check(worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(l), escapedUtf8(lists[l][i]).constData(), text));
        }
        worksheet_hide(ws);
    }
    // A collected write failure ends here, before the file is finished; the unique_ptr then closes
    // the workbook.
    if (failed != LXW_NO_ERROR)
        return Error{CatalogueMessage::filled(Cannot_Write, QStringList{QStringLiteral("xlsx"),
                                                                         QString::fromLatin1(lxw_strerror(failed))})};
    // Released first, so the closer cannot close it a second time whatever the result.
    const lxw_error closed = workbook_close(book.release());
    if (closed != LXW_NO_ERROR)
        return Error{CatalogueMessage::filled(Cannot_Write, QStringList{QStringLiteral("xlsx"),
                                                                         QString::fromLatin1(lxw_strerror(closed))})};
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return Error{CatalogueMessage::filled(Cannot_Write, QStringList{file.fileName(), file.errorString()})};
    // Read before the QTemporaryDir goes out of scope and removes the folder.
    return file.readAll();
}

// ---- reading ----

struct ZipCloser {
    // zip_discard closes without writing anything back to the archive.
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// Owns the opened archive; parts are located by name ignoring letter case.
class Workbook {
public:
    static Result<Workbook> open(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // With no free flag the source reads the caller's buffer in place, so bytes must outlive
        // the archive, as they do for the whole of readWorksheet.
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (!source) {
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            return notAWorkbook(CatalogueMessage::literal(reason));
        }
        zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive) {
            // On failure the source has not been taken over by an archive, so it is freed here.
            zip_source_free(source);
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            return notAWorkbook(CatalogueMessage::literal(reason));
        }
        zip_error_fini(&error);
        Workbook book;
        book.m_zip.reset(archive);
        return book;
    }

    // A part, unpacked; a missing one is an error naming it.
    Result<QByteArray> part(const QString &name) const
    {
        const QByteArray entry = name.toUtf8();
        zip_int64_t index = zip_name_locate(m_zip.get(), entry.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        if (index < 0)
            return notAWorkbook(CatalogueMessage::filled(Part_Missing, QStringList{name}));
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0));
        if (!file)
            return damaged(name, QString::fromLocal8Bit(zip_strerror(m_zip.get())));
        // The size the archive claims is not trusted: read to one byte past the limit.
        QByteArray bytes;
        constexpr qint64 Chunk = qint64(256) * 1024;
        for (;;) {
            // Checked before each read, so at most one chunk past the limit is held: a part of
            // exactly 64 MB passes, one byte more fails on the next round.
            if (bytes.size() > Max_Xlsx_Part_Size)
                return Error{CatalogueMessage::filled(Part_Too_Large, QStringList{name, QStringLiteral("64 MB")})};
            const qsizetype before = bytes.size();
            // Grows by one 256 KiB chunk, then shrinks back to what zip_fread actually gave.
            bytes.resize(before + Chunk);
            const zip_int64_t got = zip_fread(file.get(), bytes.data() + before, zip_uint64_t(Chunk));
            if (got < 0)
                return damaged(name, QString::fromLocal8Bit(zip_file_strerror(file.get())));
            bytes.resize(before + qsizetype(got));
            // A read of zero bytes marks the end of the part.
            if (got == 0)
                return bytes;
        }
    }

    bool has(const QString &name) const
    {
        return zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS) >= 0;
    }

    // The error for a part that cannot be opened, read or parsed, naming the part and the
    // library's reason.
    static Error damaged(const QString &part, const QString &reason)
    {
        return Error{CatalogueMessage::filled(Part_Damaged, QStringList{part, reason})};
    }

private:
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

// Loads a part into the caller's doc, which must outlive the returned pointer; parse_ws_pcdata
// keeps whitespace-only text, so a cell of spaces is not lost.
Result<pugi::xml_document *> parsePart(const Workbook &book, const QString &name, pugi::xml_document &doc)
{
    const Result<QByteArray> bytes = book.part(name);
    if (!bytes)
        return bytes.error();
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes->constData(), std::size_t(bytes->size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        return Workbook::damaged(name, QString::fromUtf8(parsed.description()));
    return &doc;
}

// Names are matched without their namespace prefix: writers differ in them.
const char *localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// The first element child with that local name, or a null node; pugixml's empty results on a null
// node let the lookups chain.
pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && std::strcmp(localName(c), name) == 0)
            return c;
    }
    return {};
}

template <typename F>
void forChildren(const pugi::xml_node &node, const char *name, F f)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && std::strcmp(localName(c), name) == 0)
            f(c);
    }
}

// The first attribute with that local name, or "" when there is none, so "r:id" is found as "id".
const char *attribute(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *n = a.name();
        const char *colon = std::strrchr(n, ':');
        if (std::strcmp(colon ? colon + 1 : n, name) == 0)
            return a.value();
    }
    return "";
}

// "_xHHHH_" back to its character; "_x005F_" gives the underscore.
QString unescaped(const QString &text)
{
    // Without "_x" no escape can be present, so the text is returned as it is.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        // Example: "a_x0041_b" gives "aAb".
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text of a string item: its <t>, or the <t> of each run (phonetic
// readings left out).
QString itemText(const pugi::xml_node &item)
{
    QString text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (std::strcmp(localName(c), "t") == 0)
            text += QString::fromUtf8(c.child_value());
        else if (std::strcmp(localName(c), "r") == 0)
            text += QString::fromUtf8(child(c, "t").child_value());
    }
    return unescaped(text);
}

// A number as the table holds numbers: the shortest text of its value, with
// a point ("0.5" whatever the sheet's locale showed).
QString numberText(const QString &value)
{
    // Integers of up to 15 digits are kept exactly as written; other numbers go through double, so
    // "1.50" becomes "1.5" and "1E-3" becomes "0.001".
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,15}$"));
    if (integer.match(value).hasMatch())
        return value;
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A value that is not a number at all is returned unchanged.
    if (!ok)
        return value;
    return QString::number(d, 'g', 15);
}

// "BC12" -> column 54 (0-based); -1 without letters.
int columnOf(const char *reference)
{
    // Example "BC12": B gives 2, C gives 2*26+3=55, the digit stops the scan, and 55-1 gives 54.
    int column = 0;
    int letters = 0;
    for (const char *p = reference; *p; ++p) {
        const char c = *p;
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + (c - 'a' + 1);
        else
            break;
        // More than three letters gives Max_Columns at once, so the sum cannot grow without bound.
        if (++letters > 3)
            return Max_Columns;
    }
    return letters == 0 ? -1 : column - 1;
}

// Targets are relative to xl/ unless they start at the package root: "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml", "/xl/x.xml" gives "xl/x.xml".
QString resolvedTarget(const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// Fails on an unopenable archive, a missing or unparseable part, no visible sheet or a bad
// shared-string index; the parts are read in the order workbook, relationships, shared strings,
// sheet.
Result<SheetLines> readWorksheet(const QByteArray &bytes, const QStringList &preferredNames, int fallbackIndex,
                                 int keep)
{
    const Result<Workbook> opened = Workbook::open(bytes);
    if (!opened)
        return opened.error();
    const Workbook &book = *opened;

    pugi::xml_document workbookDoc;
    if (const auto parsed = parsePart(book, QStringLiteral("xl/workbook.xml"), workbookDoc); !parsed)
        return parsed.error();
    pugi::xml_document relsDoc;
    if (const auto parsed = parsePart(book, QStringLiteral("xl/_rels/workbook.xml.rels"), relsDoc); !parsed)
        return parsed.error();

    QHash<QString, QString> targetOf;
    // Relationship Id to target, used to find each sheet's part.
    forChildren(relsDoc.document_element(), "Relationship", [&](const pugi::xml_node &r) {
        targetOf.insert(QString::fromUtf8(attribute(r, "Id")), QString::fromUtf8(attribute(r, "Target")));
    });
    struct Sheet {
        QString name;
        QString part;
    };
    QList<Sheet> visible;
    forChildren(child(workbookDoc.document_element(), "sheets"), "sheet", [&](const pugi::xml_node &s) {
        const QString state = QString::fromUtf8(attribute(s, "state"));
        // The sheet's r:id, found by its local name, picks its target; an unknown id gives an
        // empty part, reported only if that sheet is chosen.
        const QString target = targetOf.value(QString::fromUtf8(attribute(s, "id")));
        // Any state other than "visible" skips the sheet, so the hidden Lists sheet written above
        // is never read back.
        if (state.isEmpty() || state == u"visible")
            visible.append(Sheet{QString::fromUtf8(attribute(s, "name")), target});
    });
    if (visible.isEmpty())
        return notAWorkbook(CatalogueMessage::entry(No_Worksheet));
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < visible.size() && chosen < 0; ++i) {
        if (preferredNames.contains(visible[i].name.trimmed(), Qt::CaseInsensitive))
            chosen = i;
    }
    if (chosen < 0)
        chosen = visible.size() == 2 && fallbackIndex >= 0 && fallbackIndex < 2 ? fallbackIndex : 0;
    if (visible[chosen].part.isEmpty())
        return notAWorkbook(CatalogueMessage::filled(Part_Missing, QStringList{visible[chosen].name}));
    const QString sheetPart = resolvedTarget(visible[chosen].part);

    QStringList shared;
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    // A workbook without shared strings is read too; any cell of type "s" in it then has no valid
    // index and fails below.
    if (book.has(sharedPart)) {
        pugi::xml_document sharedDoc;
        if (const auto parsed = parsePart(book, sharedPart, sharedDoc); !parsed)
            return parsed.error();
        forChildren(sharedDoc.document_element(), "si", [&](const pugi::xml_node &si) { shared.append(itemText(si)); });
    }

    pugi::xml_document sheetDoc;
    if (const auto parsed = parsePart(book, sheetPart, sheetDoc); !parsed)
        return parsed.error();

    SheetLines sheet;
    int nextRow = 1;
    QString badIndex;
    forChildren(child(sheetDoc.document_element(), "sheetData"), "row", [&](const pugi::xml_node &row) {
        // A row without r follows the previous one; the number goes into each SheetLine, so
        // skipped rows leave gaps in the numbers.
        const int number = pugi::xml_attribute(row.attribute("r")) ? row.attribute("r").as_int() : nextRow;
        nextRow = number + 1;
        QStringList cells;
        int nextColumn = 0;
        forChildren(row, "c", [&](const pugi::xml_node &c) {
            // A cell without a reference follows the previous cell; every column past Max_Columns
            // lands in that one cell, the last of them winning.
            int column = columnOf(attribute(c, "r"));
            if (column < 0)
                column = nextColumn;
            column = std::min(column, Max_Columns);
            nextColumn = column + 1;
            const QString type = QString::fromUtf8(attribute(c, "t"));
            const QString value = QString::fromUtf8(child(c, "v").child_value());
            QString text;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= shared.size()) {
                    // Records the bad value and skips the cell; the whole read fails once the
                    // sheet has been walked.
                    badIndex = value;
                    return;
                }
                text = shared[index];
            } else if (type == u"inlineStr") {
                text = itemText(child(c, "is"));
            } else if (type == u"str" || type == u"e" || type == u"d") {
                text = unescaped(value);
            } else if (type == u"b") {
                text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else {
                text = numberText(value);
            }
            // An empty cell adds nothing, so a row of only empty cells counts as blank.
            if (text.isEmpty())
                return;
            // Columns skipped before this one are filled with null strings.
            if (cells.size() <= column)
                cells.resize(column + 1);
            cells[column] = text;
        });
        if (cells.isEmpty())
            return;  // a blank row, as a CSV's blank line
        // Every non-blank row is counted, but only the first keep rows are stored; keep 0 only
        // counts.
        ++sheet.lineCount;
        if (sheet.lines.size() < keep)
            sheet.lines.append(SheetLine{number, cells});
    });
    // Only the last bad index seen is named in the error.
    if (!badIndex.isNull())
        return Workbook::damaged(sheetPart, QStringLiteral("shared string %1").arg(badIndex));
    return sheet;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const XlsxBookCalls *tessiva_xlsx_book_calls()
{
    // One static table, so every call returns the same address.
    static constexpr XlsxBookCalls Calls{Xlsx_Book_Interface, sizeof(XlsxSheetOut), sizeof(SheetLines), writeWorkbook,
                                         readWorksheet};
    return &Calls;
}
