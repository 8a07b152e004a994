/*
 * Reads, writes and cuts device templates: XML files that carry Modbus request rows and BACnet
 * object rows of both data areas, without the slave's address and unit id. cutDeviceTemplate takes
 * the selected rows from the tables and shifts every Position so that the lowest byte of the
 * selected requests becomes byte 0. It keeps an object only where selected requests fill all of
 * its bits. serializeDeviceTemplate writes the texts and then one section per grid, requests
 * before objects. readDeviceTemplate reads them back in the same order and checks the root
 * element, text lengths, row counts, positions and sizes, stopping at the first problem. The
 * remaining functions widen a selection, build messages, and find or list template files in a
 * folder.
 */
#include "core/access/device_template.h"

#include "core/access/object_types.h"
#include "core/access/row_list.h"
#include "core/shell/configurations.h"
#include "core/shell/file_io.h"
#include "core/shell/integer_parse.h"
#include "core/shell/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int Not_A_Template = 1770;        // "%1 is not a device template: its first element is %2, not Device_Template."
constexpr int Template_Row_Problem = 1771;  // "%1, %2 row %3: %4; correct the template file or save the template again."
constexpr int Too_Many_Rows = 1772;         // "%1 holds more than %2 %3; a device template holds at most that many."
constexpr int Text_Too_Long = 1773;         // "%1: %2 is longer than %3 characters."
constexpr int Bad_Template_Name = 1774;     // "The template name "%1" cannot be a file name: …"
constexpr int Nothing_Selected = 1775;      // "No Modbus request is selected: …"
constexpr int Row_Without_Place = 1776;     // "%1 row %2 has no place in its data area: …"
constexpr int Objects_Left_Out = 1777;      // "%1 rows %2 were left out of the template: no selected Modbus request feeds them."
constexpr int Cell_Too_Long = 1778;         // "%1 is longer than %2 characters"
constexpr int No_Such_Template = 1779;      // "There is no device template "%1" in %2; …"
constexpr int Word_Requests = 1780;         // "requests"
constexpr int Word_Objects = 1781;          // "objects"
constexpr int Template_Saved = 1797;        // "The template "%1" was saved to %2 with %3 requests and %4 objects."

constexpr const char *Root_Element = "Device_Template";
constexpr int Area_Bits = Data_Area_Size * 8;
// listDeviceTemplates loads at most this many files, the first ones in case-insensitive name
// order; any further files are not listed.
constexpr int Max_Template_Files = 1000;

// Index g of both arrays matches the tables' gridIndex, 0 for the input area and 1 for the output
// area, and serializing and reading both walk them in this order.
constexpr std::array<GridId, 2> Request_Grids{GridId::ModbusRead, GridId::ModbusWrite};
constexpr std::array<GridId, 2> Object_Grids{GridId::BacnetRead, GridId::BacnetWrite};

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Request rows travel without the slave's address and unit id.
bool storedInTemplate(GridId grid, int column)
{
    // A request column that is not stored is neither written nor read back; the reader puts an
    // empty cell in its place so that column indexes stay aligned with the schema.
    const bool requests = grid == GridId::ModbusRead || grid == GridId::ModbusWrite;
    return !requests || (column != request_column::Ip && column != request_column::SlaveId);
}

// Objects keep Position in one fixed column, while each request grid names its own Position column
// in requestColumns.
int positionColumn(GridId grid)
{
    return grid == GridId::BacnetRead || grid == GridId::BacnetWrite ? object_column::Position
                                                                     : requestColumns(grid).position;
}

// The bits of one area, set where a row lies.
using AreaBits = std::vector<bool>;

// The span is clipped to the area, so any part before bit 0 or past the last bit is silently not
// marked.
void mark(AreaBits &bits, const AreaSpan &span)
{
    for (qint64 b = std::max<qint64>(span.firstBit, 0); b <= std::min<qint64>(span.lastBit, Area_Bits - 1); ++b)
        bits[std::size_t(b)] = true;
}

// Unlike mark, a span that reaches outside the area is never counted as fully marked, so an object
// hanging past the end is never taken as fed.
bool allMarked(const AreaBits &bits, const AreaSpan &span)
{
    if (span.firstBit < 0 || span.lastBit >= Area_Bits)
        return false;
    for (qint64 b = span.firstBit; b <= span.lastBit; ++b) {
        if (!bits[std::size_t(b)])
            return false;
    }
    return true;
}

// The span is clipped the same way as in mark, so only overlap inside the area counts.
bool anyMarked(const AreaBits &bits, const AreaSpan &span)
{
    for (qint64 b = std::max<qint64>(span.firstBit, 0); b <= std::min<qint64>(span.lastBit, Area_Bits - 1); ++b) {
        if (bits[std::size_t(b)])
            return true;
    }
    return false;
}

// The filled rows of a grid among `rows`, ascending, once each.
QList<int> filledRows(const AccessTables &tables, int gridIndex, QList<int> rows)
{
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    const int end = tableEnd(grid, tables.schema(gridIndex));
    // Sorting and then unique drops duplicates; after that, negative rows, rows at or past
    // tableEnd and rows with an empty key are removed. Example: {5, 2, 5, -1} with end 4 becomes
    // {2}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&](int r) { return r < 0 || r >= end || keyIsEmpty(grid, tables.schema(gridIndex), r); });
    return rows;
}

QList<int> allFilledRows(const AccessTables &tables, int gridIndex)
{
    QList<int> rows;
    // Every row index below tableEnd is a candidate; filledRows then keeps only the rows whose key
    // is filled.
    const int end = tableEnd(tables.grids[std::size_t(gridIndex)], tables.schema(gridIndex));
    for (int r = 0; r < end; ++r)
        rows.append(r);
    return filledRows(tables, gridIndex, rows);
}

AreaBits bitsOf(const AccessTables &tables, int gridIndex, const QList<int> &rows)
{
    // A row whose span cannot be computed adds no bits; the rows must be valid indexes, which
    // filledRows ensures.
    AreaBits bits(std::size_t(Area_Bits), false);
    for (int r : rows) {
        if (const std::optional<AreaSpan> span = rowSpan(tables.gridId(gridIndex), tables.grids[std::size_t(gridIndex)].rows[std::size_t(r)]))
            mark(bits, *span);
    }
    return bits;
}

Error rowWithoutPlace(GridId grid, int row)
{
    return Error{CatalogueMessage::filled(Row_Without_Place, {CatalogueMessage::entry(gridSchema(grid).titleEntry),
                                                              CatalogueMessage::number(row + 1)})};
}

// Holds the file name that every message names; each failure comes back as an Error, and nothing
// partial is returned.
class TemplateReader {
public:
    explicit TemplateReader(QString name) : m_name(std::move(name)) {}

    Result<QString> text(pugi::xml_node root, const char *element, int limit) const
    {
        const QString value = childText(root, element);
        // The limit is compared against the QString size, which counts UTF-16 units rather than
        // bytes.
        if (value.size() > limit) {
            return Error{CatalogueMessage::filled(Text_Too_Long, QStringList{shown(m_name), QString::fromLatin1(element),
                                                                            QString::number(limit)})};
        }
        return value;
    }

    // The caller passes the same budget for both grids of one kind, so the limit applies to the
    // read and write sections together. The budget drops before each row is parsed, so with a
    // budget of 2 the third row takes it to -1 and fails.
    Result<void> rows(pugi::xml_node root, GridId grid, std::vector<QStringList> &into, int &budget, int entry) const
    {
        const GridSchema &schema = gridSchema(grid);
        int number = 0;
        // A missing section, or one with no row elements, gives no rows and no error.
        for (pugi::xml_node row = root.child(schema.section).child("row"); row; row = row.next_sibling("row")) {
            ++number;
            if (--budget < 0) {
                // This limit must match the budget readDeviceTemplate started from; the word entry
                // tells which one it was.
                const int limit = entry == Word_Requests ? Max_Requests : Object_Grid_Rows;
                return Error{CatalogueMessage::filled(Too_Many_Rows, {CatalogueMessage::literal(shown(m_name)),
                                                                      CatalogueMessage::number(limit),
                                                                      CatalogueMessage::entry(entry)})};
            }
            QStringList cells;
            cells.reserve(schema.columnCount());
            for (int c = 0; c < schema.columnCount(); ++c) {
                const GridColumn &column = schema.columns[std::size_t(c)];
                if (!storedInTemplate(grid, c)) {
                    cells.append(QString());
                    continue;
                }
                const pugi::xml_attribute value = row.attribute(column.attribute);
                // An attribute may be left out only when the column has a default text; the
                // default then fills the cell.
                if (!value && !column.defaultText)
                    return problem(schema, number, CatalogueMessage::filled(cell_problem::Missing, QStringList{attributeName(column)}));
                QString cell = value ? toQString(value.value()) : QString::fromLatin1(column.defaultText);
                if (cell.size() > Max_Template_Cell) {
                    return problem(schema, number, CatalogueMessage::filled(Cell_Too_Long, QStringList{attributeName(column),
                                                                                                       QString::number(Max_Template_Cell)}));
                }
                cells.append(std::move(cell));
            }
            const int position = positionColumn(grid);
            const std::optional<int> at = parseInteger(cells[position]);
            // Position must be an integer from 0 to Data_Area_Size - 1, and the message shows that
            // upper bound.
            if (!at || *at < 0 || *at >= Data_Area_Size) {
                const GridColumn &column = schema.columns[std::size_t(position)];
                return problem(schema, number, CatalogueMessage::filled(cell_problem::Out_Of_Range,
                                                                        QStringList{attributeName(column), QString::number(Data_Area_Size - 1),
                                                                                    cells[position]}));
            }
            // Position has already passed its check here, so a missing span is blamed on the size
            // column: NPoint for requests, Length for objects.
            if (!rowSpan(grid, cells)) {
                const bool requests = grid == GridId::ModbusRead || grid == GridId::ModbusWrite;
                const int size = requests ? request_column::NPoint : object_column::Length;
                return problem(schema, number, CatalogueMessage::filled(cell_problem::Not_An_Integer,
                                                                        QStringList{attributeName(schema.columns[std::size_t(size)]), cells[size]}));
            }
            into.push_back(std::move(cells));
        }
        return {};
    }

private:
    static QString attributeName(const GridColumn &column) { return QString::fromLatin1(column.attribute); }

    // The row number counts the row elements within this section, starting at 1.
    Error problem(const GridSchema &schema, int row, const CatalogueMessage &what) const
    {
        return Error{CatalogueMessage::filled(Template_Row_Problem, {CatalogueMessage::literal(shown(m_name)),
                                                                     CatalogueMessage::literal(QString::fromLatin1(schema.section)),
                                                                     CatalogueMessage::number(row), what})};
    }

    QString m_name;
};

} // namespace

// Objects: a binary object covers one bit at StartBit, which is clamped to 0–7 (so 9 becomes 7);
// other objects cover Length bytes. Requests: bit requests start at their StartBit, others at bit
// 0. Only a negative Position or a size below 1 gives no span; there is no upper bound on Position
// here.
std::optional<AreaSpan> rowSpan(GridId grid, const QStringList &cells)
{
    if (grid == GridId::BacnetRead || grid == GridId::BacnetWrite) {
        const std::optional<int> position = parseInteger(cells[object_column::Position]);
        if (!position || *position < 0)
            return std::nullopt;
        const bool binary = isBinaryObject(cells[object_column::DataType]);
        const int bit = binary ? std::clamp(parseIntegerOr(cells[object_column::StartBit], 0), 0, 7) : 0;
        const std::optional<int> length = binary ? std::optional<int>(1) : parseInteger(cells[object_column::Length]);
        if (!length || *length < 1)
            return std::nullopt;
        return objectSpan(binary, *position, bit, *length);
    }
    const RequestColumns &more = requestColumns(grid);
    const std::optional<int> position = parseInteger(cells[more.position]);
    const std::optional<int> points = parseInteger(cells[request_column::NPoint]);
    if (!position || *position < 0 || !points || *points < 1)
        return std::nullopt;
    const bool bits = isBitRequest(grid, cells[request_column::Type]);
    const int startBit = bits ? std::clamp(parseIntegerOr(cells[more.startBit], 0), 0, 7) : 0;
    return requestSpan(bits, *position, startBit, *points);
}

QByteArray serializeDeviceTemplate(const DeviceTemplate &deviceTemplate)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(Root_Element);
    // The Format attribute is written as "1"; readDeviceTemplate does not read it.
    root.append_attribute("Format") = "1";
    appendTextElement(root, "Name", deviceTemplate.name);
    appendTextElement(root, "Maker", deviceTemplate.maker);
    appendTextElement(root, "Description", deviceTemplate.description);
    const auto section = [&](GridId grid, const std::vector<QStringList> &rows) {
        const GridSchema &schema = gridSchema(grid);
        pugi::xml_node node = root.append_child(schema.section);
        for (const QStringList &cells : rows) {
            pugi::xml_node row = node.append_child("row");
            for (int c = 0; c < schema.columnCount(); ++c) {
                if (storedInTemplate(grid, c))
                    row.append_attribute(schema.columns[std::size_t(c)].attribute) = toUtf8(cells.value(c)).c_str();
            }
        }
    };
    for (std::size_t g = 0; g < 2; ++g)
        section(Request_Grids[g], deviceTemplate.requests[g]);
    for (std::size_t g = 0; g < 2; ++g)
        section(Object_Grids[g], deviceTemplate.objects[g]);
    return serializeXml(doc);
}

Result<DeviceTemplate> readDeviceTemplate(const QByteArray &bytes, const QString &nameForMessages)
{
    Result<XmlDocument> doc = loadXmlBytes(bytes, nameForMessages);
    if (!doc)
        return doc.error();
    const pugi::xml_node root = rootElement(**doc);
    // A missing root is reported with an empty element name.
    if (!root || std::string_view(root.name()) != Root_Element) {
        return Error{CatalogueMessage::filled(Not_A_Template, QStringList{shown(nameForMessages),
                                                                          root ? toQString(root.name()) : QString()})};
    }
    const TemplateReader reader(nameForMessages);
    DeviceTemplate t;
    // Each text is checked against its own limit, and the first one that is too long ends the
    // read.
    for (auto [field, element, limit] : {std::tuple{&t.name, "Name", Max_Template_Name},
                                         std::tuple{&t.maker, "Maker", Max_Template_Text},
                                         std::tuple{&t.description, "Description", Max_Template_Text}}) {
        Result<QString> value = reader.text(root, element, limit);
        if (!value)
            return value.error();
        *field = std::move(*value);
    }
    // The request budget is shared by both request sections and the object budget by both object
    // sections; compare rows().
    int requestBudget = Max_Requests;
    int objectBudget = Object_Grid_Rows;
    for (std::size_t g = 0; g < 2; ++g) {
        if (const Result<void> r = reader.rows(root, Request_Grids[g], t.requests[g], requestBudget, Word_Requests); !r)
            return r.error();
    }
    for (std::size_t g = 0; g < 2; ++g) {
        if (const Result<void> r = reader.rows(root, Object_Grids[g], t.objects[g], objectBudget, Word_Objects); !r)
            return r.error();
    }
    return t;
}

Result<DeviceTemplate> loadDeviceTemplate(const QString &path)
{
    // The size is capped by Max_Template_File_Size before the XML is parsed.
    const Result<QByteArray> bytes = readRegularFile(path, Max_Template_File_Size);
    if (!bytes)
        return bytes.error();
    return readDeviceTemplate(*bytes, path);
}

Result<void> saveDeviceTemplate(const DeviceTemplate &deviceTemplate, const QString &path)
{
    return writeFileAtomically(path, serializeDeviceTemplate(deviceTemplate));
}

// Adds every filled object row whose whole span lies on bits of the selected requests of its area.
// New rows are appended after those already chosen and are not sorted; chosen rows that are not
// fed are kept.
TemplateSelection withFedObjects(const AccessTables &requests, const AccessTables &objects, TemplateSelection selection)
{
    for (int g = 0; g < 2; ++g) {
        const AreaBits fed = bitsOf(requests, g, filledRows(requests, g, selection.requestRows[std::size_t(g)]));
        QList<int> &chosen = selection.objectRows[std::size_t(g)];
        for (int r : allFilledRows(objects, g)) {
            const std::optional<AreaSpan> span = rowSpan(objects.gridId(g), objects.grids[std::size_t(g)].rows[std::size_t(r)]);
            if (span && allMarked(fed, *span) && !chosen.contains(r))
                chosen.append(r);
        }
    }
    return selection;
}

// The opposite direction: adds every filled request that touches even one bit of a selected
// object, so a long request is pulled in by a one-bit object.
TemplateSelection withFeedingRequests(const AccessTables &requests, const AccessTables &objects, TemplateSelection selection)
{
    for (int g = 0; g < 2; ++g) {
        const AreaBits objectBits = bitsOf(objects, g, filledRows(objects, g, selection.objectRows[std::size_t(g)]));
        QList<int> &chosen = selection.requestRows[std::size_t(g)];
        for (int r : allFilledRows(requests, g)) {
            const std::optional<AreaSpan> span = rowSpan(requests.gridId(g), requests.grids[std::size_t(g)].rows[std::size_t(r)]);
            if (span && anyMarked(objectBits, *span) && !chosen.contains(r))
                chosen.append(r);
        }
    }
    return selection;
}

Result<TemplateCut> cutDeviceTemplate(const AccessTables &requests, const AccessTables &objects,
                                      const TemplateSelection &selection, const DeviceTemplate &texts)
{
    TemplateCut cut;
    cut.deviceTemplate.name = texts.name;
    cut.deviceTemplate.maker = texts.maker;
    cut.deviceTemplate.description = texts.description;
    std::array<QList<int>, 2> requestRows;
    for (int g = 0; g < 2; ++g)
        requestRows[std::size_t(g)] = filledRows(requests, g, selection.requestRows[std::size_t(g)]);
    // Fails only when neither area has a filled selected request; one area may be empty.
    if (requestRows[0].isEmpty() && requestRows[1].isEmpty())
        return Error{CatalogueMessage::entry(Nothing_Selected)};

    for (int g = 0; g < 2; ++g) {
        const auto gi = std::size_t(g);
        AreaBits fed(std::size_t(Area_Bits), false);
        // base starts past the last byte and is only used when the area has requests, in which
        // case it ends at the lowest byte they cover.
        qint64 base = Data_Area_Size;
        for (int r : requestRows[gi]) {
            const std::optional<AreaSpan> span = rowSpan(requests.gridId(g), requests.grids[gi].rows[std::size_t(r)]);
            if (!span)
                return rowWithoutPlace(requests.gridId(g), r);
            mark(fed, *span);
            base = std::min(base, span->firstByte());
        }
        // Shifts one Position cell by base; a cell that is not an integer counts as 0. Example:
        // requests at bytes 40 and 44 give base 40, so they are stored at 0 and 4, and an object
        // at 42 is stored at 2.
        const auto relative = [base](QStringList cells, int column) {
            cells[column] = QString::number(parseIntegerOr(cells[column], 0) - base);
            return cells;
        };
        for (int r : requestRows[gi]) {
            QStringList cells = relative(requests.grids[gi].rows[std::size_t(r)], requestColumns(requests.gridId(g)).position);
            // The address and unit id are cleared here as well, so cut rows match what serializing
            // stores.
            cells[request_column::Ip].clear();
            cells[request_column::SlaveId].clear();
            cut.deviceTemplate.requests[gi].push_back(std::move(cells));
        }
        for (int r : filledRows(objects, g, selection.objectRows[gi])) {
            const QStringList &cells = objects.grids[gi].rows[std::size_t(r)];
            const std::optional<AreaSpan> span = rowSpan(objects.gridId(g), cells);
            if (!span)
                return rowWithoutPlace(objects.gridId(g), r);
            // Objects in an area with no selected request, and objects not wholly on selected
            // request bits, go to objectsLeftOut as 1-based rows instead of into the template.
            if (requestRows[gi].isEmpty() || !allMarked(fed, *span)) {
                cut.objectsLeftOut.append(TableRow{objects.gridId(g), GridRow{r + 1}});
                continue;
            }
            cut.deviceTemplate.objects[gi].push_back(relative(cells, object_column::Position));
        }
    }
    return cut;
}

CatalogueMessage objectsLeftOutMessage(const QList<TableRow> &rows)
{
    // Builds one line per object grid that has left-out rows, in Object_Grids order and joined by
    // newlines; with no rows the message stays empty.
    CatalogueMessage message;
    for (GridId grid : Object_Grids) {
        QList<int> inGrid;
        for (const TableRow &row : rows) {
            if (row.grid == grid)
                inGrid.append(row.row.index());
        }
        if (inGrid.isEmpty())
            continue;
        if (!message.pieces.isEmpty())
            message.append(QStringLiteral("\n"));
        message.append(CatalogueMessage::filled(Objects_Left_Out, {CatalogueMessage::entry(gridSchema(grid).titleEntry),
                                                                   CatalogueMessage::literal(rowList(inGrid))}));
    }
    return message;
}

CatalogueMessage templateSavedMessage(const DeviceTemplate &deviceTemplate, const QString &path)
{
    return CatalogueMessage::filled(Template_Saved, QStringList{deviceTemplate.name, shown(path),
                                                                QString::number(deviceTemplate.requestCount()),
                                                                QString::number(deviceTemplate.objectCount())});
}

Result<QString> templateFilePath(const QString &templatesDir, const QString &name)
{
    const QString trimmed = name.trimmed();
    // The name must be non-empty, already trimmed, no longer than Max_Template_Name and accepted
    // by isSafeConfigurationName; otherwise the whole name is rejected rather than corrected.
    if (trimmed.isEmpty() || trimmed.size() > Max_Template_Name || trimmed != name || !isSafeConfigurationName(trimmed))
        return Error{CatalogueMessage::filled(Bad_Template_Name, QStringList{name, QString::number(Max_Template_Name)})};
    return QDir(templatesDir).filePath(trimmed + QStringLiteral(".xml"));
}

QList<TemplateFile> listDeviceTemplates(const QString &templatesDir)
{
    QList<TemplateFile> files;
    const QDir dir(templatesDir);
    // Only readable regular files ending in .xml are listed, sorted by name regardless of case.
    const QStringList names = dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names.mid(0, Max_Template_Files)) {
        const QString path = dir.filePath(name);
        // A file that fails to load stays in the list with its error result, so callers can show
        // why it failed.
        files.append(TemplateFile{path, loadDeviceTemplate(path)});
    }
    return files;
}

Result<DeviceTemplate> findDeviceTemplate(const QString &templatesDir, const QString &nameOrPath)
{
    // Three tries in order: an existing file path, then the name turned into a path in the folder,
    // then a case-insensitive match on the Name stored inside each listed template. The last try
    // loads every listed file.
    if (QFileInfo(nameOrPath).isFile())
        return loadDeviceTemplate(nameOrPath);
    if (const Result<QString> path = templateFilePath(templatesDir, nameOrPath); path && QFileInfo(*path).isFile())
        return loadDeviceTemplate(*path);
    for (const TemplateFile &file : listDeviceTemplates(templatesDir)) {
        // Templates that failed to load are skipped here, and the first name match in file order
        // wins.
        if (file.deviceTemplate && file.deviceTemplate->name.compare(nameOrPath, Qt::CaseInsensitive) == 0)
            return file.deviceTemplate;
    }
    return Error{CatalogueMessage::filled(No_Such_Template, QStringList{nameOrPath, shown(templatesDir)})};
}
