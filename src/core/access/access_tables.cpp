#include "core/access/access_tables.h"

#include "core/shell/decimal.h"
#include "core/shell/product.h"
#include "core/shell/project_files.h"
#include "core/shell/save_leftovers.h"
#include "core/shell/xml_file.h"

#include <QFileInfo>

#include <array>
#include <cstring>
#include <string_view>
#include <string>

namespace {

constexpr int Row_Problem = 1520;      // "%1, %2 row %3: %4; correct row %3 of %5 in %6."
constexpr int Section_Missing = 1523;  // "%1: the section %2 is missing; open the table in %3 and save it again."
constexpr int Rows_Left_Out = 1524;    // "%1: %2 rows stand beyond the %3 rows of its tables and were left out; …"
constexpr int Objects_Do_Not_Fit = 1530;             // "%1: %2 objects do not fit the device's %3 object slots; …"
constexpr int Objects_Do_Not_Fit_Long_Names = 1531;  // the same with object names of 32 characters
constexpr int Set_Modbus_Access = 93;
constexpr int Set_Bacnet_Access = 94;

constexpr const char *Root_Element = "BACnet_to_Modbus";

// Cell texts repeat: numbers below 1439 (positions, bits, ids) and a
// column's few values ("502", "N", a type). Sharing one QString for each
// spares a conversion and an allocation per cell on a 2000-row file.
class CellTexts {
public:
    CellTexts() : m_numbers(listItems(ListItems::Positions)) {}

    QString textOf(const char *value)
    {
        const std::size_t n = std::strlen(value);
        if (const QString *number = smallNumber(value, n))
            return *number;
        // A column of names repeats nothing: after a fair try the texts are
        // converted straight, without the copy kept for comparison.
        if (m_misses > Trial && m_hits * 4 < m_misses)
            return QString::fromUtf8(value, qsizetype(n));
        Recent &recent = m_recent[(n * 31 + (n ? std::size_t(value[0]) + std::size_t(value[n - 1]) : 0)) % m_recent.size()];
        if (recent.utf8.size() != n || std::memcmp(recent.utf8.data(), value, n) != 0) {
            ++m_misses;
            recent.utf8.assign(value, n);
            recent.text = QString::fromUtf8(value, qsizetype(n));
        } else {
            ++m_hits;
        }
        return recent.text;
    }

private:
    struct Recent {
        std::string utf8;
        QString text;
    };

    // "0" .. "1438" as the Position lists hold them; "007" is no such text.
    const QString *smallNumber(const char *value, std::size_t n) const
    {
        if (n == 0 || n > 4 || (n > 1 && value[0] == '0'))
            return nullptr;
        int number = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (value[i] < '0' || value[i] > '9')
                return nullptr;
            number = number * 10 + (value[i] - '0');
        }
        return number < m_numbers.size() ? &m_numbers[number] : nullptr;
    }

    static constexpr int Trial = 64;

    const QStringList &m_numbers;
    std::array<Recent, 8> m_recent;
    int m_hits = 0;
    int m_misses = 0;
};

// Whether a NUL-terminated attribute name is `expected`. Inline: nearly
// every name matches at its first try, where a library call to strcmp
// costs more than the comparison.
inline bool isName(const char *name, const char *expected)
{
    while (*expected != '\0' && *name == *expected) {
        ++name;
        ++expected;
    }
    return *name == *expected;
}

// Appends the section's row elements to `grid`, as far as it has room for
// (`gridRows`), and counts the rest. Returns the stop, if any.
Result<void> readSection(pugi::xml_node root, AccessFile file, const GridSchema &schema, int gridRows, CellTable &grid,
                   int &rowsInFile, int &rowsLeftOut)
{
    const pugi::xml_node section = root.child(schema.section);
    if (!section) {
        return Error{CatalogueMessage::filled(Section_Missing,
                                              {CatalogueMessage::literal(QString::fromLatin1(accessFileName(file))),
                                               CatalogueMessage::literal(QString::fromLatin1(schema.section)),
                                               CatalogueMessage::entry(accessEditorEntry(file))})};
    }
    std::vector<CellTexts> caches(schema.columns.size());
    const std::size_t columnCount = schema.columns.size();
    std::array<const char *, 32> values{};  // per column; null when the row lacks it
    int r = 0;
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        ++r;
        rowsInFile = r;
        const bool kept = r <= gridRows;
        if (!kept)
            ++rowsLeftOut;

        // One pass over the row's attributes. The editors write them in the
        // schema's order, so the expected column is tried first and the
        // others only for a name out of place.
        values.fill(nullptr);
        const char *legacy = nullptr;
        std::size_t expected = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            std::size_t c = expected < columnCount && isName(name, schema.columns[expected].attribute) ? expected
                                                                                                        : columnCount;
            for (std::size_t k = 0; c == columnCount && k < columnCount; ++k) {
                if (isName(name, schema.columns[k].attribute))
                    c = k;
            }
            if (c == columnCount && !legacy) {
                for (const GridColumn &column : schema.columns) {
                    if (column.legacyAttribute && isName(name, column.legacyAttribute))
                        legacy = a.value();
                }
            }
            // The first of a repeated name counts, as a lookup by name finds it.
            if (c < columnCount && !values[c])
                values[c] = a.value();
            expected = c + 1;
        }

        // The row is written in place in the grid; a row that stops keeps
        // the cells before the missing one. A row beyond the grid is only
        // checked for a stop.
        QString *cells = nullptr;
        if (kept) {
            QStringList &row = grid.rows.emplace_back(qsizetype(columnCount));
            cells = row.data();
        }
        Result<void> stop;
        for (std::size_t c = 0; c < columnCount && stop.ok(); ++c) {
            const GridColumn &column = schema.columns[c];
            // Files of older releases name a scale choice instead of a factor.
            if (column.legacyAttribute && legacy) {
                if (cells)
                    cells[c] = Scale_To_Factor(QString::fromUtf8(legacy));
                continue;
            }
            const char *value = values[c] ? values[c] : column.defaultText;
            if (!value)
                stop = rowError(file, schema, GridRow{r},
                                CatalogueMessage::filled(cell_problem::Missing, QStringList{QString::fromLatin1(column.attribute)}));
            else if (cells)
                cells[c] = caches[c].textOf(value);
        }
        if (!stop.ok())
            return stop;
    }
    return {};
}

// The file's text is written directly, with pugixml's escaping of
// attribute values (its serializer produces the same bytes, which the tests
// hold it to): building a document of 70 000 attributes first costs twice
// the time of the whole save.
class XmlText {
public:
    explicit XmlText(qsizetype expectedSize) { m_bytes.reserve(std::size_t(expectedSize)); }

    void raw(std::string_view text) { m_bytes.append(text); }

    // An attribute value: &, <, " and control characters as references;
    // text ends at a NUL, which XML cannot hold.
    void escaped(const QString &text)
    {
        const QChar *chars = text.constData();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = chars[i].unicode();
            if (c >= 0x80) {
                escapedUtf8(QStringView(chars + i, n - i).toUtf8());
                return;
            }
            if (!escapeAscii(char(c)))
                return;
        }
    }

    QByteArray bytes() const { return QByteArray(m_bytes.data(), qsizetype(m_bytes.size())); }

private:
    void escapedUtf8(const QByteArray &utf8)
    {
        for (char c : utf8) {
            if (!escapeAscii(c))
                return;
        }
    }

    // False at a NUL.
    bool escapeAscii(char c)
    {
        switch (c) {
        case '\0': return false;
        case '&': m_bytes.append("&amp;"); break;
        case '<': m_bytes.append("&lt;"); break;
        case '"': m_bytes.append("&quot;"); break;
        default:
            if (static_cast<unsigned char>(c) < 32) {
                const char reference[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
                m_bytes.append(reference, sizeof reference);
            } else {
                m_bytes.push_back(c);
            }
        }
        return true;
    }

    std::string m_bytes;
};

} // namespace

GridId AccessTables::gridId(int index) const
{
    if (file == AccessFile::Requests)
        return index == 0 ? GridId::ModbusRead : GridId::ModbusWrite;
    return index == 0 ? GridId::BacnetRead : GridId::BacnetWrite;
}

AccessTables blankRequestTables()
{
    AccessTables t;
    t.file = AccessFile::Requests;
    for (int i = 0; i < 2; ++i)
        t.grids[std::size_t(i)] = CellTable::blank(Request_Grid_Rows, t.schema(i).columnCount());
    return t;
}

AccessTables blankObjectTables(bool longObjectNames)
{
    AccessTables t;
    t.file = AccessFile::Objects;
    t.longObjectNames = longObjectNames;
    const int rows = longObjectNames ? Long_Name_Object_Grid_Rows : Object_Grid_Rows;
    for (int i = 0; i < 2; ++i)
        t.grids[std::size_t(i)] = CellTable::blank(rows, t.schema(i).columnCount());
    return t;
}

int objectLimit(bool longObjectNames)
{
    return longObjectNames ? Long_Name_Object_Grid_Rows : Object_Grid_Rows;
}

bool keyIsEmpty(const CellTable &table, const GridSchema &schema, int rowIndex)
{
    return QStringView(table.rows[std::size_t(rowIndex)][schema.keyColumn]).trimmed().isEmpty();
}

int tableEnd(const CellTable &table, const GridSchema &schema)
{
    for (int r = table.rowCount(); r > 0; --r) {
        if (!keyIsEmpty(table, schema, r - 1))
            return r;
    }
    return 0;
}

Result<void> TableLoad::incompleteness() const
{
    if (!problem.ok())
        return problem;
    if (totalRowsLeftOut() == 0)
        return {};
    return Error{CatalogueMessage::filled(Rows_Left_Out,
                                          {CatalogueMessage::literal(QString::fromLatin1(accessFileName(tables.file))),
                                           CatalogueMessage::number(totalRowsLeftOut()), CatalogueMessage::number(gridRows),
                                           CatalogueMessage::entry(accessEditorEntry(tables.file))})};
}

namespace {

// The grids a load fills, and what stands below the file's rows: the rows
// of `blank` when given, else empty rows, or nothing with BlankRows::Omit.
struct LoadShape {
    AccessFile file = AccessFile::Requests;
    bool longObjectNames = false;
    int rows = 0;                         // of each grid, when there is no `blank`
    BlankRows blankRows = BlankRows::Fill;
    const AccessTables *blank = nullptr;

    int gridRows(std::size_t grid) const { return blank ? blank->grids[grid].rowCount() : rows; }
};

LoadShape shapeOf(AccessFile file, bool longObjectNames, BlankRows blankRows)
{
    return {file, longObjectNames, file == AccessFile::Requests ? Request_Grid_Rows : objectLimit(longObjectNames),
            blankRows, nullptr};
}

TableLoad emptyLoad(const LoadShape &shape)
{
    TableLoad load;
    load.tables.file = shape.file;
    load.tables.longObjectNames = shape.longObjectNames;
    load.gridRows = shape.gridRows(0);
    for (std::size_t i = 0; i < 2; ++i) {
        CellTable &grid = load.tables.grids[i];
        grid.columns = shape.blank ? shape.blank->grids[i].columns : load.tables.schema(int(i)).columnCount();
        if (shape.blankRows == BlankRows::Fill)
            grid.rows.reserve(std::size_t(shape.gridRows(i)));
    }
    return load;
}

// Fills each grid up to its size below the rows read; a blank row is shared
// until it is edited, so this costs a reference per row.
void fillBlankRows(TableLoad &load, const LoadShape &shape)
{
    if (shape.blankRows == BlankRows::Omit)
        return;
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<QStringList> &rows = load.tables.grids[i].rows;
        if (shape.blank) {
            const std::vector<QStringList> &blankRows = shape.blank->grids[i].rows;
            rows.insert(rows.end(), blankRows.begin() + std::ptrdiff_t(rows.size()), blankRows.end());
        } else {
            rows.resize(std::size_t(shape.gridRows(i)), QStringList(qsizetype(load.tables.grids[i].columns)));
        }
    }
}

TableLoad fromDocument(const Result<XmlDocument> &doc, const LoadShape &shape)
{
    TableLoad load = emptyLoad(shape);
    load.fileFound = true;
    if (!doc) {
        load.problem = doc.error();
    } else {
        const pugi::xml_node root = rootElement(**doc);
        for (std::size_t i = 0; i < 2 && load.problem.ok(); ++i) {
            load.problem = readSection(root, shape.file, load.tables.schema(int(i)), shape.gridRows(i),
                                       load.tables.grids[i], load.rowsInFile[i], load.rowsLeftOut[i]);
        }
    }
    fillBlankRows(load, shape);
    return load;
}

TableLoad loadTables(const QString &path, const LoadShape &shape)
{
    if (!QFileInfo::exists(path)) {
        TableLoad load = emptyLoad(shape);
        fillBlankRows(load, shape);
        return load;
    }
    return fromDocument(loadXmlFile(path), shape);
}

} // namespace

TableLoad readAccessTables(const QByteArray &bytes, const AccessTables &blank, BlankRows blankRows)
{
    const LoadShape shape{blank.file, blank.longObjectNames, 0, blankRows, &blank};
    return fromDocument(loadXmlBytes(bytes, QLatin1StringView(accessFileName(blank.file))), shape);
}

TableLoad loadRequestTables(const QString &path, BlankRows blankRows)
{
    return loadTables(path, shapeOf(AccessFile::Requests, false, blankRows));
}

TableLoad loadObjectTables(const QString &path, bool longObjectNames, BlankRows blankRows)
{
    return loadTables(path, shapeOf(AccessFile::Objects, longObjectNames, blankRows));
}

QByteArray serializeAccessTables(const AccessTables &tables)
{
    qsizetype expectedSize = 256;
    for (int i = 0; i < 2; ++i)
        expectedSize += qsizetype(tableEnd(tables.grids[std::size_t(i)], tables.schema(i))) * 400;
    XmlText xml(expectedSize);
    xml.raw("<");
    xml.raw(Root_Element);
    xml.raw(">");
    for (int i = 0; i < 2; ++i) {
        const GridSchema &schema = tables.schema(i);
        const CellTable &grid = tables.grids[std::size_t(i)];
        const int end = tableEnd(grid, schema);
        xml.raw("<");
        xml.raw(schema.section);
        if (end == 0) {
            xml.raw("/>");
            continue;
        }
        xml.raw(">");
        for (int r = 0; r < end; ++r) {
            xml.raw("<row");
            const QStringList &cells = grid.rows[std::size_t(r)];
            for (std::size_t c = 0; c < schema.columns.size(); ++c) {
                xml.raw(" ");
                xml.raw(schema.columns[c].attribute);
                xml.raw("=\"");
                xml.escaped(cells[qsizetype(c)]);
                xml.raw("\"");
            }
            xml.raw("/>");
        }
        xml.raw("</");
        xml.raw(schema.section);
        xml.raw(">");
    }
    xml.raw("</");
    xml.raw(Root_Element);
    xml.raw("><!--");
    xml.raw(toUtf8(product::versionComment()));
    xml.raw("-->");
    return xml.bytes();
}

Result<void> saveAccessTables(const AccessTables &tables, const QString &path)
{
    if (Result<void> failed = writeFileAtomically(path, serializeAccessTables(tables)); !failed.ok())
        return failed;
    // A save killed before its rename left its temporary file for good.
    removeProjectSaveLeftovers(QFileInfo(path).absolutePath());
    return {};
}

const char *accessFileName(AccessFile file)
{
    return file == AccessFile::Requests ? project_files::requests : project_files::objects;
}

Error objectsDoNotFit(int objectCount, bool longObjectNames)
{
    return Error{CatalogueMessage::filled(
        longObjectNames ? Objects_Do_Not_Fit_Long_Names : Objects_Do_Not_Fit, {CatalogueMessage::literal(QString::fromLatin1(project_files::objects)),
                                        CatalogueMessage::number(objectCount),
                                        CatalogueMessage::number(deviceObjectSlots(longObjectNames)),
                                        CatalogueMessage::entry(accessEditorEntry(AccessFile::Objects))})};
}

int accessEditorEntry(AccessFile file)
{
    return file == AccessFile::Requests ? Set_Modbus_Access : Set_Bacnet_Access;
}

Error rowError(AccessFile file, const GridSchema &schema, GridRow row, const CatalogueMessage &problem)
{
    return Error{CatalogueMessage::filled(Row_Problem, {CatalogueMessage::literal(QString::fromLatin1(accessFileName(file))),
                                                 CatalogueMessage::literal(QString::fromLatin1(schema.section)),
                                                 CatalogueMessage::number(row.value), problem,
                                                 CatalogueMessage::entry(schema.titleEntry),
                                                 CatalogueMessage::entry(accessEditorEntry(file))})};
}
