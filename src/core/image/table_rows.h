#pragma once

#include "core/shell/cell_table.h"
#include "core/shell/comparable_text.h"
#include "core/shell/result.h"

#include <QString>

#include <pugixml.hpp>

#include <optional>

// Reading the rows of the two access files for the device image, with
// messages that lead the user to the cell to correct.

// Where a row sits: the file, its section, the grid that edits it and the
// row as the grid counts it (1 is the first data row).
struct RowPlace {
    const char *file;      // "ModbusTCPM_SetAccess.xml"
    const char *section;   // "Modbus_Read"
    const char *grid;      // "Modbus Read"
    const char *editor;    // "Set Modbus Access"
    GridRow row;
};

// "<file>, <section> row <n>: <problem>; correct row <n> of <grid> in <editor>."
Error rowError(const RowPlace &place, const QString &problem);

// "<file>: the section <section> is missing; ..."
Error missingSectionError(const char *file, const char *section, const char *editor);

// The element children of a section, counted as the rows of its grid.
int elementCount(pugi::xml_node section);

// The shared comparison (shell/comparable_text.h) of an attribute against an upper-case ASCII text,
// without building strings for the common ASCII case.
bool comparableEquals(pugi::xml_attribute attribute, QLatin1StringView upper);
bool isYes(pugi::xml_attribute attribute);

QString attributeText(pugi::xml_attribute attribute);
std::optional<int> attributeInteger(pugi::xml_attribute attribute);

// Reads the required integer attributes of one row; the first failure is
// kept and the row is refused as a whole.
class RowReader {
public:
    RowReader(pugi::xml_node row, const RowPlace &place) : m_row(row), m_place(place) {}

    // Searches on from the last attribute found: rows list their attributes
    // in a fixed order, so reading in that order finds each at once.
    pugi::xml_attribute attribute(const char *name) { return m_row.attribute(name, m_hint); }

    // The attribute as an integer; 0 and a recorded failure when it is
    // missing or not an integer.
    int requiredInteger(const char *name);
    // Only its presence is required.
    pugi::xml_attribute requiredAttribute(const char *name);
    void fail(const QString &problem);

    const Status &failure() const { return m_failure; }

private:
    pugi::xml_node m_row;
    pugi::xml_attribute m_hint;
    RowPlace m_place;
    Status m_failure;
};
