#pragma once

#include "core/access/access_tables.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

// The cross-reference of the two data areas: which Modbus requests and which
// BACnet objects cover each byte and bit. The byte Position is the only link
// between a request and an object, and a wrong one is invisible until the
// gateway runs, so the map lists what looks wrong.

enum class DataArea { Input, Output };

// Up to two rows that cover one bit, and how many do.
struct BitCover {
    int count = 0;
    std::array<int, 2> rows{-1, -1};  // 0-based grid rows
};

// One area, bit by bit (bit index = byte * 8 + bit): the requests and the
// objects over each bit. In the input area the requests are Modbus Read rows
// and the objects BACnet in Read rows; in the output area Modbus Write rows
// and BACnet in Write rows.
struct AreaMap {
    DataArea area;
    std::vector<BitCover> requests;
    std::vector<BitCover> objects;
};

struct DataMapFinding {
    enum Kind {
        ObjectNotFed,       // a BACnet in Read object over bytes no read request fills
        RequestNotFilled,   // a Modbus Write request over bytes no BACnet in Write object fills
        RequestsOverlap,    // two read requests fill the same input bits
        ObjectsOverlap,     // two write objects fill the same output bits
        ObjectStraddles,    // an object over the bytes of two requests
        FloatLength,        // a float-converted request under an object whose Length is not 4
    } kind;
    QList<TableRow> rows;
    int firstBit;  // where it shows first
    CatalogueMessage message;  // "BACnet in Read row 12: ..."
};

struct DataMap {
    std::array<AreaMap, 2> areas;  // input, output
    QList<DataMapFinding> findings;
};

// Rows that are not valid enough to place (no key, a Position or size that is
// no number) are left out of the map; the table validation reports them.
DataMap computeDataMap(const AccessTables &requests, const AccessTables &objects);

// The byte-by-byte cross-reference as CSV lines (header first): area, byte,
// bit, the requests and the objects over it, for the bits covered at all.
QByteArray dataMapCsv(const DataMap &map, const AccessTables &requests, const AccessTables &objects);

// The rows of one table over a bit, for tooltips and the CSV.
QList<TableRow> rowsOverBit(const AccessTables &tables, int gridIndex, int bit);
