#pragma once

#include "core/shell/result.h"

#include <QString>
#include <QStringList>

#include <chrono>

// How a program run through Start_Program stood when the wait ended.
struct ProgramRun {
    qint64 pid = 0;
    bool ended = false;  // false: still running when the limit came; it goes on
    int exitCode = 0;    // when ended
};

inline constexpr std::chrono::milliseconds Start_Program_Limit{150000};

// Runs a program with the given arguments (no shell: nothing in them is
// interpreted) in its own folder and waits until it ends or the limit has
// passed, whichever comes first; at the limit it is left running. The event
// loop runs meanwhile so windows repaint; the caller disables its window so
// that input is dropped, not queued for afterwards. A program that cannot be
// started is an error.
Result<ProgramRun> Start_Program(const QString &program, const QStringList &arguments,
                                 std::chrono::milliseconds limit = Start_Program_Limit);

// The external updater in the program folder: Ethernet_Update, or
// Ethernet_Update.exe when only that one is there.
QString updaterPath(const QString &dirProgram);
