#pragma once

#include "core/image/object_section.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

// An object table section read back: the filled slots and the names they
// address. The slots hold no type: they are grouped by type in type order,
// and the parameter image of the same family counts them per type.

struct DecodedObject {
    int slot = 0;
    BacnetObject object;     // type 0 when no counts tell it; name empty when its address lies outside
    quint32 nameAddress = 0;
    bool nameInArea = true;  // the address lies in the name area
};

struct DecodedObjectSection {
    quint32 tableAddress = 0;             // the device address the section was built for
    std::optional<bool> longObjectNames;  // none when no slot is filled, so nothing tells
    std::vector<DecodedObject> objects;

    // The device addresses of the name area, as the slots count them.
    quint32 nameBase() const;
    quint32 nameEnd() const;  // one past the last byte
};

// `section` holds Object_Section_Size bytes, built for tableAddress. With
// counts, the filled slots are as many as they add up to and take their
// types from them; without, they are the slots before the first empty one,
// of type 0. The shape (long object names or not) is read from where the
// first slot's name lies: right at the start of one of the two name areas.
DecodedObjectSection decodeObjectSection(QByteArrayView section, quint32 tableAddress,
                                         const std::optional<ObjectCounts> &counts);
