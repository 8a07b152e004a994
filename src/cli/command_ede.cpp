/*
 * Writes a project's EDE export to a file or to standard output, in the reduced layout unless
 * --layout full is given. The full layout adds a state-texts file whose name comes from OUTPUT,
 * which is why full refuses "-". Both output files are checked against the project folder before
 * the project is read, and both carry the same timestamp.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/output_file.h"

#include "core/access/ede_export.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

int commandEde(const QStringList &args, const AppState &, CliStreams io)
{
    QStringList words = args;
    EdeLayout layout = EdeLayout::Reduced;
    // --layout may stand anywhere; it and the word after it are removed together, and a missing
    // value is read as empty.
    if (const qsizetype at = words.indexOf(QStringLiteral("--layout")); at >= 0) {
        const std::optional<EdeLayout> named = edeLayoutNamed(words.value(at + 1));
        if (!named) {
            io.err << "tessiva-cli: --layout needs reduced or full\n";
            return ExitUsage;
        }
        layout = *named;
        words.remove(at, 2);
    }
    if (words.size() != 2) {
        io.err << "tessiva-cli: ede needs a PROJECT_DIR and an OUTPUT file (- for standard output)\n";
        return ExitUsage;
    }
    const QString projectDir = QDir::cleanPath(QFileInfo(words[0]).absoluteFilePath());
    const QString &output = words[1];
    const bool full = layout == EdeLayout::Full;
    if (full && output == u"-") {
        io.err << "tessiva-cli: --layout full writes a state-texts file beside OUTPUT; give a file, not -\n";
        return ExitUsage;
    }
    const QString stateTexts = full ? edeStateTextsFileName(output) : QString();
    // In the reduced layout the state-texts name is empty and is skipped, so only OUTPUT is
    // checked.
    for (const QString &file : {output, stateTexts}) {
        if (file.isEmpty())
            continue;
        if (const Result<void> refused = refuseProjectFile(projectDir, file); !refused.ok()) {
            io.err << "tessiva-cli: " << refused.error().englishText() << '\n';
            return ExitRefused;
        }
    }
    // The configuration is named after its folder, as in the window.
    const Result<EdeProject> project = readEdeProject(projectDir, QFileInfo(projectDir).fileName());
    if (!project) {
        io.err << "tessiva-cli: " << project.error().englishText() << '\n';
        return ExitRefused;
    }
    // The time is taken once, so both files carry the same timestamp.
    const QDateTime now = QDateTime::currentDateTime();
    // The state texts first: the EDE file never names texts that are not there.
    if (full) {
        if (const int written = writeOutput(stateTexts, edeStateTextsBytes(*project, now), io); written != ExitOk)
            return written;
    }
    return writeOutput(output, edeFileBytes(*project, now, product::webLabel(), layout), io);
}
