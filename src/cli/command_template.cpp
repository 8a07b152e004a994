/*
 * Implements "template save", "template list" and "add-device". These cut chosen rows of a
 * project's request and object tables into a named template file, list the templates folder, and
 * place copies of a template into a project's tables. Arguments go through parseOptions, which
 * splits plain words from "--name value" options and flags. loadProject resolves the project's
 * file paths and reads both access tables whole, refusing any incomplete load. Usage errors return
 * ExitUsage and refusals return ExitRefused, each as one line on standard error, while results go
 * to standard output.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/access/device_template.h"
#include "core/access/project_tables.h"
#include "core/access/template_placement.h"
#include "core/communication/par_gen_record.h"
#include "core/shell/decimal.h"
#include "core/shell/integer_parse.h"
#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>

namespace {

int refuse(CliStreams io, const QString &message)
{
    io.err << "tessiva-cli: " << message << '\n';
    return ExitRefused;
}

int usage(CliStreams io, const QString &message)
{
    io.err << "tessiva-cli: " << message << '\n';
    return ExitUsage;
}

// Options with a value ("--ip A.B.C.D"); repeatable ones keep every value.
struct Options {
    QStringList words;  // what is not an option
    // A flag is stored with an empty value, so value() still returns an engaged optional for it,
    // and that is how its presence is tested.
    QMultiMap<QString, QString> values;

    std::optional<QString> value(const char *name) const
    {
        const auto it = values.constFind(QLatin1StringView(name));
        return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
};

// Returns either the split options or the message for a usage error. Every option must be in known
// or flags.
std::variant<Options, QString> parseOptions(const QStringList &args, const QStringList &known, const QStringList &repeatable,
                                           const QStringList &flags = {})
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        // Any word without a leading "--", "-" included, is a plain word, kept in order.
        if (!word.startsWith(QStringLiteral("--"))) {
            options.words.append(word);
            continue;
        }
        // Flags take no value; a repeated flag is simply inserted again.
        if (flags.contains(word)) {
            options.values.insert(word, QString());
            continue;
        }
        if (!known.contains(word))
            return QStringLiteral("unknown option %1").arg(word);
        // An option that ends the arguments has no value to take.
        if (i + 1 >= args.size())
            return QStringLiteral("%1 needs a value").arg(word);
        if (options.values.contains(word) && !repeatable.contains(word))
            return QStringLiteral("%1 is given twice").arg(word);
        // The next word is taken as the value whatever it is. For example, "--maker --force" sets
        // the maker to "--force" and gives no flag.
        options.values.insert(word, args[++i]);
    }
    return options;
}

// The project state with its file paths set, and its two access tables.
struct Loaded {
    AppState project;
    AccessTables requests;
    AccessTables objects;
};

// Both tables of the project, read whole.
std::variant<Loaded, QString> loadProject(const AppState &state, const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return QStringLiteral("%1 is not a project folder").arg(QDir::toNativeSeparators(dir));
    // A copy, so Set_Files sets the file paths for this folder only.
    AppState project = state;
    project.pathProject = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    Set_Files(project);
    // The ParGen setting for long object names decides the object grid's size, and so how many
    // object rows load.
    const ProjectTables tables =
        loadProjectTables(project.fileModbusAccess, project.fileBacnetAccess, longObjectNamesOf(project.fileParGen));
    // Rows beyond the grid or a missing section refuse the whole command, so nothing is cut from
    // or added to a partial table.
    if (const Result<void> incomplete = tables.incompleteness(); !incomplete.ok())
        return incomplete.error().englishText();
    return Loaded{project, tables.requests.tables, tables.objects.tables};
}

// "modbus-read:1-12,15" into the selection.
std::optional<QString> addRows(const QString &rowsOption, TemplateSelection &selection)
{
    // For example, "modbus-read:1-3,7" appends 0, 1, 2 and 6 to requestRows[0]. Rows are stored
    // from 0, with the read tables at index 0 and the write tables at 1.
    const qsizetype colon = rowsOption.indexOf(u':');
    const QString table = rowsOption.left(colon);
    QList<int> *rows = table == u"modbus-read"    ? &selection.requestRows[0]
                       : table == u"modbus-write" ? &selection.requestRows[1]
                       : table == u"bacnet-read"  ? &selection.objectRows[0]
                       : table == u"bacnet-write" ? &selection.objectRows[1]
                                                  : nullptr;
    // The colon check is needed because left(-1) returns the whole text, so "modbus-read" alone
    // would match a table.
    if (colon < 0 || !rows)
        return QStringLiteral("--rows %1: give TABLE:ROWS, e.g. modbus-read:1-12").arg(rowsOption);
    for (const QString &part : rowsOption.mid(colon + 1).split(u',')) {
        const qsizetype dash = part.indexOf(u'-');
        const std::optional<int> first = parseInteger(dash < 0 ? part : part.left(dash));
        const std::optional<int> last = dash < 0 ? first : parseInteger(part.mid(dash + 1));
        // A single row is a range with first equal to last. A reversed range such as "5-3", a row
        // below 1, or any row above Object_Grid_Rows is refused.
        if (!first || !last || *first < 1 || *last < *first || *last > Object_Grid_Rows)
            return QStringLiteral("--rows %1: %2 is not a row or a range of rows").arg(rowsOption, part);
        for (int r = *first; r <= *last; ++r)
            rows->append(r - 1);
    }
    return std::nullopt;
}

// True when neither table of the pair has a chosen row.
bool none(const std::array<QList<int>, 2> &rows)
{
    return rows[0].isEmpty() && rows[1].isEmpty();
}

int templateSave(const QStringList &args, const AppState &state, CliStreams io)
{
    // "--rows" may repeat, "--force" is a flag, and the other two options take one value each.
    const auto parsed = parseOptions(args, {"--rows", "--description", "--maker"}, {"--rows"}, {"--force"});
    if (const QString *problem = std::get_if<QString>(&parsed))
        return usage(io, *problem);
    const Options &options = std::get<Options>(parsed);
    // The rows are parsed before the project is loaded, so a bad --rows is a usage error without
    // reading any file.
    if (options.words.size() != 2 || !options.values.contains(QStringLiteral("--rows")))
        return usage(io, QStringLiteral("template save needs a PROJECT_DIR, a NAME and --rows"));
    TemplateSelection selection;
    for (const QString &rowsOption : options.values.values(QStringLiteral("--rows"))) {
        if (const std::optional<QString> problem = addRows(rowsOption, selection))
            return usage(io, *problem);
    }
    const auto loaded = loadProject(state, options.words[0]);
    if (const QString *problem = std::get_if<QString>(&loaded))
        return refuse(io, *problem);
    const Loaded &project = std::get<Loaded>(loaded);

    // Objects alone bring the requests that feed them; requests alone, the objects they feed.
    if (none(selection.objectRows))
        selection = withFedObjects(project.requests, project.objects, selection);
    else if (none(selection.requestRows))
        selection = withFeedingRequests(project.requests, project.objects, selection);
    // Each --rows appends at least one row, so at most one side is empty above. When both sides
    // were chosen, the selection is kept as given.
    DeviceTemplate texts;
    texts.name = options.words[1];
    texts.maker = options.value("--maker").value_or(QString());
    texts.description = options.value("--description").value_or(QString());
    // templateFilePath can refuse the name itself, which happens before the length checks.
    const Result<QString> path = templateFilePath(state.dirTemplates, texts.name);
    if (!path)
        return refuse(io, path.error().englishText());
    if (texts.maker.size() > Max_Template_Text || texts.description.size() > Max_Template_Text)
        return usage(io, QStringLiteral("--maker and --description take at most %1 characters").arg(Max_Template_Text));
    // The file is replaced only with --force. Without the flag, an existing template is refused
    // before anything is cut.
    if (QFileInfo::exists(*path) && !options.value("--force"))
        return refuse(io, QStringLiteral("%1 exists already; give --force to replace it").arg(QDir::toNativeSeparators(*path)));
    const Result<TemplateCut> cut = cutDeviceTemplate(project.requests, project.objects, selection, texts);
    if (!cut)
        return refuse(io, cut.error().englishText());
    // The templates folder is made on first save; a failure here shows up as the save's error.
    QDir().mkpath(state.dirTemplates);
    if (const Result<void> saved = saveDeviceTemplate(cut->deviceTemplate, *path); !saved)
        return refuse(io, saved.error().englishText());
    // Objects left out do not stop the save. Each line of the message becomes its own "warning:"
    // line, and the status stays ExitOk.
    if (!cut->objectsLeftOut.isEmpty()) {
        for (const QString &line : objectsLeftOutMessage(cut->objectsLeftOut).englishText().split(u'\n'))
            io.err << "warning: " << line << '\n';
    }
    io.out << templateSavedMessage(cut->deviceTemplate, *path).englishText() << '\n';
    return ExitOk;
}

int templateList(const QStringList &args, const AppState &state, CliStreams io)
{
    if (!args.isEmpty())
        return usage(io, QStringLiteral("template list takes no arguments"));
    int status = ExitOk;
    // An unreadable template is warned about and turns the status to ExitRefused, but the rest are
    // still listed.
    for (const TemplateFile &file : listDeviceTemplates(state.dirTemplates)) {
        if (!file.deviceTemplate) {
            io.err << "warning: " << file.deviceTemplate.error().englishText() << '\n';
            status = ExitRefused;
            continue;
        }
        const DeviceTemplate &t = *file.deviceTemplate;
        // One tab-separated line per template: the file's base name, the stored name, the maker
        // and the counts.
        io.out << QFileInfo(file.path).completeBaseName() << '\t' << t.name << '\t' << t.maker << '\t'
               << t.requestCount() << " requests, " << t.objectCount() << " objects\n";
    }
    return status;
}

} // namespace

int commandTemplate(const QStringList &args, const AppState &state, CliStreams io)
{
    // value(0) gives an empty string when there are no arguments, which falls through to the usage
    // message.
    const QString action = args.value(0);
    if (action == u"save")
        return templateSave(args.mid(1), state, io);
    if (action == u"list")
        return templateList(args.mid(1), state, io);
    return usage(io, QStringLiteral("template needs save or list"));
}

int commandAddDevice(const QStringList &args, const AppState &state, CliStreams io)
{
    // No option may repeat here, and there are no flags.
    const auto parsed = parseOptions(args, {"--ip", "--port", "--unit", "--prefix", "--count", "--step"}, {});
    if (const QString *problem = std::get_if<QString>(&parsed))
        return usage(io, *problem);
    const Options &options = std::get<Options>(parsed);
    if (options.words.size() != 2 || !options.value("--ip") || !options.value("--unit"))
        return usage(io, QStringLiteral("add-device needs a PROJECT_DIR, a TEMPLATE, --ip and --unit"));

    DevicePlacement placement;
    placement.ip = *options.value("--ip");
    // An absent option yields the fallback, while a present option that is not a whole number
    // yields nullopt.
    const auto number = [&](const char *name, int fallback) -> std::optional<int> {
        const std::optional<QString> text = options.value(name);
        return text ? parseInteger(*text) : std::optional<int>(fallback);
    };
    // The fallback 0 is never used, since --unit was required above.
    const std::optional<int> unit = number("--unit", 0);
    const std::optional<int> count = number("--count", 1);
    if (!unit || !count)
        return usage(io, QStringLiteral("--unit and --count take whole numbers"));
    placement.unitId = *unit;
    placement.count = *count;
    // The port stays unset unless given, and a given port must lie in 0..65535.
    if (options.value("--port")) {
        placement.port = parseInteger(*options.value("--port"));
        if (!placement.port || *placement.port < 0 || *placement.port > 65535)
            return usage(io, QStringLiteral("--port takes a number from 0 to 65535"));
    }
    placement.prefix = options.value("--prefix").value_or(QString());
    // With no --step, copies step by unit id; "ip" steps by IP address.
    const QString step = options.value("--step").value_or(QStringLiteral("unit"));
    if (step != u"unit" && step != u"ip")
        return usage(io, QStringLiteral("--step is unit or ip"));
    placement.step = step == u"ip" ? CopyStep::IpAddress : CopyStep::UnitId;

    // The project and template are read only after every option has passed its checks.
    const auto loaded = loadProject(state, options.words[0]);
    if (const QString *problem = std::get_if<QString>(&loaded))
        return refuse(io, *problem);
    const Loaded &project = std::get<Loaded>(loaded);
    const Result<DeviceTemplate> deviceTemplate = findDeviceTemplate(state.dirTemplates, options.words[1]);
    if (!deviceTemplate)
        return refuse(io, deviceTemplate.error().englishText());
    const Result<DeviceAddition> addition =
        addDevices(project.requests, project.objects, *deviceTemplate, placement, Decimal_Separator());
    if (!addition)
        return refuse(io, addition.error().englishText());
    // Both access tables are written before any warning is printed, so warnings describe a saved
    // result.
    if (const Result<void> saved = saveDeviceAddition(*addition, project.project.fileModbusAccess, project.project.fileBacnetAccess);
        !saved)
        return refuse(io, saved.error().englishText());
    for (const NameWarning &w : addition->nameWarnings)
        io.err << "warning: " << w.message.englishText() << '\n';
    io.out << additionReport(*addition, deviceTemplate->name).englishText() << '\n';
    return ExitOk;
}
