#pragma once

#include "cli/commands.h"

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

// Where a command puts the file it makes: "-" names standard output,
// anything else a file written atomically.

// Refuses an output that is one of the project's own files (ParGen.xml, the
// two access tables and anything in bin: the bank files, their record and
// their temporaries), compared after resolving links, "." and "..": writing
// there would destroy the project the output was made from.
Result<void> refuseProjectFile(const QString &projectDir, const QString &output);

// Writes the bytes to standard output for "-" (and nothing else there), or
// to the file, printing its path. Returns the exit status; a failure is
// printed on standard error.
int writeOutput(const QString &output, const QByteArray &bytes, CliStreams io);
