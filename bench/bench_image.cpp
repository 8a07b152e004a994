// The device image build on a full-size project: 2000 objects with short
// names (or 1000 with long names) and 1024 requests.
//
//   bench_image                        run the benchmarks
//   bench_image --make-project DIR     write the full-size project into DIR
//                                      (for timing `tessiva-cli build DIR`)

#include "core/image/bank_images.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Any open or short write is fatal, so a partly written project is never benchmarked.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// longNames switches to 1000 objects and sets BACnet_Desc_Chars_Limit to "1"; otherwise there are
// 2000 objects with "0".
void makeProject(const QString &dir, bool longNames)
{
    QDir().mkpath(dir);
    writeText(QDir(dir).filePath("ParGen.xml"),
              "<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_IP2>168</BACnet_IP2><BACnet_IP3>0</BACnet_IP3>"
              "<BACnet_IP4>5</BACnet_IP4><BACnet_EN_GAT>1</BACnet_EN_GAT><BACnet_NAME_STA>bench device</BACnet_NAME_STA>"
              "<BACnet_Desc_Chars_Limit>"
                  + QByteArray(longNames ? "1" : "0")
                  + "</BACnet_Desc_Chars_Limit><BACnet_Type>0</BACnet_Type></Par_Gen><!--SW_VERSION = 1.703-->");

    static const char *readTypes[] = {"Analog Input", "Analog Value", "Binary Input", "Multi State Input",
                                      "Positive Integer Value", "Accumulator", "Octet String"};
    static const char *writeTypes[] = {"Analog Out", "Binary Out", "Multi State Output", "Analog Value"};
    const int objects = longNames ? 1000 : 2000;
    const QByteArray name = longNames ? "Supply air temperature zone %1 " : "AHU zone %1 temp";
    QByteArray read;
    QByteArray write;
    for (int i = 0; i < objects; ++i) {
        // The first three fifths are read objects: 1200 of 2000, or 600 of 1000; the rest are
        // write objects.
        const bool isRead = i < objects * 3 / 5;
        const char *type = isRead ? readTypes[i % 7] : writeTypes[i % 4];
        // The number is padded to four digits and then cut. For example, i = 7 gives "AHU zone
        // 0007 temp", cut to the 16 characters "AHU zone 0007 te". With long names it gives
        // "Supply air temperature zone 0007 ", which drops its last blank at 32 characters.
        const QByteArray mnemonic = QString::fromLatin1(name).arg(i, 4, 10, QChar('0')).toLatin1().left(longNames ? 32 : 16);
        (isRead ? read : write) += "<row Data_Type=\"" + QByteArray(type) + "\" Eng_Unit=\"62\" Position=\""
            + number(i % 1400) + "\" Bit=\"" + number(i % 8) + "\" Length=\"4\" Mnemonic=\"" + mnemonic + "\"/>";
    }
    writeText(QDir(dir).filePath("ModbusTCPM_BACnet_SetAccess.xml"),
              "<BACnet_to_Modbus><BACnet_in_Read>" + read + "</BACnet_in_Read><BACnet_in_Write>" + write
                  + "</BACnet_in_Write></BACnet_to_Modbus><!--SW_VERSION = 1.703-->");

    QByteArray reads;
    QByteArray writes;
    for (int i = 0; i < 1024; ++i) {
        const QByteArray common = "IP_Address=\"192.168." + number(i / 250) + "." + number(i % 250 + 1)
            + "\" Port=\"502\" Slave_ID=\"" + number(i % 247 + 1) + "\" Type=\"Holding Register\" Address=\""
            + number(i * 10) + "\" NPoint=\"" + number(i % 100 + 1) + "\" PollTime=\"1000\" ";
        const QByteArray tail = "Position=\"" + number(i % 1400) + "\" Bit=\"\" Float_Conv=\"" + (i % 3 ? "N" : "Y")
            + "\" Endian=\"Little\" MultiplicationFactor=\"0,1\" Signed=\"Y\" Swap_W=\"N\" ";
        // Write rows add OnChange before MaxError and Force_F16 before Mnemonic; everything else
        // is shared through common and tail.
        if (i < 600)
            reads += "<row " + common + "MaxError=\"3\" " + tail + "Mnemonic=\"read " + number(i) + "\"/>";
        else
            writes += "<row " + common + "OnChange=\"Y\" MaxError=\"3\" " + tail + "Force_F16=\"N\" Mnemonic=\"write "
                + number(i) + "\"/>";
    }
    writeText(QDir(dir).filePath("ModbusTCPM_SetAccess.xml"),
              "<BACnet_to_Modbus><Modbus_Read>" + reads + "</Modbus_Read><Modbus_Write>" + writes
                  + "</Modbus_Write></BACnet_to_Modbus><!--SW_VERSION = 1.703-->");
}

// Argument 0 or 1 selects short or long names; the project is written once, before timing.
void compile(benchmark::State &state)
{
    QTemporaryDir dir;
    makeProject(dir.path(), state.range(0) != 0);
    for (auto _ : state) {
        Result<BankImages> images = Compile_Configuration(dir.path());
        if (!images)
            state.SkipWithError(qPrintable(images.error().englishText()));
        benchmark::DoNotOptimize(images);
    }
}
BENCHMARK(compile)->ArgName("longNames")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Compiles once and creates the bin folder once, so the loop times only the writing of the bank
// files, into the same folder on every iteration.
void writeBanks(benchmark::State &state)
{
    QTemporaryDir dir;
    makeProject(dir.path(), false);
    const Result<BankImages> images = Compile_Configuration(dir.path());
    QDir().mkpath(binFolder(dir.path()));
    for (auto _ : state) {
        if (const Result<void> failed = Write_Banks(*images, binFolder(dir.path())); !failed.ok())
            state.SkipWithError(qPrintable(failed.error().englishText()));
    }
}
BENCHMARK(writeBanks)->Unit(benchmark::kMillisecond);

// The whole buildProject on the short-name project, compile and write together, for comparison
// with the two benchmarks above.
void build(benchmark::State &state)
{
    QTemporaryDir dir;
    makeProject(dir.path(), false);
    for (auto _ : state) {
        if (const Result<void> failed = buildProject(dir.path()); !failed.ok())
            state.SkipWithError(qPrintable(failed.error().englishText()));
    }
}
BENCHMARK(build)->Unit(benchmark::kMillisecond);

} // namespace

// "--make-project DIR [--long-names]" writes the project and exits before any benchmark runs;
// bench_build and bench_gui_open start this binary this way.
int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--make-project") == 0) {
        makeProject(QString::fromLocal8Bit(argv[2]), argc >= 4 && std::strcmp(argv[3], "--long-names") == 0);
        return 0;
    }
    return runBenchmarks(argc, argv);
}
