/*
 * Marks texts a spreadsheet would read as formulas with a leading apostrophe on the way out and
 * strips it on the way back, and finds control characters no table file can hold. looksNumeric
 * lets numeric columns keep signed numbers unmarked.
 */
#include "core/access/spreadsheet_cells.h"

#include <cstring>

namespace {

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

} // namespace

bool isNumericColumn(const GridColumn &column)
{
    // List columns are numeric only for positions and start bits; other non-text editors never
    // are, and of text columns Mnemonic and IP_Address are not.
    if (column.editor == EditorKind::List)
        return column.items == ListItems::Positions || column.items == ListItems::StartBits;
    if (column.editor != EditorKind::Text)
        return false;
    return std::strcmp(column.attribute, "Mnemonic") != 0 && std::strcmp(column.attribute, "IP_Address") != 0;
}

bool looksNumeric(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // ASCII digits only; "." or "," is the decimal mark and digits on either side suffice, so ".5"
    // and "5." pass but "." fails.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype exponent = 0;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++exponent;
        }
        if (exponent == 0)
            return false;
    }
    return i == n;
}

QString toSpreadsheet(const QString &text, bool numericColumn)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first != u'\'' && !startsFormula(first))
        return text;
    // E.g. "-5" leaves a numeric column as it is, but leaves a text column as "'-5".
    if (numericColumn && looksNumeric(text))
        return text;
    return u'\'' + text;
}

QString fromSpreadsheet(const QString &text)
{
    if (text.size() >= 2 && text.front() == u'\'' && (text[1] == u'\'' || startsFormula(text[1])))
        return text.mid(1);
    return text;
}

qsizetype firstForbiddenCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return i;
    }
    return -1;
}
