#include "cli_run.h"

#include "test_support.h"

#include <QProcess>

namespace testsupport {

CliRun runCli(const QStringList &args)
{
    QProcess p;
    p.start(programDir() + QStringLiteral("/tessiva-cli"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace testsupport
