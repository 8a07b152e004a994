#pragma once

#include "core/shell/app_state.h"

#include <QStringList>
#include <QTextStream>

// One function per tessiva-cli command. `args` are the words after the
// command name. Each returns the exit status (CliExit) and writes its
// messages to out (results) and err (refusals, one line each).
struct CliStreams {
    QTextStream &out;
    QTextStream &err;
};

int commandBuild(const QStringList &args, const AppState &state, CliStreams io);
int commandCheck(const QStringList &args, const AppState &state, CliStreams io);
int commandEde(const QStringList &args, const AppState &state, CliStreams io);
int commandExport(const QStringList &args, const AppState &state, CliStreams io);
int commandImport(const QStringList &args, const AppState &state, CliStreams io);
int commandMap(const QStringList &args, const AppState &state, CliStreams io);
int commandJob(const QStringList &args, const AppState &state, CliStreams io);
int commandProbe(const QStringList &args, const AppState &state, CliStreams io);
int commandDump(const QStringList &args, const AppState &state, CliStreams io);
int commandRecover(const QStringList &args, const AppState &state, CliStreams io);
int commandDiff(const QStringList &args, const AppState &state, CliStreams io);
int commandTemplate(const QStringList &args, const AppState &state, CliStreams io);
int commandAddDevice(const QStringList &args, const AppState &state, CliStreams io);
