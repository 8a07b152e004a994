#pragma once

#include <QString>
#include <QStringList>

// Exit statuses of tessiva-cli.
enum CliExit { ExitOk = 0, ExitRefused = 1, ExitUsage = 2 };

// Runs one command line (arguments[0] is the program). Messages go to
// standard output and standard error. Without --program-dir the program
// folder is the executable's, or userDataDir when that cannot be written
// (said on standard error).
int runCli(const QStringList &arguments, const QString &executableDir, const QString &userDataDir = QString());
