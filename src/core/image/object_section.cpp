/*
 * Turns the object grids of the access tables into the device's object table section.
 * readBacnetObjects walks both grids in order, keeps the rows with a known type, and numbers them
 * so that write rows follow all read rows. Fill_Objects then groups those objects by type, writes
 * one slot per object in type order, and packs their names into the section's name area. The
 * per-type counts it returns are the only record of each slot's type, since the slots store none.
 */
#include "core/image/object_section.h"

#include "core/access/object_types.h"
#include "core/image/image_layout.h"
#include "core/image/little_endian.h"

#include "core/shell/project_files.h"

using namespace image;

namespace {

// Catalogue number of the message raised when the name area overflows; its placeholders are the
// objects file, the area size and the editor entry.
constexpr int Names_Do_Not_Fit = 1532;  // "%1: the object names need more than the device's %2 bytes; shorten names in %3."

// Converts one row; nullopt with no failure for a row of unknown type.
std::optional<BacnetObject> readObject(RowNumbers &row)
{
    namespace col = object_column;
    // A row of unknown type returns here, before any integer cell is read, so such a row can never
    // fail the read.
    const std::optional<int> type = objectTypeNumber(row.text(col::DataType));
    if (!type)
        return std::nullopt;

    BacnetObject o;
    o.type = *type;
    o.engUnit = quint16(row.requiredInteger(col::EngUnit));
    o.position = quint32(row.requiredInteger(col::Position));
    o.bit = quint8(row.integerOr(col::StartBit, 0));
    // A binary object is one byte whatever its Length cell says.
    o.length = isBinaryObjectType(o.type) ? quint8(row.integerOr(col::Length, 1)) : quint8(row.requiredInteger(col::Length));
    o.name = row.text(col::Mnemonic);
    return o;
}

} // namespace

Result<std::vector<BacnetObject>> readBacnetObjects(const AccessTables &tables)
{
    std::vector<BacnetObject> objects;
    int readRows = 0;  // R: the write rows are numbered after every read row
    const Result<void> failed = forEachTableRow(tables, [&](RowNumbers &row, int gridIndex, GridRow r) {
        // Grid index 0 is the read grid; every other index counts as write.
        const ObjectDirection direction = gridIndex == 0 ? ObjectDirection::Read : ObjectDirection::Write;
        if (direction == ObjectDirection::Read)
            readRows = r.value;
        std::optional<BacnetObject> object = readObject(row);
        if (!object)
            return;
        object->direction = direction;
        object->rowNumber = quint16((direction == ObjectDirection::Write ? readRows : 0) + r.value);
        objects.push_back(std::move(*object));
    });
    // A failure reported by the walk discards every object collected so far.
    if (!failed.ok())
        return failed.error();
    return objects;
}

Result<ObjectSection> Fill_Objects(const std::vector<BacnetObject> &objects, quint32 objectTableAddress,
                                   bool longObjectNames, ObjectTableKind kind)
{
    const ObjectSectionShape shape = objectSectionShape(longObjectNames);
    // Objects whose type lies outside 1..lastType are skipped without error and do not count
    // toward total; family tables drop the types above Family_Object_Type_Count.
    const int lastType = kind == ObjectTableKind::Base ? Object_Type_Count : Family_Object_Type_Count;

    // Group by type, keeping file order within each type (read rows first).
    std::array<std::vector<const BacnetObject *>, Object_Type_Count> byType;
    int total = 0;
    for (const BacnetObject &o : objects) {
        if (o.type >= 1 && o.type <= lastType) {
            byType[std::size_t(o.type - 1)].push_back(&o);
            ++total;
        }
    }
    // Only the objects that will be written are checked against the slot count, and the check runs
    // before any byte is written.
    if (total > shape.slotCount)
        return objectsDoNotFit(total, longObjectNames);

    ObjectSection section;
    // The section starts all zero, so unused slots stay empty for the decoder's scan and byte 0 of
    // the name area stays the empty name.
    section.bytes = QByteArray(Object_Section_Size, '\0');
    char *slot = section.bytes.data();
    char *names = section.bytes.data() + shape.nameAreaOffset;
    // Slots hold absolute device addresses, so the section is valid only when loaded at
    // objectTableAddress.
    const quint32 nameBase = objectTableAddress + quint32(shape.nameAreaOffset);
    int k = 1;  // byte 0 of the name area is the empty name
    for (int t = 1; t <= lastType; ++t) {
        for (const BacnetObject *o : byType[std::size_t(t - 1)]) {
            putU32(slot + object_slot::Position, o->position);
            putU16(slot + object_slot::EngUnit, o->engUnit);
            putU8(slot + object_slot::Length, o->length);
            putU8(slot + object_slot::Direction, quint8(o->direction));
            const QStringView name = QStringView(o->name).left(shape.nameLimit);
            // A name that is empty after the cut points at nameBase, the shared empty name, and
            // uses no area bytes.
            if (name.isEmpty()) {
                putU32(slot + object_slot::NameAddress, nameBase);
            } else {
                // Each name needs its characters plus a NUL. Example: with k at 10, a 5-character
                // name takes bytes 10..15 and fails when 16 exceeds Name_Area_Size. A partly built
                // section is dropped on failure.
                if (k + name.size() + 1 > Name_Area_Size) {
                    return Error{CatalogueMessage::filled(
                        Names_Do_Not_Fit, {CatalogueMessage::literal(QString::fromLatin1(project_files::objects)),
                               CatalogueMessage::number(Name_Area_Size),
                               CatalogueMessage::entry(accessEditorEntry(AccessFile::Objects))})};
                }
                putU32(slot + object_slot::NameAddress, nameBase + quint32(k));
                for (QChar c : name)
                    names[k++] = char(c.unicode() & 0xFF);
                names[k++] = '\0';
            }
            putU16(slot + object_slot::RowNumber, o->rowNumber);
            putU8(slot + object_slot::Bit, o->bit);
            slot += Object_Slot_Size;
            // The count grows once per written slot; slot order together with these counts lets
            // the decoder rebuild each slot's type.
            ++section.counts[std::size_t(t - 1)];
        }
    }
    return section;
}
