#pragma once

#include <QString>
#include <QStringList>

// Exit statuses of tessiva-cli.
enum CliExit { ExitOk = 0, ExitRefused = 1, ExitUsage = 2 };

// Runs one command line (arguments[0] is the program). Messages go to
// standard output and standard error.
int runCli(const QStringList &arguments, const QString &executableDir);
