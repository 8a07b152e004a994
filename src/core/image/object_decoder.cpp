/*
 * Reads back the object table section layout that Fill_Objects writes. decodeObjectSection first
 * settles the shape from where the first slot's name address points, which fixes the slot count
 * and the name area's offset. It then decides how many slots are filled, either from the per-type
 * counts or by scanning to the first all-zero slot. It walks those slots in order, handing out
 * types by using up the counts, and resolves each name against the name area only when the slot's
 * absolute address falls inside it.
 */
#include "core/image/object_decoder.h"

#include "core/access/object_types.h"
#include "core/image/image_layout.h"
#include "core/image/little_endian.h"

#include <numeric>

using namespace image;

namespace {

// A slot is empty only when every one of its bytes is zero, so a slot with any non-zero field
// counts as filled.
bool slotIsEmpty(const char *slot)
{
    return std::all_of(slot, slot + Object_Slot_Size, [](char c) { return c == 0; });
}

// The first slot's name is the empty name or the first name: byte 0 or 1 of
// its name area.
std::optional<bool> shapeOf(QByteArrayView section, quint32 tableAddress)
{
    // The first slot decides the shape for the whole section; when it is empty there is no name
    // address to look at, so the shape stays unknown.
    const char *first = section.data();
    if (slotIsEmpty(first))
        return std::nullopt;
    // The subtraction is unsigned, so an address below tableAddress wraps to a large value and
    // matches neither case. Example: with tableAddress 0x1000 and long-name offset L, address
    // 0x1000+L (the empty name) or 0x1000+L+1 (the first stored name) gives true.
    const quint32 offset = getU32(first + object_slot::NameAddress) - tableAddress;
    // Only the long shape's offsets are tested, so any other address, the short area's start
    // included, reads as short names.
    const quint32 longNames = quint32(objectSectionShape(true).nameAreaOffset);
    return offset == longNames || offset == longNames + 1;
}

QString nameAt(QByteArrayView area, qsizetype from)
{
    // The scan stops at the NUL or at the end of the area, so a name left unterminated yields the
    // bytes up to the area's end; each byte becomes one Latin-1 character.
    qsizetype end = from;
    while (end < area.size() && area[end] != '\0')
        ++end;
    return QString::fromLatin1(area.data() + from, end - from);
}

} // namespace

quint32 DecodedObjectSection::nameBase() const
{
    // An unknown shape falls back to short names, the same fallback decodeObjectSection uses to
    // pick the slot count.
    return tableAddress + quint32(objectSectionShape(longObjectNames.value_or(false)).nameAreaOffset);
}

quint32 DecodedObjectSection::nameEnd() const
{
    return nameBase() + quint32(Name_Area_Size);
}

DecodedObjectSection decodeObjectSection(QByteArrayView section, quint32 tableAddress,
                                         const std::optional<ObjectCounts> &counts)
{
    Q_ASSERT(section.size() == Object_Section_Size);
    DecodedObjectSection decoded;
    decoded.tableAddress = tableAddress;
    decoded.longObjectNames = shapeOf(section, tableAddress);
    const ObjectSectionShape shape = objectSectionShape(decoded.longObjectNames.value_or(false));
    const QByteArrayView area = section.sliced(shape.nameAreaOffset, Name_Area_Size);

    int filled = 0;
    if (counts) {
        // The sum is taken in 64 bits so that twenty large counts cannot wrap, and it is capped at
        // the shape's slot count.
        filled = int(std::min<quint64>(std::accumulate(counts->begin(), counts->end(), quint64(0)), quint64(shape.slotCount)));
    } else {
        // A zeroed slot in the middle hides every slot after it.
        while (filled < shape.slotCount && !slotIsEmpty(section.data() + qsizetype(filled) * Object_Slot_Size))
            ++filled;
    }

    // leftOfType starts as the count of type 1, and each slot takes one from it; at zero the loop
    // steps to the next type with a non-zero count. Example: counts {2, 0, 1, ...} give slots 0
    // and 1 type 1, then skip type 2 and give slot 2 type 3. Without counts the type stays 0.
    int type = 1;
    quint32 leftOfType = counts ? (*counts)[0] : 0;
    for (int s = 0; s < filled; ++s) {
        const char *slot = section.data() + qsizetype(s) * Object_Slot_Size;
        DecodedObject d;
        d.slot = s;
        if (counts) {
            while (leftOfType == 0 && type < Object_Type_Count)
                leftOfType = (*counts)[std::size_t(type++)];
            d.object.type = type;
            --leftOfType;
        }
        BacnetObject &o = d.object;
        o.position = getU32(slot + object_slot::Position);
        o.engUnit = getU16(slot + object_slot::EngUnit);
        o.length = getU8(slot + object_slot::Length);
        o.direction = ObjectDirection(getU8(slot + object_slot::Direction));
        o.rowNumber = getU16(slot + object_slot::RowNumber);
        o.bit = getU8(slot + object_slot::Bit);
        d.nameAddress = getU32(slot + object_slot::NameAddress);
        // An address outside [nameBase, nameEnd) leaves the name empty and sets nameInArea false,
        // which keeps it apart from the shared empty name at nameBase.
        d.nameInArea = d.nameAddress >= decoded.nameBase() && d.nameAddress < decoded.nameEnd();
        if (d.nameInArea)
            o.name = nameAt(area, qsizetype(d.nameAddress - decoded.nameBase()));
        decoded.objects.push_back(std::move(d));
    }
    return decoded;
}
