#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What one run of a program printed and returned.
struct CliRun {
    int exitCode = -1;  // -1: did not finish normally
    QString out;
    QString err;

    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

// No limit on the size of the files a run writes.
inline constexpr qint64 No_File_Size_Limit = -1;

// Runs a program. With a file size limit, writing a file past it fails
// with "File too large" (EFBIG), as a write fails on a full disk; the
// test's own process is left unharmed.
CliRun runProgram(const QString &program, const QStringList &args, qint64 fileSizeLimit = No_File_Size_Limit);

// Runs the built tessiva-cli.
CliRun runCli(const QStringList &args, qint64 fileSizeLimit = No_File_Size_Limit);

} // namespace testsupport
