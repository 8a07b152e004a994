/*
 * Runs one Modbus request from a project's read or write table against its device and prints the
 * answer. The --row and --timeout options are taken out of the word list first, and exactly one
 * word, the project folder, must remain. The request tables are then loaded and the time-out
 * settled. A probe plan is built for the row, and the request text is printed before the read,
 * then the answer's lines. A refusal prints one line on standard error and returns ExitRefused.
 * Malformed arguments print the usage and return ExitUsage.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/probe/probe_decode.h"
#include "core/shell/decimal.h"
#include "core/shell/integer_parse.h"
#include "modbus/modbus_tcp_reader.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

constexpr const char *Usage = "probe takes one PROJECT_DIR, --row modbus-read:N or modbus-write:N, and optionally "
                              "--timeout MS (1 to 100000)";

// "modbus-read:3" → the third row of the read grid.
std::optional<TableRow> rowNamed(const QString &text)
{
    // Without a colon, indexOf gives -1. left(-1) is then the whole text, so the colon check below
    // is what rejects "modbus-read" alone.
    const qsizetype colon = text.indexOf(u':');
    const QString table = text.left(colon);
    const std::optional<int> row = parseInteger(QStringView(text).mid(colon + 1));
    // Rows count from 1: "modbus-write:0" or text parseInteger rejects gives nullopt, which the
    // caller reports as a usage error.
    if (colon < 0 || !row || *row < 1)
        return std::nullopt;
    if (table == u"modbus-read")
        return TableRow{GridId::ModbusRead, GridRow{*row}};
    if (table == u"modbus-write")
        return TableRow{GridId::ModbusWrite, GridRow{*row}};
    return std::nullopt;
}

// Takes "--name VALUE" out of the words; false when the name has no value.
bool takeOption(QStringList &words, const QString &name, std::optional<QString> &value)
{
    // Only the first occurrence is taken. A repeated option stays in the words, and the word count
    // check then refuses it.
    const qsizetype at = words.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= words.size())
        return false;
    // The value is removed before the name so that the index `at` still points at the name.
    value = words.takeAt(at + 1);
    words.removeAt(at);
    return true;
}

int refuse(CliStreams io, const QString &message)
{
    io.err << "tessiva-cli: " << message << '\n';
    return ExitRefused;
}

} // namespace

int commandProbe(const QStringList &args, const AppState &state, CliStreams io)
{
    QStringList words = args;
    std::optional<QString> rowText;
    std::optional<QString> timeoutText;
    // If --row lacks a value, --timeout is not looked at, but the result is a usage error either
    // way.
    const bool optionsOk = takeOption(words, QStringLiteral("--row"), rowText)
                           && takeOption(words, QStringLiteral("--timeout"), timeoutText);
    const std::optional<TableRow> row = rowText ? rowNamed(*rowText) : std::nullopt;
    // 0 when the option is not given: the project's time-out then applies.
    const int timeoutOption = timeoutText ? parseIntegerOr(*timeoutText, -1) : 0;
    if (!optionsOk || words.size() != 1 || !row
        || (timeoutText && (timeoutOption < 1 || timeoutOption > Max_Probe_Timeout_Ms))) {
        io.err << "tessiva-cli: " << Usage << '\n';
        return ExitUsage;
    }
    if (!QFileInfo(words[0]).isDir())
        return refuse(io, QStringLiteral("%1 is not a project folder").arg(QDir::toNativeSeparators(words[0])));
    // A copy, so Set_Files fills in this project's file paths without touching the caller's state.
    AppState project = state;
    project.pathProject = QDir::cleanPath(QFileInfo(words[0]).absoluteFilePath());
    Set_Files(project);

    // incompleteness refuses an unreadable file or a missing section. It also refuses rows
    // standing beyond the grid, so a probe never runs on a partly loaded table.
    const TableLoad load = loadRequestTables(project.fileModbusAccess);
    if (const Result<void> incomplete = load.incompleteness(); !incomplete.ok())
        return refuse(io, incomplete.error().englishText());
    // The option wins over the project's time-out; the file is read only without it.
    int timeoutMs = timeoutOption;
    // Zero can only mean the option was absent, since a given value was checked to lie in
    // 1..Max_Probe_Timeout_Ms.
    if (timeoutMs == 0) {
        const Result<int> projectTimeout = probeTimeoutOf(project.fileParGen);
        if (!projectTimeout)
            return refuse(io, projectTimeout.error().englishText());
        timeoutMs = *projectTimeout;
    }
    const Result<ProbePlan> plan = probePlan(load.tables, *row, timeoutMs, Decimal_Separator());
    if (!plan)
        return refuse(io, plan.error().englishText());

    const ProbeRequest &request = plan->request;
    io.out << probeRequestText(request).englishText() << '\n';
    // Flushed before the read, so the request shows while the device is awaited, even if the read
    // waits out the full time-out.
    io.out.flush();
    ModbusTcpReader reader;
    const ProbeAnswer answer = reader.read(request);
    if (!answer.answered())
        return refuse(io, answer.reason.englishText());
    // The plan's slot tells answerLines how to read the answer's values for this row.
    for (const QString &line : answerLines(plan->slot, answer))
        io.out << line << '\n';
    return ExitOk;
}
