// Start-to-window as whole processes, on the offscreen platform unless
// another one is chosen:
//   BM_StartVsMinimal   tessiva from exec to its main window painted, with
//                       "vs_minimal": its time over that of minimal_window,
//                       a Qt Widgets program that opens one window of one
//                       label (aim: within 1.5x); both run in turn.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Runs one program until it quits on being shown; its wall time in seconds,
// or nothing when it failed.
std::optional<double> startToWindow(const QString &name)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESSIVA_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(name), {});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_StartVsMinimal(benchmark::State &state)
{
    double tessivaSeconds = 0;
    double minimalSeconds = 0;
    for (auto _ : state) {
        const std::optional<double> tessiva = startToWindow(QStringLiteral("tessiva"));
        const std::optional<double> minimal = startToWindow(QStringLiteral("minimal_window"));
        if (!tessiva || !minimal) {
            state.SkipWithError("a program did not open its window and quit");
            return;
        }
        tessivaSeconds += *tessiva;
        minimalSeconds += *minimal;
        state.SetIterationTime(*tessiva);
    }
    state.counters["vs_minimal"] = tessivaSeconds / minimalSeconds;
    state.counters["minimal_ms"] = minimalSeconds * 1000 / double(state.iterations());
}
BENCHMARK(BM_StartVsMinimal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
