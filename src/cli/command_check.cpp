#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/communication/par_gen_file.h"
#include "core/communication/par_gen_validation.h"
#include "core/shell/settings.h"
#include "core/shell/text_catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One editor's validation of a project: its failures as the editor words
// them, in check order. A file that cannot be read is a failure too.
using ProjectCheck = QStringList (*)(const AppState &project, const TextCatalogue &catalogue);

QStringList checkCommunication(const AppState &project, const TextCatalogue &catalogue)
{
    const Result<ParGen> parGen = readParGen(project.fileParGen);
    if (!parGen)
        return {parGen.error().message};
    QStringList lines;
    for (const CatalogueMessage &failure : parGenFailures(*parGen))
        lines.append(failure.text(catalogue));
    return lines;
}

// The editors' validations, in the order of the main window's steps.
constexpr ProjectCheck Checks[] = {checkCommunication};

} // namespace

int commandCheck(const QStringList &args, const AppState &state, CliStreams io)
{
    if (args.size() != 1) {
        io.err << "tessiva-cli: check takes one PROJECT_DIR\n";
        return ExitUsage;
    }
    if (!QFileInfo(args.front()).isDir()) {
        io.err << "tessiva-cli: " << QDir::toNativeSeparators(args.front()) << " is not a project folder\n";
        return ExitRefused;
    }
    AppState project = state;
    project.pathProject = QDir::cleanPath(args.front());
    Set_Files(project);

    // The messages in the user's language, as the dialogs would show them.
    QString language = readSettings(state.settingsFile()).currentLanguage;
    TextCatalogue catalogue;
    Load_Language(catalogue, state.dirLanguage, language);

    QStringList failures;
    for (ProjectCheck check : Checks)
        failures += check(project, catalogue);
    if (failures.isEmpty()) {
        io.out << "OK\n";
        return ExitOk;
    }
    for (const QString &line : failures)
        io.err << line << '\n';
    return ExitRefused;
}
