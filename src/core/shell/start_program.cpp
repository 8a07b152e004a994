#include "core/shell/start_program.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace {

constexpr int Cannot_Start = 1519;  // "Cannot start %1: %2."

} // namespace

Result<ProgramRun> Start_Program(const QString &program, const QStringList &arguments,
                                 std::chrono::milliseconds limit)
{
    auto process = std::make_unique<QProcess>();
    // Its output goes where ours goes: a pipe nobody reads would stall it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setWorkingDirectory(QFileInfo(program).absolutePath());
    process->setProgram(program);
    process->setArguments(arguments);

    QEventLoop loop;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    limitTimer.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the wait early
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);

    process->start();
    if (!process->waitForStarted(-1)) {
        return Error{CatalogueMessage::filled(Cannot_Start, QStringList{QDir::toNativeSeparators(program), process->errorString()})};
    }
    const qint64 pid = process->processId();
    limitTimer.start(limit);
    if (process->state() != QProcess::NotRunning)
        loop.exec();

    if (process->state() != QProcess::NotRunning) {
        // Left running: the object must outlive the wait, or it would kill
        // the program; it goes once the program ends.
        QProcess *running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return ProgramRun{pid, false, 0};
    }
    return ProgramRun{pid, true, process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1};
}

QString updaterPath(const QString &dirProgram)
{
    const QDir dir(dirProgram);
    const QString plain = dir.filePath(QStringLiteral("Ethernet_Update"));
    const QString exe = dir.filePath(QStringLiteral("Ethernet_Update.exe"));
#ifdef Q_OS_WIN
    return exe;
#else
    return !QFileInfo(plain).isFile() && QFileInfo(exe).isFile() ? exe : plain;
#endif
}
