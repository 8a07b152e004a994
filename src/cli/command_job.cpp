#include "cli_app.h"
#include "commands.h"

int commandJob(const QStringList &, const AppState &, CliStreams io)
{
    io.err << "tessiva-cli: job is not available yet\n";
    return ExitRefused;
}
