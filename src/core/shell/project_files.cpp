#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path with links, "." and ".." resolved. A file that does not exist yet
// takes its folder's resolved path; a dangling link is followed by hand (a
// loop of links only so far), since the writer would create its target.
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
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

} // namespace

namespace project_files {

Status refuseAsOutput(const QString &projectDir, const QString &output)
{
    const QString target = resolvedPath(output);
    for (const char *name : {communication, requests, objects}) {
        if (resolvedPath(QDir(projectDir).filePath(QLatin1StringView(name))) == target)
            // "%1 is the project's own %2; choose another output file"
            return Error{CatalogueMessage::filled(
                1518, QStringList{QDir::toNativeSeparators(output), QString::fromLatin1(name)})};
    }
    return std::nullopt;
}

Status refuseMissingFolder(const QString &projectDir)
{
    if (QFileInfo(projectDir).isDir())
        return std::nullopt;
    // "The configuration folder %1 does not exist."
    return Error{CatalogueMessage::filled(1526, QStringList{QDir::toNativeSeparators(projectDir)})};
}

} // namespace project_files
