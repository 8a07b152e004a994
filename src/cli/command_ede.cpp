#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/output_file.h"

#include "core/access/ede_export.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

int commandEde(const QStringList &args, const AppState &, CliStreams io)
{
    if (args.size() != 2) {
        io.err << "tessiva-cli: ede needs a PROJECT_DIR and an OUTPUT file (- for standard output)\n";
        return ExitUsage;
    }
    const QString projectDir = QDir::cleanPath(QFileInfo(args[0]).absoluteFilePath());
    const QString &output = args[1];
    if (const Status refused = refuseProjectFile(projectDir, output)) {
        io.err << "tessiva-cli: " << refused->englishText() << '\n';
        return ExitRefused;
    }
    // The configuration is named after its folder, as in the window.
    const Result<EdeProject> project = readEdeProject(projectDir, QFileInfo(projectDir).fileName());
    if (!project) {
        io.err << "tessiva-cli: " << project.error().englishText() << '\n';
        return ExitRefused;
    }
    return writeOutput(output, edeFileBytes(*project, QDateTime::currentDateTime()), io);
}
