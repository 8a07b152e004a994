#pragma once

#include "core/access/column_schema.h"

#include <QList>
#include <QString>
#include <QStringList>

// The column titles a spreadsheet file of a grid may carry: the built-in
// English ones and those of every language file of the folder, so that a file
// exported in one language imports in any other.
QList<QStringList> titlesInEveryLanguage(const QString &dirLanguage, const GridSchema &schema);

// The names a grid's sheet of a workbook may carry: the grid's title in the
// built-in English and in every language file of the folder.
QStringList gridNamesInEveryLanguage(const QString &dirLanguage, const GridSchema &schema);
