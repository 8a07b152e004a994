#pragma once

#include "core/access/access_tables.h"
#include "core/shell/catalogue_message.h"

#include <QList>

#include <optional>

// The OK check of the two table dialogs. Every failure names its grid, its
// row as the grid counts it and its column, so a dialog can put the cursor
// on the cell and mark every bad cell, and tessiva-cli can list them all.

struct CellFailure {
    GridId grid;
    GridRow row;
    int column;  // data column (0 is the first after the row numbers)
    CatalogueMessage message;

    bool operator==(const CellFailure &) const = default;
};

enum class FailureScope { FirstOnly, All };

// Request tables: the read grid, then the write grid, row by row; then the
// number of requests against the device's 1024 slots. With FirstOnly the
// walk stops at the first failure: the one message the dialog shows.
// Factors are parsed with the given decimal mark (either mark is accepted).
QList<CellFailure> requestTableFailures(const AccessTables &tables, FailureScope scope, QChar decimalMark);

// Object tables: the read grid, then the write grid; then the number of
// objects against the limit (1000 with long object names, else 2000).
QList<CellFailure> objectTableFailures(const AccessTables &tables, FailureScope scope);

// A slave's address as the request table takes it: four octets cut at the
// first three points, each an integer 0..255, no blanks.
bool isValidSlaveAddress(const QString &ipAddress);
// The same question under its established name, which answers true for an
// address that is NOT valid.
inline bool Check_IP_Address(const QString &ipAddress)
{
    return !isValidSlaveAddress(ipAddress);
}

// The fixed Length of a write-grid object type; -1 where it varies
// ("Octet String") and 0 for a type with no rule.
int CheckLengthData(const QString &bacnetObjectType);

// The Length a write-grid object takes when its Data Type is chosen: the
// fixed length, 1 for an "Octet String"; none for a type that leaves it.
std::optional<int> lengthOnChoice(const QString &bacnetObjectType);

// Object names that the device would not show as typed, as warnings that never
// block saving: names repeated after the cut to the device's length, names
// longer than the device keeps, characters beyond Latin-1.
struct NameWarning {
    enum Kind { Repeated, TooLong, BeyondLatin1 } kind;
    GridId grid;           // the (first) row it is about
    GridRow row;
    CatalogueMessage message;  // in words, naming the name and what the device keeps
    QList<TableRow> rows;  // every row it is about: all that bear a repeated name

    bool operator==(const NameWarning &) const = default;
};
QList<NameWarning> objectNameWarnings(const AccessTables &tables);
