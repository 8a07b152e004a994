#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/image/compare.h"

#include <QDir>
#include <QFileInfo>

// Compares two bank files, two bin folders or two project folders and prints one English line per
// difference. comparedKind classifies each path, and both paths must be of the same kind before
// differencesBetween runs. The exit status is ExitOk only when nothing differs, so the command can
// serve as an equality test.
int commandDiff(const QStringList &args, const AppState &, CliStreams io)
{
    if (args.size() != 2) {
        io.err << "tessiva-cli: diff needs two bank files, two bin folders or two project folders\n";
        return ExitUsage;
    }
    const QString before = QFileInfo(args[0]).absoluteFilePath();
    const QString after = QFileInfo(args[1]).absoluteFilePath();
    const std::optional<ComparedKind> kind = comparedKind(before);
    // A path that comparedKind cannot place stops the command just as a mismatch does.
    if (!kind || kind != comparedKind(after)) {
        io.err << "tessiva-cli: diff compares two bank files, two bin folders or two project folders; "
               << QDir::toNativeSeparators(args[0]) << " and " << QDir::toNativeSeparators(args[1]) << " are not of one kind\n";
        return ExitUsage;
    }
    const Result<Differences> differences = differencesBetween(*kind, before, after);
    if (!differences) {
        io.err << "tessiva-cli: " << differences.error().englishText() << '\n';
        return ExitRefused;
    }
    for (const Difference &d : *differences)
        io.out << d.text().englishText() << '\n';
    return differences->empty() ? ExitOk : ExitRefused;
}
