#pragma once

#include "core/access/column_schema.h"

#include <QStringList>
#include <QStringView>

#include <span>

// The Modbus request types with every fact the program uses about them: one
// table for the lists, the validation, the data map, the device image and
// the test read.
struct RequestType {
    const char *name;       // upper case, as types compare
    const char *item;       // as the lists show it and the files store it
    bool bits;              // a point is one bit (coils, inputs) rather than a 16-bit register
    quint8 readFunction;    // the Modbus function that reads it
    quint8 singleWrite;     // writes one point; 0 when the type cannot be written
    quint8 multipleWrite;   // writes several points
    int readPoints;         // NPoint limit of a read request
    int writePoints;        // NPoint limit of a write request
};

std::span<const RequestType> requestTypes();
// The type of a Type text (trimmed, any letter case) among those a grid offers; none for others.
const RequestType *requestTypeNamed(GridId grid, QStringView type);
// The items of a grid's Type list.
const QStringList &requestTypeItems(GridId grid);

// NPoint's limit for a type in a grid; an unknown type (refused anyway) is
// held to the registers' limit.
int pointLimit(GridId grid, const RequestType *type);

// The type a Modbus function code belongs to: as its read function, or with
// `write` as one of its write functions; none for 0 or a code no type uses.
const RequestType *requestTypeOfFunction(quint8 code, bool write);
// Whether a function code moves bits (coils, inputs) rather than registers.
bool isBitFunction(quint8 code);

// The function a write request sends: single for one point, multiple for
// more or when forced (Force F16).
quint8 writeFunction(const RequestType &type, int points, bool forceMultiple);
