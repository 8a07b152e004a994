#include "core/access/access_tables.h"

#include "core/shell/decimal.h"
#include "core/shell/product.h"
#include "core/shell/project_files.h"
#include "core/shell/xml_file.h"

#include <QFileInfo>

#include <cstring>
#include <string>

namespace {

constexpr const char *Root_Element = "BACnet_to_Modbus";

// Consecutive rows mostly repeat a column's text ("502", "N", a type), so
// each column keeps its last text and shares it instead of converting again.
struct ColumnCache {
    std::string utf8;
    QString text;

    const QString &text_of(const char *value)
    {
        const std::size_t n = std::strlen(value);
        if (n != utf8.size() || std::memcmp(value, utf8.data(), n) != 0) {
            utf8.assign(value, n);
            text = QString::fromUtf8(value, qsizetype(n));
        }
        return text;
    }
};

// Fills grid rows from the section's row elements. Returns the stop, if any.
Status readSection(pugi::xml_node root, AccessFile file, const GridSchema &schema, CellTable &grid, int &rowsInFile,
                   int &rowsLeftOut)
{
    const pugi::xml_node section = root.child(schema.section);
    if (!section) {
        return Error{QStringLiteral("%1: the section %2 is missing; open the table in %3 and save it again.")
                         .arg(QLatin1StringView(accessFileName(file)), QLatin1StringView(schema.section),
                              QLatin1StringView(accessEditorName(file)))};
    }
    std::vector<ColumnCache> caches(schema.columns.size());
    int r = 0;
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        ++r;
        rowsInFile = r;
        QStringList *cells = r <= grid.rowCount() ? &grid.rows[std::size_t(r - 1)] : nullptr;
        if (!cells)
            ++rowsLeftOut;
        // Rows list their attributes in the schema's order, so searching on
        // from the last one found finds each at once.
        pugi::xml_attribute hint = node.first_attribute();
        for (std::size_t c = 0; c < schema.columns.size(); ++c) {
            const ColumnSpec &column = schema.columns[c];
            QString text;
            if (column.legacyAttribute) {
                if (const pugi::xml_attribute legacy = node.attribute(column.legacyAttribute)) {
                    if (cells)
                        (*cells)[qsizetype(c)] = Scale_To_Factor(QString::fromUtf8(legacy.value()));
                    continue;
                }
            }
            const pugi::xml_attribute a = node.attribute(column.attribute, hint);
            if (a) {
                hint = a;
                if (cells)
                    (*cells)[qsizetype(c)] = caches[c].text_of(a.value());
            } else if (column.defaultText) {
                if (cells)
                    (*cells)[qsizetype(c)] = QString::fromLatin1(column.defaultText);
            } else {
                return rowError(file, schema, GridRow{r},
                                QStringLiteral("%1 is missing").arg(QLatin1StringView(column.attribute)));
            }
        }
    }
    return std::nullopt;
}

// UTF-8 of a cell into a reused buffer: most cells are short ASCII texts.
const char *utf8Of(const QString &text, std::string &buffer)
{
    buffer.clear();
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            buffer = text.toStdString();
            return buffer.c_str();
        }
        buffer.push_back(char(c.unicode()));
    }
    return buffer.c_str();
}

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
    return table.rows[std::size_t(rowIndex)][schema.keyColumn].trimmed().isEmpty();
}

int tableEnd(const CellTable &table, const GridSchema &schema)
{
    for (int r = table.rowCount(); r > 0; --r) {
        if (!keyIsEmpty(table, schema, r - 1))
            return r;
    }
    return 0;
}

Status TableLoad::incompleteness() const
{
    if (problem)
        return problem;
    if (totalRowsLeftOut() == 0)
        return std::nullopt;
    const int gridRows = tables.read().rowCount();
    return Error{QStringLiteral("%1: %2 rows stand beyond the %3 rows of its tables and were left out; %4 would "
                                "save the file without them. Move them to another configuration first.")
                     .arg(QLatin1StringView(accessFileName(tables.file)))
                     .arg(totalRowsLeftOut())
                     .arg(gridRows)
                     .arg(QLatin1StringView(accessEditorName(tables.file)))
                     .arg(gridRows)};
}

namespace {

TableLoad fromDocument(const Result<XmlDocument> &doc, const AccessTables &blank)
{
    TableLoad load;
    load.tables = blank;
    load.fileFound = true;
    if (!doc) {
        load.problem = doc.error();
        return load;
    }
    const pugi::xml_node root = rootElement(**doc);
    for (int i = 0; i < 2 && !load.problem; ++i) {
        load.problem = readSection(root, blank.file, blank.schema(i), load.tables.grids[std::size_t(i)],
                                   load.rowsInFile[std::size_t(i)], load.rowsLeftOut[std::size_t(i)]);
    }
    return load;
}

TableLoad loadTables(const QString &path, const AccessTables &blank)
{
    if (!QFileInfo::exists(path)) {
        TableLoad load;
        load.tables = blank;
        return load;
    }
    return fromDocument(loadXmlFile(path), blank);
}

} // namespace

TableLoad readAccessTables(const QByteArray &bytes, const AccessTables &blank)
{
    return fromDocument(loadXmlBytes(bytes, QLatin1StringView(accessFileName(blank.file))), blank);
}

TableLoad loadRequestTables(const QString &path)
{
    return loadTables(path, blankRequestTables());
}

TableLoad loadObjectTables(const QString &path, bool longObjectNames)
{
    return loadTables(path, blankObjectTables(longObjectNames));
}

QByteArray serializeAccessTables(const AccessTables &tables)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(Root_Element);
    doc.append_child(pugi::node_comment).set_value(toUtf8(product::versionComment()).c_str());
    std::string buffer;
    for (int i = 0; i < 2; ++i) {
        const GridSchema &schema = tables.schema(i);
        const CellTable &grid = tables.grids[std::size_t(i)];
        pugi::xml_node section = root.append_child(schema.section);
        const int end = tableEnd(grid, schema);
        for (int r = 0; r < end; ++r) {
            pugi::xml_node row = section.append_child("row");
            const QStringList &cells = grid.rows[std::size_t(r)];
            for (std::size_t c = 0; c < schema.columns.size(); ++c)
                row.append_attribute(schema.columns[c].attribute).set_value(utf8Of(cells[qsizetype(c)], buffer));
        }
    }
    return serializeXml(doc);
}

Status saveAccessTables(const AccessTables &tables, const QString &path)
{
    return writeFileAtomically(path, serializeAccessTables(tables));
}

const char *accessFileName(AccessFile file)
{
    return file == AccessFile::Requests ? project_files::requests : project_files::objects;
}

const char *accessEditorName(AccessFile file)
{
    return file == AccessFile::Requests ? "Set Modbus Access" : "Set BACnet Access";
}

Error rowError(AccessFile file, const GridSchema &schema, GridRow row, const QString &problem)
{
    return Error{QStringLiteral("%1, %2 row %3: %4; correct row %3 of %5 in %6.")
                     .arg(QLatin1StringView(accessFileName(file)), QLatin1StringView(schema.section))
                     .arg(row.value)
                     .arg(problem, QLatin1StringView(schema.title), QLatin1StringView(accessEditorName(file)))};
}
