#include "cli_app.h"
#include "commands.h"

int commandBuild(const QStringList &, const AppState &, CliStreams io)
{
    io.err << "tessiva-cli: build is not available yet\n";
    return ExitRefused;
}
