// The access tables on full-size files: 2000 + 2000 requests, 1000 + 1000
// objects. The pugixml parse of the same bytes is the floor the table
// reader is measured against (targets: load within 4x the parse, validate
// within 2x, save within 3x, the file system's write aside).

#include "core/access/access_tables.h"
#include "core/access/data_map.h"
#include "core/access/table_validation.h"
#include "core/shell/xml_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

AccessTables fullRequestTables()
{
    // Rows are assigned by index below, so the blank tables must already hold Request_Grid_Rows
    // rows in each grid.
    AccessTables t = blankRequestTables();
    for (int r = 0; r < Request_Grid_Rows; ++r) {
        const QString n = QString::number(r);
        // Values are positional: a read row has 16 of them and a write row has 18, in the order of
        // that grid's columns.
        t.read().rows[std::size_t(r)] = {"192.168.1." + QString::number(r % 250 + 1), "502", QString::number(r % 247 + 1),
                                         r % 4 ? "Holding Register" : "Coil Status", n, "2", "1000", "3",
                                         QString::number(r % 1400), "0", r % 3 ? "N" : "Y", "Little", "0,1", "N", "N",
                                         "AHU " + n + " supply temperature"};
        t.write().rows[std::size_t(r)] = {"192.168.2." + QString::number(r % 250 + 1), "502", "1", "Holding Register", n,
                                          "2", "0", "Y", "3", QString::number(r % 1400), "", "N", "Little", "1", "N",
                                          "N", "N", "Setpoint " + n};
    }
    return t;
}

// Same scheme for the object grids: 1000 read and 1000 write rows of six values each, with the
// position repeating every 1400 rows.
AccessTables fullObjectTables()
{
    AccessTables t = blankObjectTables(false);
    for (int r = 0; r < 1000; ++r) {
        const QString n = QString::number(r);
        t.read().rows[std::size_t(r)] = {"Analog Input", "62", QString::number(r % 1400), "", "4", "Zone " + n + " temp"};
        t.write().rows[std::size_t(r)] = {"Analog Out", "98", QString::number(r % 1400), "", "4", "Valve " + n};
    }
    return t;
}

// Serialized once on first use and kept for the process, so the parse and load benchmarks read the
// same bytes and neither times the serialization.
const QByteArray &requestBytes()
{
    static const QByteArray bytes = serializeAccessTables(fullRequestTables());
    return bytes;
}

const QByteArray &objectBytes()
{
    static const QByteArray bytes = serializeAccessTables(fullObjectTables());
    return bytes;
}

// The floor: a bare pugixml parse of the bytes with nothing read out of the document, which is
// destroyed inside the timed loop on each iteration.
void parse(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    }
    // Bytes per iteration times iterations gives a throughput that can be compared directly with
    // load().
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void load(benchmark::State &state, const QByteArray &bytes, const AccessTables &blank)
{
    // Kept outside the loop so the loaded grids can be freed explicitly with timing paused,
    // instead of when a loop-local value goes out of scope while the clock runs.
    std::optional<TableLoad> loaded;
    for (auto _ : state) {
        loaded.emplace(readAccessTables(bytes, blank));
        benchmark::DoNotOptimize(*loaded);
        // An editor keeps the grids while its dialog is open: freeing them
        // is no part of the load.
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// Times serialization into memory only; BM_RequestTablesSaveToDisk adds the file write.
void save(benchmark::State &state, const AccessTables &tables)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(serializeAccessTables(tables));
}

void BM_RequestFileParse(benchmark::State &state) { parse(state, requestBytes()); }
void BM_RequestTablesLoad(benchmark::State &state) { load(state, requestBytes(), blankRequestTables()); }
void BM_RequestTablesValidate(benchmark::State &state)
{
    // Built once before the loop, so only the validation over every row is timed.
    const AccessTables tables = fullRequestTables();
    for (auto _ : state)
        benchmark::DoNotOptimize(requestTableFailures(tables, FailureScope::All, u','));
}
void BM_RequestTablesSave(benchmark::State &state) { save(state, fullRequestTables()); }

void BM_ObjectFileParse(benchmark::State &state) { parse(state, objectBytes()); }
void BM_ObjectFileLoad(benchmark::State &state) { load(state, objectBytes(), blankObjectTables(false)); }
void BM_ObjectFileValidate(benchmark::State &state)
{
    const AccessTables tables = fullObjectTables();
    for (auto _ : state)
        benchmark::DoNotOptimize(objectTableFailures(tables, FailureScope::All));
}
void BM_ObjectFileSave(benchmark::State &state) { save(state, fullObjectTables()); }

// The whole save with the file system's atomic write, for comparison.
void BM_RequestTablesSaveToDisk(benchmark::State &state)
{
    // Every iteration writes the same path inside a temporary folder, which QTemporaryDir removes
    // when the benchmark returns.
    const AccessTables tables = fullRequestTables();
    QTemporaryDir dir;
    const QString path = dir.filePath("ModbusTCPM_SetAccess.xml");
    for (auto _ : state)
        benchmark::DoNotOptimize(saveAccessTables(tables, path));
}

// The data map of a full-size project: 2000 objects, 1024 requests.
void BM_DataMap(benchmark::State &state)
{
    // Starts full, then read rows from 1000 on and write rows from 24 on are reset to
    // QStringList(columns), which leaves 1000 read and 24 write requests filled: 1024 in all.
    AccessTables requests = fullRequestTables();
    for (int r = 1000; r < Request_Grid_Rows; ++r)
        requests.read().rows[std::size_t(r)] = QStringList(requests.read().columns);
    for (int r = 24; r < Request_Grid_Rows; ++r)
        requests.write().rows[std::size_t(r)] = QStringList(requests.write().columns);
    const AccessTables objects = fullObjectTables();
    for (auto _ : state)
        benchmark::DoNotOptimize(computeDataMap(requests, objects));
}

} // namespace

// Registration order is run order; every result is reported in microseconds.
BENCHMARK(BM_DataMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestFileParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestTablesLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestTablesValidate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestTablesSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestTablesSaveToDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectFileParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectFileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectFileValidate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectFileSave)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
