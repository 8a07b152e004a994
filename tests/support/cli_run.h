#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What one run of the built tessiva-cli printed and returned.
struct CliRun {
    int exitCode = -1;  // -1: did not finish normally
    QString out;
    QString err;

    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

CliRun runCli(const QStringList &args);

} // namespace testsupport
