#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/image/bank_images.h"

#include <QDir>
#include <QFileInfo>

int commandBuild(const QStringList &args, const AppState &, CliStreams io)
{
    if (args.size() != 1) {
        io.err << "tessiva-cli: build needs exactly one PROJECT_DIR\n";
        return ExitUsage;
    }
    const QString projectDir = QFileInfo(args.front()).absoluteFilePath();
    if (const Status failed = buildProject(projectDir)) {
        io.err << "tessiva-cli: " << failed->englishText() << '\n';
        return ExitRefused;
    }
    const QDir bin(binFolder(projectDir));
    for (const QString &name : bankFileNames())
        io.out << QDir::toNativeSeparators(bin.filePath(name)) << '\n';
    return ExitOk;
}
