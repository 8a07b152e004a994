#pragma once

#include "core/image/parameter_images.h"
#include "core/access/row_numbers.h"

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The BACnet objects of ModbusTCPM_BACnet_SetAccess.xml as the device gets
// them: 16-byte slots grouped by type, and their names in a name area that
// the slots address by absolute device address.

enum class ObjectDirection : quint8 { Read = 0, Write = 1 };

// One object row with a known type, converted.
struct BacnetObject {
    int type = 0;                // 1..20, see bacnet_object_types.h
    ObjectDirection direction = ObjectDirection::Read;
    quint16 rowNumber = 0;       // r + 1 in BACnet_in_Read, R + r + 1 in BACnet_in_Write
    quint32 position = 0;
    quint16 engUnit = 0;
    quint8 length = 0;
    quint8 bit = 0;
    QString name;                // the Mnemonic, not yet cut

    bool operator==(const BacnetObject &) const = default;
};

// Takes the object rows of both grids in order: the read grid, then the
// write grid, each up to its end. Rows whose Data_Type is no known type are
// left out (they still count in R). Refuses an Eng_Unit, Position or Length
// that is not an integer, naming the row; a binary object's Length that is
// not an integer is 1, a Bit that is not one is 0.
Result<std::vector<BacnetObject>> readBacnetObjects(const AccessTables &tables);

// Which table: the base family's holds all 20 types, the K64 and ESP32
// families' holds types 1 to 19.
enum class ObjectTableKind { Base, Family };

// One object table section (always Object_Section_Size bytes) and the
// objects per type it holds.
struct ObjectSection {
    QByteArray bytes;
    ObjectCounts counts{};
};

// Builds the section for the object table address it will be loaded at.
// Refuses more objects than the slots written, or more name bytes than the
// name area, instead of writing beyond them.
Result<ObjectSection> Fill_Objects(const std::vector<BacnetObject> &objects, quint32 objectTableAddress,
                                   bool longObjectNames, ObjectTableKind kind);
