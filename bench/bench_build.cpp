// The durable build against its floor, and the command line on full-size
// projects (2000 objects, 1024 requests, made by bench_image --make-project).
//
//   BM_WriteBanksVsFloor   Write_Banks, with "vs_floor": its time over that of
//                          the same six files written with the bare system
//                          calls a durable set needs (write, fdatasync, rename,
//                          one fsync of the folder)
//   BM_Cli...              one tessiva-cli process per iteration; build,
//                          check and map run in turn with --version, and
//                          "vs_version" is their time over its (aim: check
//                          and map within 3x)
//   BM_Fleet*              200 small projects: one `build DIR...` against 200
//                          processes of `build DIR`

#include "core/image/bank_images.h"
#include "core/image/bank_set.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// applicationDirPath needs a live QCoreApplication, which main creates before any benchmark runs.
QString binDirOfBench()
{
    return QCoreApplication::applicationDirPath();
}

// The command line program is expected in the same folder as this benchmark binary.
QString cli()
{
    return QDir(binDirOfBench()).filePath(QStringLiteral("tessiva-cli"));
}

// The full-size project is made once, on first use, by running bench_image --make-project, and
// then shared by every benchmark that calls this. Anything other than a zero exit within 60 s is
// fatal. The static temporary folder is removed at process exit.
const QString &fullProject()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString project = dir.filePath(QStringLiteral("Full"));
        QProcess make;
        make.start(QDir(binDirOfBench()).filePath(QStringLiteral("bench_image")), {"--make-project", project});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            qFatal("bench_image --make-project failed");
        return project;
    }();
    return path;
}

// The six files with the calls a durable set needs and nothing else.
void durableFloor(const QByteArray &dir, const std::vector<BankFile> &files, const QByteArray &manifest)
{
    // Temporary and final names are collected so that every file is on the disk before any rename
    // happens.
    std::vector<std::pair<QByteArray, QByteArray>> names;
    // Each file goes to "<target>.tmpXYZ" with open, write, fdatasync and close; a short write or
    // any failing call ends the process.
    const auto writeOne = [&](const QByteArray &name, const QByteArray &bytes) {
        const QByteArray target = dir + '/' + name;
        const QByteArray temporary = target + ".tmpXYZ";
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0
            || ::close(fd) != 0)
            qFatal("floor: cannot write %s", temporary.constData());
        names.emplace_back(temporary, target);
    };
    for (const BankFile &file : files)
        writeOne(file.name.toLatin1(), file.bytes);
    // The manifest's temporary is written after the bank files, and the existing manifest is
    // unlinked before the renames.
    writeOne(bankManifestName, manifest);
    ::unlink((dir + '/' + bankManifestName).constData());
    for (const auto &[from, to] : names)
        ::rename(from.constData(), to.constData());
    // A single fsync of the folder after all renames, as the description of the floor above says.
    const int folder = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
}

void BM_WriteBanksVsFloor(benchmark::State &state)
{
    // Compiled once before timing; if it fails, the benchmark is skipped with the error's English
    // text.
    const Result<BankImages> images = Compile_Configuration(fullProject());
    if (!images) {
        state.SkipWithError(qPrintable(images.error().englishText()));
        return;
    }
    QTemporaryDir banks;
    QTemporaryDir floor;
    // The file list and manifest bytes are prepared outside the loop, so the floor times only
    // system calls; one build id serves every iteration.
    const std::vector<BankFile> files = bankFiles(*images);
    const QByteArray manifest = serializeBankManifest(describeBankFiles(newBuildId(), files));
    double banksSeconds = 0;
    double floorSeconds = 0;
    QElapsedTimer timer;
    // Only Write_Banks goes into the reported time; the floor runs in the same iteration, into its
    // own folder, and is summed separately.
    for (auto _ : state) {
        timer.start();
        if (const Result<void> failed = Write_Banks(*images, banks.path()); !failed.ok())
            state.SkipWithError(qPrintable(failed.error().englishText()));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        banksSeconds += seconds;
        state.SetIterationTime(seconds);
        timer.start();
        durableFloor(QFile::encodeName(floor.path()), files, manifest);
        floorSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    // Ratio of the sums. For example, 1.2 s for Write_Banks against 0.4 s for the floor gives 3.0;
    // floor_ms is the mean floor time, so 0.4 s over 10 iterations is 40 ms.
    state.counters["vs_floor"] = banksSeconds / floorSeconds;
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1000 / double(state.iterations()));
}
// UseManualTime makes the reported time the sum of the SetIterationTime values rather than the
// loop's wall time.
BENCHMARK(BM_WriteBanksVsFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

// One run of tessiva-cli, in seconds of wall time.
double cliSeconds(benchmark::State &state, const QStringList &args)
{
    // Output and errors go to the null device. The timer starts before start(), so process
    // creation is counted. The exit code is not checked here; on a 60 s time-out the benchmark is
    // marked skipped but the elapsed time is still returned.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(cli(), args);
    if (!process.waitForFinished(60000))
        state.SkipWithError("tessiva-cli did not finish");
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_CliVersion(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(cliSeconds(state, {"--version"}));
}

// A command against `tessiva-cli --version`, run in turn so that the ratio
// ("vs_version") is taken under the same load of the machine.
void runAgainstVersion(benchmark::State &state, const QStringList &args)
{
    // Each iteration runs --version first and then the command, and the ratio is of the sums. For
    // example, 0.9 s of check against 0.3 s of --version gives vs_version 3.0, the limit aimed at.
    double commandSeconds = 0;
    double versionSeconds = 0;
    for (auto _ : state) {
        versionSeconds += cliSeconds(state, {"--version"});
        const double command = cliSeconds(state, args);
        commandSeconds += command;
        state.SetIterationTime(command);
    }
    state.counters["vs_version"] = commandSeconds / versionSeconds;
}

// Each command runs against the shared full-size project, which is made on first use before any
// process is timed.
void BM_CliBuild(benchmark::State &state) { runAgainstVersion(state, {"build", fullProject()}); }
void BM_CliCheck(benchmark::State &state) { runAgainstVersion(state, {"check", fullProject()}); }
void BM_CliMap(benchmark::State &state) { runAgainstVersion(state, {"map", fullProject()}); }
void BM_CliMapCsv(benchmark::State &state) { runAgainstVersion(state, {"map", fullProject(), "--csv"}); }
BENCHMARK(BM_CliVersion)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliBuild)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliCheck)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliMap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliMapCsv)->UseManualTime()->Unit(benchmark::kMillisecond);

// 200 projects of a few requests and objects each: a fleet of small plants.
const QStringList &fleet()
{
    static QTemporaryDir dir;
    static const QStringList projects = [] {
        QStringList list;
        for (int i = 0; i < 200; ++i) {
            const QString project = dir.filePath(QStringLiteral("Plant%1").arg(i));
            QDir().mkpath(project);
            const auto write = [&project](const char *name, const QByteArray &text) {
                QFile f(QDir(project).filePath(QString::fromLatin1(name)));
                if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
                    qFatal("cannot write the fleet");
            };
            write("ParGen.xml", "<Par_Gen><BACnet_NAME_STA>plant " + QByteArray::number(i) + "</BACnet_NAME_STA></Par_Gen>");
            QByteArray objects;
            QByteArray requests;
            for (int r = 0; r < 10; ++r) {
                const QByteArray n = QByteArray::number(r);
                objects += "<row Data_Type=\"Analog Input\" Eng_Unit=\"62\" Position=\"" + QByteArray::number(r * 4)
                    + "\" Bit=\"\" Length=\"4\" Mnemonic=\"T" + n + "\"/>";
                requests += "<row IP_Address=\"192.168.1." + QByteArray::number(r + 1)
                    + "\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" "
                      "PollTime=\"1000\" MaxError=\"3\" Position=\""
                    + QByteArray::number(r * 4)
                    + "\" Bit=\"\" Float_Conv=\"Y\" Endian=\"Little\" MultiplicationFactor=\"1\" Signed=\"N\" "
                      "Swap_W=\"N\" Mnemonic=\"R"
                    + n + "\"/>";
            }
            write("ModbusTCPM_BACnet_SetAccess.xml",
                  "<BACnet_to_Modbus><BACnet_in_Read>" + objects + "</BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>");
            write("ModbusTCPM_SetAccess.xml",
                  "<BACnet_to_Modbus><Modbus_Read>" + requests + "</Modbus_Read><Modbus_Write/></BACnet_to_Modbus>");
            list << project;
        }
        return list;
    }();
    return projects;
}

// One process is given all 200 folders as arguments. Without manual time, the loop's wall time is
// what gets reported, and it is limited to three iterations.
void BM_FleetOneProcess(benchmark::State &state)
{
    for (auto _ : state)
        cliSeconds(state, QStringList{"build"} + fleet());
}
BENCHMARK(BM_FleetOneProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 processes per iteration, one folder each; here a non-zero exit code also marks the benchmark
// skipped.
void BM_FleetProcesses(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &project : fleet()) {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(cli(), {"build", project});
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                state.SkipWithError("tessiva-cli build failed");
        }
    }
}
BENCHMARK(BM_FleetProcesses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The application object must exist before the benchmarks run, because the helpers ask it for the
// binary's folder.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
