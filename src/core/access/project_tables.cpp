/*
 * Loads a project's request and object table files together and reports whether both loaded whole,
 * checking the request file first so that its failure is the one reported.
 */
#include "core/access/project_tables.h"

Result<void> ProjectTables::incompleteness() const
{
    if (Result<void> incomplete = requests.incompleteness(); !incomplete.ok())
        return incomplete;
    return objects.incompleteness();
}

ProjectTables loadProjectTables(const QString &requestsFile, const QString &objectsFile, bool longObjectNames,
                                BlankRows blankRows)
{
    return {loadRequestTables(requestsFile, blankRows), loadObjectTables(objectsFile, longObjectNames, blankRows)};
}
