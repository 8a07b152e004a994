#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/access/ede_export.h"

#include <QDir>
#include <QFileInfo>

int commandEde(const QStringList &args, const AppState &, CliStreams io)
{
    if (args.size() != 2) {
        io.err << "tessiva-cli: ede needs a PROJECT_DIR and an OUTPUT file\n";
        return ExitUsage;
    }
    const QString projectDir = QDir::cleanPath(QFileInfo(args[0]).absoluteFilePath());
    const QString output = QFileInfo(args[1]).absoluteFilePath();
    // The configuration is named after its folder, as in the window.
    const QString configurationName = QFileInfo(projectDir).fileName();
    if (const Status failed = Write_EDE_File(projectDir, configurationName, output)) {
        io.err << "tessiva-cli: " << failed->message << '\n';
        return ExitRefused;
    }
    io.out << QDir::toNativeSeparators(output) << '\n';
    return ExitOk;
}
