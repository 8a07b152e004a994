/*
 * Rebuilds a new project folder from a folder of bank files through recoverConfiguration and
 * reports the outcome. Notes on what could not be recovered come first, then the paths of the
 * files written.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/image/bank_recovery.h"
#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

int commandRecover(const QStringList &args, const AppState &, CliStreams io)
{
    if (args.size() != 2) {
        io.err << "tessiva-cli: recover needs a BIN_DIR and a NEW_PROJECT_DIR\n";
        return ExitUsage;
    }
    // Only the project path is cleaned, because it is used to build the printed file paths.
    const QString binDir = QFileInfo(args[0]).absoluteFilePath();
    const QString projectDir = QDir::cleanPath(QFileInfo(args[1]).absoluteFilePath());
    // Checked before recovery so that a wrong first argument is refused without writing anything.
    if (!QFileInfo(binDir).isDir()) {
        io.err << "tessiva-cli: " << QDir::toNativeSeparators(args[0]) << " is not a folder\n";
        return ExitRefused;
    }
    const Result<RecoveredProject> recovered = recoverConfiguration(binDir, projectDir);
    if (!recovered) {
        io.err << "tessiva-cli: " << recovered.error().englishText() << '\n';
        return ExitRefused;
    }
    // What the image did not hold, then the files written.
    for (const CatalogueMessage &note : recovered->notes)
        io.out << "note: " << note.englishText() << '\n';
    const QDir dir(projectDir);
    // The objects and requests files are always listed. The communication file heads the list only
    // when the image yielded its record.
    QStringList written{QString::fromLatin1(project_files::objects), QString::fromLatin1(project_files::requests)};
    if (recovered->parGen)
        written.prepend(QString::fromLatin1(project_files::communication));
    for (const QString &name : written)
        io.out << QDir::toNativeSeparators(dir.filePath(name)) << '\n';
    return ExitOk;
}
