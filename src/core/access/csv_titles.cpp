/*
 * Gathers a grid's column titles, or its name, in the catalogue as constructed and in each
 * language file of the directory. A spreadsheet is then recognised whatever language its titles
 * are in.
 */
#include "core/access/csv_titles.h"

#include "core/access/csv_table.h"
#include "core/shell/language_list.h"
#include "core/shell/text_catalogue.h"

#include <QDir>

QList<QStringList> titlesInEveryLanguage(const QString &dirLanguage, const GridSchema &schema)
{
    TextCatalogue catalogue;
    QList<QStringList> sets{gridTitles(schema, catalogue)};
    for (const QString &file : languages::Create_Lang_List(dirLanguage)) {
        // Resetting to default texts before each file keeps a file lacking entries from inheriting
        // the previous language. A file that fails to apply adds no set.
        catalogue.Load_Default_Texts();
        if (catalogue.Apply_Language_File(QDir(dirLanguage).filePath(file)))
            sets.append(gridTitles(schema, catalogue));
    }
    return sets;
}

QStringList gridNamesInEveryLanguage(const QString &dirLanguage, const GridSchema &schema)
{
    TextCatalogue catalogue;
    QStringList names{catalogue[schema.titleEntry].trimmed()};
    for (const QString &file : languages::Create_Lang_List(dirLanguage)) {
        catalogue.Load_Default_Texts();
        if (catalogue.Apply_Language_File(QDir(dirLanguage).filePath(file)))
            names.append(catalogue[schema.titleEntry].trimmed());
    }
    return names;
}
