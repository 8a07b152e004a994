#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Exit statuses of tessiva-cli.
enum CliExit { ExitOk = 0, ExitRefused = 1, ExitUsage = 2 };

// Runs one command line (arguments[0] is the program). Messages go to
// standard output and standard error. Without --program-dir the program
// folder is the executable's, or userDataDir when that cannot be written
// (said on standard error).
int runCli(const QStringList &arguments, const QString &executableDir, const QString &userDataDir = QString());

// tessiva-cli ends right after its command, so the data a command holds at
// its end need not be freed piece by piece: a loaded full project is some
// 100 000 allocations, and freeing them took as long as a tenth of a check.
// A command hands such data over here (only data of its last project: a run
// over many projects frees each as it goes).
void keepToProcessEnd(std::shared_ptr<const void> data);

// Flushes the output and ends the process with that status, freeing nothing.
// Under a sanitizer it exits as usual, so leaks are still looked for.
[[noreturn]] void endProcess(int status);
