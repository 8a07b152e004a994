/*
 * Deletes the temporary files an interrupted save leaves beside its targets, matching names
 * against one anchored pattern built from the escaped target names; the project variant passes the
 * three project_files names.
 */
#include "core/shell/save_leftovers.h"

#include "core/shell/project_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

int removeSaveLeftovers(const QString &dir, const QStringList &targetNames)
{
    QStringList alternatives;
    for (const QString &name : targetNames)
        alternatives << QRegularExpression::escape(name);
    // With a target "a.xml", the name "a.xml.Ab12c9" matches, while "a.xml.bak" and
    // "a.xml.Ab12c9x" do not.
    const QRegularExpression temporary(QStringLiteral("^(?:%1)\\.[A-Za-z0-9]{6}$").arg(alternatives.join(u'|')));

    const QDir folder(dir);
    int kept = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Only failed removals are counted, so 0 means no leftover remains.
        if (temporary.match(name).hasMatch() && !QFile::remove(folder.filePath(name)))
            ++kept;
    }
    return kept;
}

int removeProjectSaveLeftovers(const QString &projectDir)
{
    return removeSaveLeftovers(projectDir, {QString::fromLatin1(project_files::communication),
                                            QString::fromLatin1(project_files::requests),
                                            QString::fromLatin1(project_files::objects)});
}
