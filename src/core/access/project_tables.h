#pragma once

#include "core/access/access_tables.h"

#include <QString>

// Both table files of a project, for the views of the whole project (check,
// data map, build, templates).
struct ProjectTables {
    TableLoad requests;
    TableLoad objects;

    bool complete() const { return requests.complete() && objects.complete(); }
    // The first file (requests, then objects) that did not load whole.
    Result<void> incompleteness() const;
};

ProjectTables loadProjectTables(const QString &requestsFile, const QString &objectsFile, bool longObjectNames,
                                BlankRows blankRows = BlankRows::Fill);
