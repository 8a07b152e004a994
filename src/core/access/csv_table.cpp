/*
 * Moves one grid to and from spreadsheet text. Export joins the lines of exportGridLines with the
 * separator, quotes each field, ends each line with CRLF and prefixes a UTF-8 byte-order mark.
 * Import decodes the bytes and picks the separator from the first non-blank line. It then splits
 * the lines up to the grid's import limit. An unclosed quote or an empty file is refused before
 * the lines reach importGridLines.
 */
#include "core/access/csv_table.h"

#include "core/access/separated_text.h"

#include "core/shell/text_catalogue.h"
#include "core/shell/windows_1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

constexpr int Quote_Not_Closed = 1555;   // "a quoted field is not closed"
constexpr int Empty_File = 1609;         // "the file is empty"
constexpr int Not_Readable_As = 1611;    // "the file is not readable as %1; …"

// Each field goes through quotedField with blanks at its edges quoted. The last line gets CRLF
// too.
void appendLine(QString &text, const QStringList &fields, QChar separator)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += separator;
        text += quotedField(fields[i], separator, EdgeBlanks::Quoted);
    }
    text += QStringLiteral("\r\n");
}

// UTF-16 without a byte-order mark: text of Latin letters has a zero in
// every other byte, on the same side.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(const QByteArray &bytes)
{
    // At most 256 byte pairs are sampled; with fewer than 2 pairs there is no guess.
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 256);
    if (pairs < 2)
        return std::nullopt;
    qsizetype zeroHigh = 0;  // little-endian: the second byte of a pair
    qsizetype zeroLow = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroLow += bytes[2 * i] == '\0';
        zeroHigh += bytes[2 * i + 1] == '\0';
    }
    // One side needs at least 70% zeros and the other under 10%. Example: 100 ASCII pairs in
    // little-endian give zeroHigh 100 (1000 >= 700) and zeroLow 0, so Utf16LE. With 75 high and 15
    // low zeros, 150 < 100 fails, so there is no guess.
    if (zeroHigh * 10 >= pairs * 7 && zeroLow * 10 < pairs)
        return QStringDecoder::Utf16LE;
    if (zeroLow * 10 >= pairs * 7 && zeroHigh * 10 < pairs)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

// The UTF-16 decoder passes unpaired halves of a surrogate pair through.
bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high half followed by a low half is a pair and is skipped whole. Any other surrogate,
        // such as a low half first or a high half at the end, is lone.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

Result<QString> decodeWith(QStringDecoder::Encoding encoding, QByteArrayView bytes, const char *name)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // A UTF-16 text must have an even byte count to be whole 16-bit units. Any failure names the
    // encoding that was tried.
    if (decoder.hasError() || hasLoneSurrogate(text) || (encoding != QStringDecoder::Utf8 && bytes.size() % 2 != 0))
        return Error{CatalogueMessage::filled(Not_Readable_As, QStringList{QString::fromLatin1(name)})};
    return text;
}

// Spreadsheets save with a byte-order mark, in UTF-8 without one, in UTF-16
// ("Unicode text") or in the Windows code page: the first that decodes
// cleanly. UTF-32 is named, not read as garbage.
Result<QString> decodeCsv(const QByteArray &bytes)
{
    // The UTF-32 little-endian mark begins with FF FE, the UTF-16 little-endian mark, so UTF-32
    // must be tested first.
    if (bytes.startsWith(QByteArrayLiteral("\xFF\xFE\x00\x00")) || bytes.startsWith(QByteArrayLiteral("\x00\x00\xFE\xFF")))
        return Error{CatalogueMessage::filled(Not_Readable_As, QStringList{QStringLiteral("UTF-32")})};
    if (bytes.startsWith(Utf8Bom))
        return decodeWith(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(Utf8Bom.size()), "UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(2), "UTF-16");
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2), "UTF-16");
    // This guess comes before UTF-8 because zero bytes are valid UTF-8, so UTF-16 text would
    // otherwise decode as UTF-8 with embedded zeros.
    if (const auto utf16 = unmarkedUtf16(bytes))
        return decodeWith(*utf16, bytes, "UTF-16");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Any byte sequence that is not valid UTF-8 falls back to the Windows code page.
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}

QChar detectSeparator(QStringView text)
{
    int semicolons = 0;
    int commas = 0;
    int tabs = 0;
    bool inQuotes = false;
    bool started = false;
    // A quote toggles the state, so a doubled quote toggles twice and leaves it unchanged. Line
    // breaks inside quotes do not end the title line.
    for (QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        if (inQuotes)
            continue;
        if (c == u'\n' || c == u'\r') {
            if (started)
                break;
            continue;  // blank lines before the title line
        }
        started = true;
        semicolons += c == u';';
        commas += c == u',';
        tabs += c == u'\t';
    }
    // Tab must strictly beat both others, and comma must beat semicolon. Otherwise the answer is
    // ';', also for a line with none. Example: "a,b;c" gives one comma and one semicolon, so ';'.
    if (tabs > semicolons && tabs > commas)
        return u'\t';
    return commas > semicolons ? u',' : u';';
}

} // namespace

QStringList gridTitles(const GridSchema &schema, const TextCatalogue &catalogue)
{
    QStringList titles;
    for (const GridColumn &c : schema.columns)
        titles.append(catalogue[c.headerEntry].trimmed());
    return titles;
}

QByteArray exportGridCsv(const AccessTables &tables, int gridIndex, const QStringList &titles, QChar separator)
{
    QString text;
    for (const QStringList &line : exportGridLines(tables, gridIndex, titles))
        appendLine(text, line, separator);
    // The mark is prepended as raw bytes after conversion, so it appears once, at the start.
    return Utf8Bom + text.toUtf8();
}

CsvImport importGridCsv(const QByteArray &bytes, const AccessTables &tables, int gridIndex, CsvMode mode,
                        const QList<QStringList> &titleSets, QChar decimalMark)
{
    const Result<QString> text = decodeCsv(bytes);
    // Undecodable bytes are refused with the decoder's message before any splitting.
    if (!text)
        return refusedImport(tables, ImportProblem{0, 0, text.error().message});
    const QChar separator = detectSeparator(*text);
    int unclosed = 0;
    const SheetLines sheet = splitSeparated(*text, separator, importLineLimit(tables, gridIndex, mode), unclosed);
    // splitSeparated sets unclosed when a quoted field is left open; any nonzero value refuses the
    // whole import and travels in the problem.
    if (unclosed > 0)
        return refusedImport(tables, ImportProblem{unclosed, 0, CatalogueMessage::entry(Quote_Not_Closed)});
    if (sheet.lines.isEmpty())
        return refusedImport(tables, ImportProblem{0, 0, CatalogueMessage::entry(Empty_File)});
    return importGridLines(sheet, tables, gridIndex, mode, titleSets, decimalMark);
}
