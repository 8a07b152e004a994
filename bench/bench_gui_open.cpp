// The windows that must come up fast on full-size projects, on the offscreen
// platform unless another one is chosen:
//   BM_DataMapWindowOpen   the Data Map of 1024 requests and 2000 objects, from
//                          reading the files to shown (aim: under 100 ms)
//   BM_MainWindowShown     the main window from construction to exposed,
//   BM_MinimalWindowShown  against a window of one label (aim: within 1.5x)

#include "gui/access/data_map_window.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/main_window.h"

#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QWindow>

#include "run_gui_benchmarks.h"

#include <benchmark/benchmark.h>

namespace {

// Shows the widget and waits until its window is exposed (painted once).
bool shownAndExposed(QWidget &widget)
{
    widget.show();
    const QDeadlineTimer deadline(5000);
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    return true;
}

void BM_DataMapWindowOpen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Full"));
    QProcess make;
    make.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_image")),
               {"--make-project", project});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        state.SkipWithError("bench_image --make-project failed");
        return;
    }
    AppState app;
    app.pathProject = project;
    Set_Files(app);
    TextCatalogue catalogue;
    SilentDialogs dialogs;
    TFDataMap map(app, catalogue, dialogs);
    for (auto _ : state) {
        map.FormShow();
        if (!shownAndExposed(map))
            state.SkipWithError("the map was not shown");
        map.hide();
    }
    state.counters["findings"] = double(map.map().findings.size());
}
BENCHMARK(BM_DataMapWindowOpen)->Unit(benchmark::kMillisecond);

void BM_MainWindowShown(benchmark::State &state)
{
    QTemporaryDir dir;
    SilentDialogs dialogs;
    for (auto _ : state) {
        TFTessivoreFirmWare window(dir.path(), dialogs, QStringLiteral("http://127.0.0.1:9"));
        if (!shownAndExposed(window))
            state.SkipWithError("the window was not shown");
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

void BM_MinimalWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Tessiva"), &window);
        label->move(16, 16);
        window.resize(694, 440);
        if (!shownAndExposed(window))
            state.SkipWithError("the window was not shown");
    }
}
BENCHMARK(BM_MinimalWindowShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
