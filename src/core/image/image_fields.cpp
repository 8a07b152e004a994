/*
 * Turns a decoded bank into titled sections of labelled fields, and those into JSON. imageFields
 * walks the sections the bank's layout lists, in layout order, and builds each from the decoded
 * part the bank holds, skipping any it lacks. Parameter images give fields of the whole section;
 * tables give one SlotFields per decoded slot. Each field carries a key, a catalogue label, its
 * value as shown text and as JSON, and a group. bankJson calls imageFields and writes each field
 * under its key, nesting dotted keys.
 */
#include "core/image/image_fields.h"

#include "core/access/column_schema.h"
#include "core/access/object_types.h"
#include "core/communication/par_gen_record.h"
#include "core/image/recovered_rows.h"

#include <QJsonArray>

using namespace image;

namespace {

// Catalogue entries of the fields' names and the sections' titles.
constexpr int Parameter_Block = 1730;       // "parameter block"
constexpr int Legacy_Record = 1731;         // "legacy parameter record"
constexpr int Object_Slot = 1732;           // "object slot %1"
constexpr int Request_Slot = 1733;          // "request slot %1"
constexpr int Object_Table_At = 1734;       // "object table at %1"
constexpr int Request_Table_At = 1735;      // "request table at %1"
constexpr int Request_Count = 1737;         // "request count"
constexpr int Request_Table_Address = 1738; // "request table address"
constexpr int Object_Table_Address = 1739;  // "object table address"
constexpr int Objects_Of_Type = 1740;       // "objects of type %1"
constexpr int Checksum = 1741;              // "checksum"
constexpr int Function_Code = 1742;         // "function code"
constexpr int Data_Byte_Count = 1743;       // "data byte count"
constexpr int Name_Address = 1744;          // "name address"
constexpr int Row_Number = 1745;            // "row number"
constexpr int Direction = 1769;             // "direction"

using Msg = CatalogueMessage;

Msg literal(const QString &text)
{
    return Msg::literal(text);
}

Msg elementLabel(ParGenElement element)
{
    return literal(QLatin1StringView(elementName(element)));
}

// Four octet elements under one name: "BACnet_IP1..4".
Msg octetsLabel(ParGenElement first)
{
    return literal(QLatin1StringView(elementName(first)) + QStringLiteral("..4"));
}

// Joins the four octets with dots in index order, o[0] first.
QString dotted(const Octets &o)
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

// The value goes in twice: as a catalogue number for display and as a JSON number.
ImageField number(const char *key, Msg label, qint64 value, FieldGroup group)
{
    return {key, std::move(label), Msg::number(value), QJsonValue(value), group};
}

ImageField text(const char *key, Msg label, const QString &value, FieldGroup group)
{
    return {key, std::move(label), literal(value), QJsonValue(value), group};
}

// Addresses show as hex text but go into JSON as a plain number. The group is always Address, so a
// caller that wants another group changes it afterwards.
ImageField address(const char *key, int labelEntry, quint32 value)
{
    return {key, Msg::entry(labelEntry), literal(hexText(value)), QJsonValue(qint64(value)), FieldGroup::Address};
}

// Only the shown text gets quotes, so a name's start and end stay visible; the JSON keeps the bare
// string.
ImageField quoted(const char *key, Msg label, const QString &value, FieldGroup group)
{
    return {key, std::move(label), literal(u'"' + value + u'"'), QJsonValue(value), group};
}

ImageField checksum(const ImageChecksum &c)
{
    // JSON keeps both sums and the verdict, so a mismatch can be read without the shown text.
    QJsonObject json{{"stored", qint64(c.stored)}, {"computed", qint64(c.computed)}, {"valid", c.valid()}};
    // A checksum that does not match is a finding of its own; the value shows both.
    const QString shown = c.valid() ? hexText(c.stored) : hexText(c.stored) + QStringLiteral(" / ") + hexText(c.computed);
    return {"checksum", Msg::entry(Checksum), literal(shown), json, FieldGroup::Checksum};
}

using enum ParGenElement;

// The settings both parameter images hold, named by their ParGen.xml elements.
template <typename Image>
void addCommonSettings(std::vector<ImageField> &f, const Image &v, bool isMstp)
{
    // Both image types get the same keys in the same order, so their fields line up by key.
    constexpr FieldGroup S = FieldGroup::Settings;
    f.push_back(number("requestTimeout", elementLabel(ModbusTimeout), v.requestTimeout, S));
    f.push_back(number("cycleDelay", elementLabel(ModbusCyclic), v.cycleDelay, S));
    f.push_back(text("bacnetIp", octetsLabel(BacnetIp1), dotted(v.bacnetIp), S));
    f.push_back(text("bacnetMask", octetsLabel(BacnetMask1), dotted(v.bacnetMask), S));
    f.push_back(text("bacnetGateway", octetsLabel(BacnetGateway1), dotted(v.bacnetGateway), S));
    f.push_back(number("modbusPort", elementLabel(ModbusPort), v.modbusPort, S));
    f.push_back(number("bacnetIpPort", elementLabel(BacnetPort), v.bacnetIpPort, S));
    f.push_back(number("ipDeviceInstance", elementLabel(BacnetDeviceInstance), v.ipDeviceInstance, S));
    // Named after the element its mode takes it from.
    f.push_back(quoted("deviceName", elementLabel(isMstp ? SerDeviceName : BacnetDeviceName), v.deviceName, S));
    f.push_back(number("mstpBaudRate", elementLabel(SerBaudrate), v.mstpBaudRate, S));
    f.push_back(number("mstpParity", elementLabel(SerParity), v.mstpParity, S));
    f.push_back(number("mstpMac", elementLabel(SerMac), v.mstpMac, S));
    f.push_back(number("mstpMaxMaster", elementLabel(SerMaxMaster), v.mstpMaxMaster, S));
    f.push_back(number("mstpMaxInfoFrames", elementLabel(SerMaxInfoFrames), v.mstpMaxInfoFrames, S));
    f.push_back(number("mstpDeviceInstance", elementLabel(SerDeviceInstance), v.mstpDeviceInstance, S));
    f.push_back(number("mstpNetwork", elementLabel(SerNetwork), v.mstpNetwork, S));
    f.push_back(text("modbusIp", octetsLabel(ModbusIp1), dotted(v.modbusIp), S));
    f.push_back(text("modbusMask", octetsLabel(ModbusMask1), dotted(v.modbusMask), S));
    f.push_back(text("modbusGateway", octetsLabel(ModbusGateway1), dotted(v.modbusGateway), S));
    // The request count is filed under Counts, not Settings, with the object counts.
    f.push_back(number("requestCount", Msg::entry(Request_Count), v.requestCount, FieldGroup::Counts));
}

// One count per type the image has a field for; JSON nests them under "objectCounts".
void addCounts(std::vector<ImageField> &f, const ObjectCounts &counts, int lastType)
{
    // Built once on the first call. ImageField keeps only a const char* key, so the key strings
    // must outlive every field and live in this static array. Types are numbered from 1, so type t
    // sits at index t - 1.
    static std::array<QByteArray, Object_Type_Count> keys = [] {
        std::array<QByteArray, Object_Type_Count> k;
        for (int t = 1; t <= Object_Type_Count; ++t)
            k[std::size_t(t - 1)] = "objectCounts." + QByteArray(objectTypeOf(t).item);
        return k;
    }();
    // lastType bounds the types listed: for lastType 3 the fields are types 1, 2 and 3 from
    // counts[0], counts[1] and counts[2].
    for (int t = 1; t <= lastType; ++t) {
        const Msg label = Msg::filled(Objects_Of_Type, QStringList{QLatin1StringView(objectTypeOf(t).item)});
        f.push_back(number(keys[std::size_t(t - 1)].constData(), label, counts[std::size_t(t - 1)], FieldGroup::Counts));
    }
}

// A table's cells under their column headers, keyed by their attributes.
void addCells(std::vector<ImageField> &f, GridId grid, const QStringList &cells, int skipColumn)
{
    // cells is indexed by column, so it must hold at least schema.columnCount() entries.
    const GridSchema &schema = gridSchema(grid);
    for (int c = 0; c < schema.columnCount(); ++c) {
        const GridColumn &column = schema.columns[std::size_t(c)];
        // The skipped column is the mnemonic, which callers add in their own form or not at all.
        if (c != skipColumn)
            f.push_back(text(column.attribute, Msg::entry(column.headerEntry), cells[c], FieldGroup::Slot));
    }
}

SectionFields blockFields(const DecodedParameterBlock &d)
{
    SectionFields s{SectionKind::ParameterBlock, Msg::entry(Parameter_Block), {}, {}};
    // A stored MS/TP baud rate marks MS/TP mode, which only picks the device name's element label.
    addCommonSettings(s.fields, d.values, d.values.mstpBaudRate != 0);
    addCounts(s.fields, d.values.objectCounts, Family_Object_Type_Count);
    s.fields.push_back(address("requestTableAddress", Request_Table_Address, d.values.requestTableAddress));
    s.fields.push_back(address("objectTableAddress", Object_Table_Address, d.values.objectTableAddress));
    s.fields.push_back(checksum(d.checksum));
    return s;
}

SectionFields legacyFields(const DecodedLegacyRecord &d)
{
    SectionFields s{SectionKind::LegacyRecord, Msg::entry(Legacy_Record), {}, {}};
    // BACnet/IP mode sets the IP port or instance; MS/TP mode neither.
    addCommonSettings(s.fields, d.values, d.values.bacnetIpPort == 0 && d.values.ipDeviceInstance == 0);
    // The legacy record lists every object type; the parameter block only Family_Object_Type_Count
    // of them.
    addCounts(s.fields, d.values.objectCounts, Object_Type_Count);
    s.fields.push_back(checksum(d.checksum));
    return s;
}

SectionFields objectFields(const DecodedObjectSection &d)
{
    SectionFields s{SectionKind::ObjectTable, Msg::filled(Object_Table_At, QStringList{hexText(d.tableAddress)}), {}, {}};
    // The long-names flag may be unknown: it then shows as "?" and is written to JSON as null.
    const QString longNames = d.longObjectNames ? QString::number(int(*d.longObjectNames)) : QStringLiteral("?");
    s.fields.push_back({"longObjectNames", elementLabel(DescCharsLimit), literal(longNames),
                        d.longObjectNames ? QJsonValue(*d.longObjectNames) : QJsonValue(), FieldGroup::Settings});
    for (const DecodedObject &o : d.objects) {
        SlotFields slot{o.slot, Msg::filled(Object_Slot, QStringList{QString::number(o.slot)}), {}};
        // A direction that is neither Read nor Write shows and is stored as its raw number, and
        // its cells use the read grid's columns.
        const bool write = o.object.direction == ObjectDirection::Write;
        const bool known = o.object.direction == ObjectDirection::Read || write;
        const GridSchema &schema = gridSchema(write ? GridId::BacnetWrite : GridId::BacnetRead);
        const Msg direction = known ? Msg::entry(schema.titleEntry) : Msg::number(int(o.object.direction));
        slot.fields.push_back({"direction", Msg::entry(Direction), direction,
                               known ? QJsonValue(write ? "write" : "read") : QJsonValue(int(o.object.direction)), FieldGroup::Slot});
        slot.fields.push_back(number("rowNumber", Msg::entry(Row_Number), o.object.rowNumber, FieldGroup::Slot));
        // The image's own values: its bit whatever the type, "?" for a type no count tells.
        QStringList cells = objectCells(o.object);
        cells[object_column::StartBit] = QString::number(o.object.bit);
        if (o.object.type == 0)
            cells[object_column::DataType] = QStringLiteral("?");
        addCells(slot.fields, schema.id, cells, object_column::Mnemonic);
        slot.fields.push_back(quoted("Mnemonic", Msg::entry(schema.columns[object_column::Mnemonic].headerEntry), o.object.name, FieldGroup::Slot));
        // address() files the name address under Address; it is moved to Slot so it is grouped
        // with the slot's other fields.
        slot.fields.push_back(address("nameAddress", Name_Address, o.nameAddress));
        slot.fields.back().group = FieldGroup::Slot;
        s.slotFields.push_back(std::move(slot));
    }
    return s;
}

SectionFields requestFields(const DecodedRequestSection &d, quint32 tableAddress)
{
    // The layout of the decoded request table picks the section kind; the table address comes from
    // the bank layout's place, not from the decoded section.
    SectionFields s{d.layout == RequestLayout::Legacy ? SectionKind::LegacyRequestTable : SectionKind::NewRequestTable,
                    Msg::filled(Request_Table_At, QStringList{hexText(tableAddress)}), {}, {}};
    for (const DecodedRequest &r : d.requests) {
        SlotFields slot{r.slot, Msg::filled(Request_Slot, QStringList{QString::number(r.slot)}), {}};
        const GridSchema &schema = gridSchema(r.grid);
        // In JSON every grid other than ModbusWrite is "read".
        slot.fields.push_back({"direction", Msg::entry(Direction), Msg::entry(schema.titleEntry),
                               QJsonValue(r.grid == GridId::ModbusWrite ? "write" : "read"), FieldGroup::Slot});
        addCells(slot.fields, r.grid, requestCells(r), requestColumns(r.grid).mnemonic);
        slot.fields.push_back(number("functionCode", Msg::entry(Function_Code), r.request.functionCode, FieldGroup::Slot));
        slot.fields.push_back(number("dataByteCount", Msg::entry(Data_Byte_Count), r.request.dataByteCount, FieldGroup::Slot));
        s.slotFields.push_back(std::move(slot));
    }
    return s;
}

// The section names used in the JSON; a value outside the enum gets an empty key.
const char *sectionKey(SectionKind kind)
{
    switch (kind) {
    case SectionKind::ObjectTable:
        return "objectTable";
    case SectionKind::LegacyRequestTable:
        return "legacyRequestTable";
    case SectionKind::NewRequestTable:
        return "requestTable";
    case SectionKind::ParameterBlock:
        return "parameterBlock";
    case SectionKind::LegacyRecord:
        return "legacyParameterRecord";
    }
    return "";
}

// Sets key in json; a key "a.b" goes into the object "a".
void putJson(QJsonObject &json, const char *key, const QJsonValue &value)
{
    const QByteArray k(key);
    const qsizetype dot = k.indexOf('.');
    if (dot < 0) {
        json.insert(QLatin1StringView(k), value);
        return;
    }
    const QString outer = QString::fromLatin1(k.left(dot));
    QJsonObject inner = json.value(outer).toObject();
    inner.insert(QString::fromLatin1(k.mid(dot + 1)), value);
    json.insert(outer, inner);
}

} // namespace

QString hexText(quint32 value)
{
    // Upper-case digits after a lower-case prefix, no padding: 557056 gives "0x88000".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

std::vector<SectionFields> imageFields(const DecodedBank &bank)
{
    std::vector<SectionFields> sections;
    // Sections follow the layout's order, so bank2_K64 lists its request table before its object
    // table.
    for (const SectionPlace &place : bankLayout(bank.kind).sections()) {
        switch (place.kind) {
        case SectionKind::ParameterBlock:
            if (bank.block)
                sections.push_back(blockFields(*bank.block));
            break;
        case SectionKind::LegacyRecord:
            if (bank.legacy)
                sections.push_back(legacyFields(*bank.legacy));
            break;
        case SectionKind::ObjectTable:
            if (bank.objects)
                sections.push_back(objectFields(*bank.objects));
            break;
        case SectionKind::LegacyRequestTable:
        case SectionKind::NewRequestTable:
            // Both request table kinds come from the one decoded request section.
            if (bank.requests)
                sections.push_back(requestFields(*bank.requests, place.deviceAddress));
            break;
        }
    }
    return sections;
}

QJsonObject bankJson(const DecodedBank &bank)
{
    // Indexed by BankFileKind, so this list must keep the enum's order.
    static const char *const kindKeys[] = {"bank1", "bank1_K64", "bank2_K64", "bank1_ESP32", "bank2_ESP32"};
    QJsonArray sections;
    for (const SectionFields &s : imageFields(bank)) {
        // Section keys and English titles make the JSON the same whatever language the program
        // shows.
        QJsonObject section{{"section", sectionKey(s.kind)}, {"title", s.title.englishText()}};
        QJsonObject fields;
        for (const ImageField &f : s.fields)
            putJson(fields, f.key, f.json);
        section.insert("fields", fields);
        // Only table sections get a "slots" array, and it is written even when no slot is filled;
        // parameter sections have none.
        if (s.kind != SectionKind::ParameterBlock && s.kind != SectionKind::LegacyRecord) {
            QJsonArray slotArray;
            for (const SlotFields &slot : s.slotFields) {
                // The slot number is set first; fields then add their keys beside it.
                QJsonObject o{{"slot", slot.slot}};
                for (const ImageField &f : slot.fields)
                    putJson(o, f.key, f.json);
                slotArray.append(o);
            }
            section.insert("slots", slotArray);
        }
        sections.append(section);
    }
    return {{"file", bank.fileName}, {"kind", kindKeys[std::size_t(bank.kind)]}, {"sections", sections}};
}
