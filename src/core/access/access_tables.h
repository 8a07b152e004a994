#pragma once

#include "core/access/column_schema.h"
#include "core/shell/cell_table.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <array>

// The two access files as the editors hold them: each file is a read grid
// and a write grid of cell texts, exactly as typed or read (nothing is
// converted), sized as the dialogs size them.

enum class AccessFile { Requests, Objects };

inline constexpr int Request_Grid_Rows = 2000;
inline constexpr int Object_Grid_Rows = 2000;
inline constexpr int Long_Name_Object_Grid_Rows = 1000;
// Requests the device has slots for, both tables together.
inline constexpr int Max_Requests = 1024;

// A row of a grid as the editors count it.
struct TableRow {
    GridId grid;
    GridRow row;

    bool operator==(const TableRow &) const = default;
};

struct AccessTables {
    AccessFile file = AccessFile::Requests;
    std::array<CellTable, 2> grids;  // the read grid, then the write grid
    bool longObjectNames = false;    // object tables: 1000 rows and 32-character names

    CellTable &read() { return grids[0]; }
    CellTable &write() { return grids[1]; }
    const CellTable &read() const { return grids[0]; }
    const CellTable &write() const { return grids[1]; }
    GridId gridId(int index) const;
    const GridSchema &schema(int index) const { return gridSchema(gridId(index)); }

    bool operator==(const AccessTables &) const = default;
};

AccessTables blankRequestTables();
AccessTables blankObjectTables(bool longObjectNames);

// How many objects both object grids may hold together: 1000 with long
// object names, else 2000.
int objectLimit(bool longObjectNames);

// The object slots of the device image: fewer with long object names, whose
// name area takes the room of the others.
constexpr int deviceObjectSlots(bool longObjectNames)
{
    return longObjectNames ? 1023 : 2047;
}
// Refusal of a project whose objects outnumber those slots.
Error objectsDoNotFit(int objectCount, bool longObjectNames);

// Where a table ends: after its last row whose key cell (IP address, Data
// Type) is not empty after trimming. Rows below hold nothing to keep.
int tableEnd(const CellTable &table, const GridSchema &schema);
bool keyIsEmpty(const CellTable &table, const GridSchema &schema, int rowIndex);

// A file read into its grids. A missing file gives empty grids. A file that
// stopped loading (not well-formed, a missing section, a row without a
// required attribute) keeps the rows read before that point and says where
// it stopped, naming file, section, row and attribute.
struct TableLoad {
    AccessTables tables;
    int gridRows = 0;  // the size of each grid, whether or not its blank rows are held
    bool fileFound = false;
    Result<void> problem;
    std::array<int, 2> rowsInFile{};   // row elements of each section read before any stop
    std::array<int, 2> rowsLeftOut{};  // of those, the rows beyond the grid's end

    bool complete() const { return problem.ok(); }
    int totalRowsLeftOut() const { return rowsLeftOut[0] + rowsLeftOut[1]; }
    // The stop, or else the rows left out, as one error; none when the grids
    // hold the whole file.
    Result<void> incompleteness() const;
};

// What stands below the file's rows: the editors' blank rows up to the
// grid's size, or nothing, for readers that only walk the tables to their
// end and never edit them (the builder). Either way a grid holds no more
// rows than its size, and the stop, the rows left out and the messages
// are the same.
enum class BlankRows { Fill, Omit };

TableLoad loadRequestTables(const QString &path, BlankRows blankRows = BlankRows::Fill);
TableLoad loadObjectTables(const QString &path, bool longObjectNames, BlankRows blankRows = BlankRows::Fill);
// The same from bytes already read, into grids shaped like `blank` (whose
// rows stand below the file's).
TableLoad readAccessTables(const QByteArray &bytes, const AccessTables &blank, BlankRows blankRows = BlankRows::Fill);

// The file as the editors write it: root BACnet_to_Modbus, the version
// comment after it, both sections with one row element per table row up to
// the table's end, every attribute in the schema's order with the cell text.
QByteArray serializeAccessTables(const AccessTables &tables);
// Replaces the file whole and atomically; the old file stays when it fails.
Result<void> saveAccessTables(const AccessTables &tables, const QString &path);

// The file name of the tables' file, and the catalogue entry of the step
// that edits it.
const char *accessFileName(AccessFile file);
int accessEditorEntry(AccessFile file);

// What is wrong with one cell, for rowError; the cell's attribute first.
namespace cell_problem {
constexpr int Missing = 1521;         // "%1 is missing"
constexpr int Not_An_Integer = 1522;  // "%1 is not an integer ("%2")"
constexpr int Out_Of_Range = 1560;    // "%1 must be between 0 and %2 ("%3")"
} // namespace cell_problem

// "<file>, <section> row <n>: <problem>; correct row <n> of <grid> in <editor>."
Error rowError(AccessFile file, const GridSchema &schema, GridRow row, const CatalogueMessage &problem);
