#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int Own_File_As_Output = 1518;  // "%1 is the project's own %2; choose another output file"
constexpr int No_Configuration_Folder = 1526;  // "The configuration folder %1 does not exist."

// The path with links, "." and ".." resolved. A file that does not exist yet
// takes the resolved path of its nearest folder that does, then the rest of
// its name; a dangling link is followed by hand (a loop of links only so
// far), since the writer would create its target.
QString resolvedPath(QString path)
{
    for (int hops = 0; hops < 8; ++hops) {
        const QFileInfo info(path);
        if (QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
            return canonical;
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    // Not there yet: the nearest folder that exists, resolved, then the rest.
    QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (qsizetype cut = absolute.lastIndexOf(u'/'); cut > 0; cut = absolute.lastIndexOf(u'/', cut - 1)) {
        if (const QString folder = QFileInfo(absolute.left(cut)).canonicalFilePath(); !folder.isEmpty())
            return folder + absolute.mid(cut);
    }
    return absolute;
}

Error ownFile(const QString &output, const QString &name)
{
    // "%1 is the project's own %2; choose another output file"
    return Error{
        CatalogueMessage::filled(Own_File_As_Output, QStringList{QDir::toNativeSeparators(output), QDir::toNativeSeparators(name)})};
}

} // namespace

namespace project_files {

Result<void> refuseAsOutput(const QString &projectDir, const QString &output)
{
    const QString target = resolvedPath(output);
    for (const char *name : {communication, requests, objects}) {
        if (resolvedPath(QDir(projectDir).filePath(QLatin1StringView(name))) == target)
            return ownFile(output, QString::fromLatin1(name));
    }
    // Everything in bin belongs to the bank set: the five files and their
    // record, which the updater sends together, and the temporaries of a
    // build. An output there would break the set or be removed by the next
    // build.
    const QString bin = resolvedPath(QDir(projectDir).filePath(QLatin1StringView(binFolder)));
    if (target.startsWith(bin + u'/'))
        return ownFile(output, QLatin1StringView(binFolder) + u'/' + QDir(bin).relativeFilePath(target));
    return {};
}

Result<void> refuseMissingFolder(const QString &projectDir)
{
    if (QFileInfo(projectDir).isDir())
        return {};
    return Error{CatalogueMessage::filled(No_Configuration_Folder, QStringList{QDir::toNativeSeparators(projectDir)})};
}

} // namespace project_files
