#include "cli_app.h"
#include "commands.h"

int commandCheck(const QStringList &, const AppState &, CliStreams io)
{
    io.err << "tessiva-cli: check is not available yet\n";
    return ExitRefused;
}
