#include "cli_app.h"
#include "commands.h"

int commandEde(const QStringList &, const AppState &, CliStreams io)
{
    io.err << "tessiva-cli: ede is not available yet\n";
    return ExitRefused;
}
