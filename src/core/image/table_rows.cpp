/*
 * Helpers for reading access-file rows through pugixml. They build messages that point to the
 * file, the section, the grid row and the editor; count a section's element rows; compare
 * attribute text with upper-case ASCII; and parse integer attributes. RowReader records only the
 * first problem of a row, so later reads of the same row return 0 without replacing that message.
 */
#include "core/image/table_rows.h"

#include "core/shell/integer_parse.h"

#include <algorithm>
#include <array>
#include <string_view>

Error rowError(const RowPlace &place, const QString &problem)
{
    // The row number fills %3 in both places it appears. For example, row 3 of Modbus_Read gives
    // "…, Modbus_Read row 3: …; correct row 3 of Modbus Read in …".
    return Error{QStringLiteral("%1, %2 row %3: %4; correct row %3 of %5 in %6.")
                     .arg(QLatin1StringView(place.file), QLatin1StringView(place.section))
                     .arg(place.row.value)
                     .arg(problem, QLatin1StringView(place.grid), QLatin1StringView(place.editor))};
}

Error missingSectionError(const char *file, const char *section, const char *editor)
{
    return Error{QStringLiteral("%1: the section %2 is missing; open the table in %3 and save it again.")
                     .arg(QLatin1StringView(file), QLatin1StringView(section), QLatin1StringView(editor))};
}

int elementCount(pugi::xml_node section)
{
    int n = 0;
    // Text and comment nodes are skipped so that the count matches the grid's rows.
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling()) {
        if (row.type() == pugi::node_element)
            ++n;
    }
    return n;
}

bool comparableEquals(pugi::xml_attribute attribute, QLatin1StringView upper)
{
    std::string_view text(attribute.value());
    // Any non-ASCII byte falls back to the shared QString comparison. Only all-ASCII text takes
    // the fast path below.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return comparableText(attributeText(attribute)) == upper;
    // For ASCII, trimming and upper-casing as QString does.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Blank means space or any of \t to \r.
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // Comparing lengths after trimming rules out prefixes. For example, " yes " trims to 3
    // characters and never equals "Y".
    if (text.size() != std::size_t(upper.size()))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a to z are upper-cased. The expected text must already be upper-case ASCII.
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != upper[qsizetype(i)].toLatin1())
            return false;
    }
    return true;
}

bool isYes(pugi::xml_attribute attribute)
{
    return comparableEquals(attribute, QLatin1StringView("Y"));
}

QString attributeText(pugi::xml_attribute attribute)
{
    return QString::fromUtf8(attribute.value());
}

std::optional<int> attributeInteger(pugi::xml_attribute attribute)
{
    // Widen short ASCII texts on the stack; the parse itself is the shared one.
    const char *value = attribute.value();
    std::array<char16_t, 24> wide;
    std::size_t n = 0;
    // Text longer than the 24-character buffer, or any non-ASCII byte, goes through the full UTF-8
    // conversion instead.
    for (; value[n] != '\0'; ++n) {
        if (n == wide.size() || static_cast<unsigned char>(value[n]) >= 0x80)
            return parseInteger(attributeText(attribute));
        wide[n] = char16_t(value[n]);
    }
    return parseInteger(QStringView(wide.data(), qsizetype(n)));
}

int RowReader::requiredInteger(const char *name)
{
    const pugi::xml_attribute a = requiredAttribute(name);
    // requiredAttribute has already recorded the missing attribute, so only 0 is returned here.
    if (!a)
        return 0;
    if (const std::optional<int> value = attributeInteger(a))
        return *value;
    fail(QStringLiteral("%1 is not an integer (\"%2\")").arg(QLatin1StringView(name), attributeText(a)));
    return 0;
}

pugi::xml_attribute RowReader::requiredAttribute(const char *name)
{
    const pugi::xml_attribute a = m_row.attribute(name);
    if (!a)
        fail(QStringLiteral("%1 is missing").arg(QLatin1StringView(name)));
    return a;
}

void RowReader::fail(const QString &problem)
{
    // A later problem in the same row is dropped, so the message names the first bad cell.
    if (!m_failure)
        m_failure = rowError(m_place, problem);
}
