#include "cli_run.h"

#include "test_support.h"

#include <QProcess>

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

CliRun runProgram(const QString &program, const QStringList &args, qint64 fileSizeLimit)
{
    QProcess p;
    if (fileSizeLimit != No_File_Size_Limit) {
        // In the child between fork and exec: only async-signal-safe calls.
        // SIGXFSZ ignored turns the signal into the EFBIG a write returns.
        p.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

CliRun runCli(const QStringList &args, qint64 fileSizeLimit)
{
    return runProgram(programDir() + QStringLiteral("/tessiva-cli"), args, fileSizeLimit);
}

} // namespace testsupport
