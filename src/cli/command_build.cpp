/*
 * Builds the bank files of one project, or of several projects in turn. With one project it prints
 * the path of each bank file in that project's bin folder. With several it prints one OK or error
 * line per project, then a count of the failures. A refused build exits ExitRefused; no project at
 * all exits ExitUsage.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/image/bank_images.h"

#include <QDir>
#include <QFileInfo>

int commandBuild(const QStringList &args, const AppState &, CliStreams io)
{
    if (args.isEmpty()) {
        io.err << "tessiva-cli: build needs a PROJECT_DIR\n";
        return ExitUsage;
    }
    if (args.size() == 1) {
        // The same absolute path goes to both buildProject and binFolder, so the printed files
        // name the folder the build wrote, whatever the working directory.
        const QString projectDir = QFileInfo(args.front()).absoluteFilePath();
        if (const Result<void> failed = buildProject(projectDir); !failed.ok()) {
            io.err << "tessiva-cli: " << failed.error().englishText() << '\n';
            return ExitRefused;
        }
        const QDir bin(binFolder(projectDir));
        for (const QString &name : bankFileNames())
            io.out << QDir::toNativeSeparators(bin.filePath(name)) << '\n';
        return ExitOk;
    }

    // A fleet: each project's set is durable before the next one starts, so
    // an interrupted run leaves whole sets behind it; one line per project.
    int failed = 0;
    for (const QString &arg : args) {
        const QString shown = QDir::toNativeSeparators(arg);
        if (const Result<void> refused = buildProject(QFileInfo(arg).absoluteFilePath()); !refused.ok()) {
            io.err << shown << ": " << refused.error().englishText() << '\n';
            ++failed;
        } else {
            io.out << shown << ": OK\n";
        }
        io.out.flush();
        io.err.flush();
    }
    if (failed > 0)
        io.err << "tessiva-cli: " << failed << " of " << args.size() << " projects not built\n";
    return failed > 0 ? ExitRefused : ExitOk;
}
