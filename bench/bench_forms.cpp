// Opening the forms as the steps do, on full-size files: Set Communication is
// the yardstick the table dialogs are measured against (aim: each table
// dialog opens within 1.2x of it, with 2000 + 2000 requests or 1000 + 1000
// objects). Runs on the offscreen platform unless another one is chosen.

#include "gui/access/tf_bacnet_eng_unit.h"
#include "gui/access/tf_bacnet_set_access.h"
#include "gui/access/tf_set_access_tcp.h"
#include "gui/communication/tf_par_gen.h"
#include "gui/shell/dialogs.h"

#include "core/access/access_tables.h"
#include "core/shell/app_state.h"
#include "core/shell/file_io.h"
#include "core/shell/text_catalogue.h"

#include <QApplication>
#include <QTemporaryDir>

#include "run_gui_benchmarks.h"

#include <benchmark/benchmark.h>

namespace {

// Members are built in declaration order, so dir exists before its path goes into state. The
// constructor writes a full-size request file and object file into that folder.
struct Project {
    QTemporaryDir dir;
    AppState state;
    TextCatalogue catalogue;
    SilentDialogs dialogs;

    Project()
    {
        state.pathProject = dir.path();
        // Must come after pathProject is set, because the file paths used in the writes below are
        // taken from state afterwards.
        Set_Files(state);
        AccessTables requests = blankRequestTables();
        for (int r = 0; r < Request_Grid_Rows; ++r) {
            const QString n = QString::number(r);
            requests.read().rows[std::size_t(r)] = {"192.168.1." + QString::number(r % 250 + 1), "502", "1",
                                                    "Holding Register", n, "2", "1000", "3",
                                                    QString::number(r % 1400), "", "N", "Little", "1", "N", "N",
                                                    "AHU " + n + " supply temperature"};
            requests.write().rows[std::size_t(r)] = {"192.168.2." + QString::number(r % 250 + 1), "502", "1",
                                                     "Holding Register", n, "2", "0", "Y", "3",
                                                     QString::number(r % 1400), "", "N", "Little", "1", "N", "N",
                                                     "N", "Setpoint " + n};
        }
        AccessTables objects = blankObjectTables(false);
        for (int r = 0; r < 1000; ++r) {
            const QString n = QString::number(r);
            objects.read().rows[std::size_t(r)] = {"Analog Input", "62", QString::number(r % 1400), "", "4",
                                                   "Zone " + n + " temp"};
            objects.write().rows[std::size_t(r)] = {"Analog Out", "98", QString::number(r % 1400), "", "4", "Valve " + n};
        }
        // Any failed write ends the process, so no form is ever timed against a partial project.
        if (!writeFileAtomically(state.fileModbusAccess, serializeAccessTables(requests)).ok()
            || !writeFileAtomically(state.fileBacnetAccess, serializeAccessTables(objects)).ok())
            qFatal("cannot write the benchmark's project");
    }
};

// One project, shared by the three benchmarks and built on the first call, before that benchmark's
// timing loop starts.
Project &project()
{
    static Project p;
    return p;
}

// The form is constructed outside the loop, so each iteration times FormShow (filling the form),
// show, one pass of pending events, and hide.
template <typename Form>
void open(benchmark::State &state, Form &form)
{
    for (auto _ : state) {
        form.FormShow();
        form.show();
        QCoreApplication::processEvents();
        form.hide();
    }
}

void BM_OpenSetCommunication(benchmark::State &state)
{
    Project &p = project();
    TFParGen form(p.state, p.catalogue, p.dialogs);
    open(state, form);
}
BENCHMARK(BM_OpenSetCommunication)->Unit(benchmark::kMillisecond);

void BM_OpenSetModbusAccess(benchmark::State &state)
{
    Project &p = project();
    TFSetAccessTCP form(p.state, p.catalogue, p.dialogs);
    open(state, form);
}
BENCHMARK(BM_OpenSetModbusAccess)->Unit(benchmark::kMillisecond);

void BM_OpenSetBacnetAccess(benchmark::State &state)
{
    Project &p = project();
    // The picker is declared before the form, so it outlives the form that holds a reference to
    // it.
    TFBACnet_Eng_Unit picker(p.catalogue);
    TFBACnetSetAccess form(p.state, p.catalogue, p.dialogs, picker);
    open(state, form);
}
BENCHMARK(BM_OpenSetBacnetAccess)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
