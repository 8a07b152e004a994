/*
 * Writes an update job that points the updater at a project's bank files for the device at a given
 * IPv4 address. parseJobArguments turns the words into JobArguments. commandJob then checks the
 * folder, the output path, the address and the bank files, in that order, before serializing the
 * job. Without -o the job goes to the path updateJobPath gives for the program folder. Without
 * --bacnet-type the type is read from the project's ParGen file.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/output_file.h"

#include "core/communication/par_gen_record.h"
#include "core/image/update_job.h"
#include "core/shell/integer_parse.h"
#include "core/shell/settings.h"
#include "core/shell/text_catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int Check_The_Ip_Address = 71;  // "Error!!! Check the Ip Address"

struct JobArguments {
    QString projectDir;
    QString ip;
    std::optional<int> bacnetType;
    // All four choices start off; each flag turns one on, and giving none leaves all of them off.
    UpdateChoices choices{false, false, false, false};
    QString output;
};

// The words after "job"; an error text when they are not a valid call.
Result<JobArguments> parseJobArguments(QStringList args)
{
    JobArguments job;
    // This is kept apart from ip, so an --ip given an empty value still counts as given and is
    // left for Valid_IP to judge.
    bool ipGiven = false;
    // Takes the word after an option; when no word is left, the option is refused.
    const auto valueOf = [&args](const QString &option) -> Result<QString> {
        if (args.isEmpty())
            return Error{CatalogueMessage::literal(QStringLiteral("%1 needs a value").arg(option))};
        return args.takeFirst();
    };
    while (!args.isEmpty()) {
        const QString word = args.takeFirst();
        // An option with a value takes the next word whatever it is, so "-o --conf" writes to a
        // file named --conf.
        if (word == u"--ip" || word == u"--bacnet-type" || word == u"-o") {
            const Result<QString> value = valueOf(word);
            if (!value)
                return value.error();
            if (word == u"--ip") {
                job.ip = *value;
                ipGiven = true;
            } else if (word == u"-o") {
                job.output = *value;
            } else {
                // parseInteger decides what counts as an integer; on failure the message quotes
                // the word given.
                job.bacnetType = parseInteger(*value);
                if (!job.bacnetType)
                    return Error{CatalogueMessage::literal(QStringLiteral("--bacnet-type needs an integer, not \"%1\"").arg(*value))};
            }
        } else if (word == u"--firmware") {
            job.choices.firmware = true;
        } else if (word == u"--read-firmware") {
            job.choices.readFirmware = true;
        } else if (word == u"--conf") {
            job.choices.conf = true;
        } else if (word == u"--read-conf") {
            job.choices.readConf = true;
        } else if (word.startsWith(u'-')) {
            return Error{CatalogueMessage::literal(QStringLiteral("unknown option %1 for job").arg(word))};
        } else if (job.projectDir.isEmpty()) {
            job.projectDir = word;
        } else {
            return Error{CatalogueMessage::literal(QStringLiteral("job takes one PROJECT_DIR"))};
        }
    }
    if (job.projectDir.isEmpty())
        return Error{CatalogueMessage::literal(QStringLiteral("job needs a PROJECT_DIR"))};
    if (!ipGiven)
        return Error{CatalogueMessage::literal(QStringLiteral("job needs --ip A.B.C.D"))};
    return job;
}

} // namespace

int commandJob(const QStringList &args, const AppState &state, CliStreams io)
{
    const Result<JobArguments> parsed = parseJobArguments(args);
    if (!parsed) {
        io.err << "tessiva-cli: " << parsed.error().englishText() << '\n';
        return ExitUsage;
    }
    const JobArguments &a = *parsed;
    if (!QFileInfo(a.projectDir).isDir()) {
        io.err << "tessiva-cli: " << QDir::toNativeSeparators(a.projectDir) << " is not a project folder\n";
        return ExitRefused;
    }
    // An explicit -o wins; otherwise the job goes to the program folder's usual place.
    const QString output = a.output.isEmpty() ? updateJobPath(state.dirProgram) : a.output;
    if (const Result<void> refused = refuseProjectFile(a.projectDir, output); !refused.ok()) {
        io.err << "tessiva-cli: " << refused.error().englishText() << '\n';
        return ExitRefused;
    }
    // The address is checked only after the output path. Its error text comes from the catalogue
    // in the user's language, unlike the other messages, which are English.
    const std::optional<Ipv4Octets> ip = Valid_IP(a.ip);
    if (!ip) {
        QString language = readSettings(state.settingsFile()).currentLanguage;
        TextCatalogue catalogue;
        Load_Language(catalogue, state.dirLanguage, language);
        io.err << catalogue[Check_The_Ip_Address] << ": \"" << a.ip << "\"\n";
        return ExitRefused;
    }

    AppState project = state;
    project.pathProject = QFileInfo(a.projectDir).absoluteFilePath();
    Set_Files(project);

    // The dotted form of the parsed address is stored rather than the typed text, and dirMaster is
    // made absolute.
    const UpdateJob job{ip->dotted(), a.bacnetType.value_or(Get_Type_BACnet(project.fileParGen)), a.choices,
                        QFileInfo(state.dirMaster).absoluteFilePath(), project.pathProject};
    // The job points the updater at the bank files; they must be one whole build.
    if (const Result<void> refused = verifyJobBanks(job); !refused.ok()) {
        io.err << "tessiva-cli: " << refused.error().englishText() << " Run tessiva-cli build "
               << QDir::toNativeSeparators(a.projectDir) << ".\n";
        return ExitRefused;
    }
    // Writing happens only once every check has passed, so a refused call leaves no job file.
    return writeOutput(output, serializeUpdateJob(job), io);
}
