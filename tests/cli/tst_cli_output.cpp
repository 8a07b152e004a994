/*
 * Tests how the ede, export and job commands write their output file. A write that fails past a
 * size limit keeps the old file and leaves no stray file beside it. Outputs that are special
 * files, folders, links to them, or the project's own files and bank files reached directly, by
 * link or by a winding path, are refused without changing the output or the project. "-" sends the
 * same content to standard output. Fixture builds a program folder with one configuration; args()
 * gives each command's line, and projectBytes() takes the before and after snapshots.
 */
#include "cli_run.h"
#include "core/image/bank_images.h"
#include "core/image/bank_set.h"
#include "special_files.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::SpecialFile;

// Declared as a metatype, though the rows pass the kind as an int and refusedOutputs converts it
// back.
Q_DECLARE_METATYPE(SpecialFile)

namespace {

// The project's XML files; refusal rows use the third, the object file, as a link target.
const QStringList projectFiles{"ParGen.xml", "ModbusTCPM_SetAccess.xml", "ModbusTCPM_BACnet_SetAccess.xml"};

// A program folder with one project of one object, and a folder for outputs.
struct Fixture {
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    // Built from dir, which must be initialized before these paths.
    QString project = dir.filePath(QStringLiteral("program/PROJECTS/Plant"));
    QString outputs = dir.filePath(QStringLiteral("out"));

    Fixture()
    {
        testsupport::writeFile(project + "/ParGen.xml",
                               "<Par_Gen><BACnet_DEV_IDE>1000</BACnet_DEV_IDE><BACnet_Type>0</BACnet_Type></Par_Gen>");
        testsupport::writeFile(project + "/ModbusTCPM_SetAccess.xml",
                               "<Modbus_to_BACnet><Modbus_Read/><Modbus_Write/></Modbus_to_BACnet>");
        testsupport::writeFile(project + "/ModbusTCPM_BACnet_SetAccess.xml",
                               "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\" "
                               "Position=\"0\" Bit=\"\" Length=\"4\" Mnemonic=\"Temp1\"/></BACnet_in_Read>"
                               "<BACnet_in_Write/></BACnet_to_Modbus>");
        // The outputs folder starts empty, so any leftover file of a failed write is visible.
        QDir().mkpath(outputs);
    }

    // The command line that writes the command's file to output.
    QStringList args(const QString &command, const QString &output) const
    {
        // ede and export need only the project; job also needs the program folder and an address.
        if (command == u"ede")
            return {"ede", project, output};
        if (command == u"export")
            return {"export", project, "bacnet-read", output};
        return {"--program-dir", program, "job", project, "--ip", "192.168.2.205", "-o", output};
    }

    // The project's files and everything in bin, by name.
    QMap<QString, QByteArray> projectBytes() const
    {
        // Names are keys, so two snapshots compare file by file; Hidden includes dot files a write
        // could leave in bin.
        QMap<QString, QByteArray> bytes;
        for (const QString &name : projectFiles)
            bytes[name] = testsupport::readFile(project + u'/' + name);
        const QDir bin(project + "/bin");
        for (const QString &name : bin.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            bytes["bin/" + name] = testsupport::readFile(bin.filePath(name));
        return bytes;
    }
};

const QStringList commands{"ede", "export", "job"};

// One row for each command that writes an output.
void addCommandRows()
{
    QTest::addColumn<QString>("command");
    for (const QString &command : commands)
        QTest::newRow(qPrintable(command)) << command;
}

// The EDE file holds the time of the export; two runs may differ there only.
QString withoutTime(QString text)
{
    // The timestamp cell is emptied, so outputs made at different times compare equal.
    return text.replace(QRegularExpression(QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;[^;]*;")),
                        QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;;"));
}

} // namespace

class TestCliOutput : public QObject {
    Q_OBJECT

private slots:
    void failedWriteKeepsOldOutput_data();
    void failedWriteKeepsOldOutput();
    void refusedOutputs_data();
    void refusedOutputs();
    void dashIsStandardOutput_data();
    void dashIsStandardOutput();
};

void TestCliOutput::failedWriteKeepsOldOutput_data()
{
    addCommandRows();
}

void TestCliOutput::failedWriteKeepsOldOutput()
{
    // Files may not grow past 64 bytes: the write fails as on a full disk.
    QFETCH(QString, command);
    Fixture f;
    const QString output = f.outputs + "/result";
    testsupport::writeFile(output, "the previous output");

    // The limit applies to the child process, and the system reports the write as "File too
    // large".
    const testsupport::CliRun run = testsupport::runCli(f.args(command, output), 64);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains("Cannot write " + QDir::toNativeSeparators(output) + ": File too large."),
             qPrintable(run.err));
    QCOMPARE(testsupport::readFile(output), QByteArray("the previous output"));
    // Only "result" remains: the failed write left no file of its own in the folder.
    QCOMPARE(QDir(f.outputs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"result"});
}

void TestCliOutput::refusedOutputs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("output");        // relative to the fixture's folder
    QTest::addColumn<int>("special");           // a SpecialFile made at the output, or -1
    QTest::addColumn<QString>("linkTo");        // else a link at the output to this, when given
    QTest::addColumn<QString>("messageHas");
    const QString plant = QStringLiteral("program/PROJECTS/Plant/");
    for (const QString &command : commands) {
        // Row names carry the command, so each command's rows stay distinct.
        const auto row = [&command](const QString &name) -> QTestData & { return QTest::newRow(qPrintable(command + ": " + name)); };
        row("FIFO") << command << "out/x" << int(SpecialFile::Fifo) << QString() << "it is a FIFO (named pipe)";
        row("link to a FIFO") << command << "out/x" << int(SpecialFile::LinkToFifo) << QString() << "it is a FIFO";
        row("folder") << command << "out/x" << int(SpecialFile::Folder) << QString() << "it is a folder";
        row("device node") << command << "out/x" << int(SpecialFile::DeviceNode) << QString()
                           << "it is a character device";
        for (const QString &name : projectFiles) {
            row(name) << command << plant + name << -1 << QString() << "is the project's own " + name;
        }
        // The winding path resolves to ParGen.xml and must be recognized as that file.
        row("ParGen.xml by a winding path") << command << "program/PROJECTS/../PROJECTS/Plant/./ParGen.xml" << -1
                                            << QString() << "is the project's own ParGen.xml";
        // A link in the outputs folder to the object file must be refused like the file itself.
        row("link to the object file") << command << "out/x" << -1 << plant + projectFiles[2]
                                       << "is the project's own ModbusTCPM_BACnet_SetAccess.xml";
        // The bank set: the five files, their record and what a build leaves
        // while it writes them (the next build removes it).
        const QStringList binFiles = bankFileNames() << "banks.manifest" << "bank1.bin.Ab12Cd";
        for (const QString &name : binFiles) {
            row("bin/" + name) << command << plant + "bin/" + name << -1 << QString()
                               << "is the project's own bin/" + name;
        }
        row("link to the bank record") << command << "out/x" << -1 << plant + "bin/banks.manifest"
                                       << "is the project's own bin/banks.manifest";
        // The winding path resolves to bank2_K64.bin.
        row("bank file by a winding path") << command << plant + "bin/../bin/./bank2_K64.bin" << -1 << QString()
                                           << "is the project's own bin/bank2_K64.bin";
    }
}

void TestCliOutput::refusedOutputs()
{
    QFETCH(QString, command);
    QFETCH(QString, output);
    QFETCH(int, special);
    QFETCH(QString, linkTo);
    QFETCH(QString, messageHas);
    Fixture f;
    // A build first, so bin holds a full bank set that refused writes must leave intact.
    const testsupport::CliRun build = testsupport::runCli({"build", f.project});
    QCOMPARE(build.exitCode, 0);
    const QString path = f.dir.filePath(output);
    // When the special file cannot be made, the row is skipped rather than failed.
    if (special >= 0 && !testsupport::makeSpecialFile(SpecialFile(special), path))
        QSKIP("this system does not let the test make it (a device node needs root)");
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(f.dir.filePath(linkTo), path));
    // The kind of the output before the run, so the check after it can show it was not replaced.
    const QString kindBefore = testsupport::kindAt(path);
    const QMap<QString, QByteArray> projectBefore = f.projectBytes();

    const testsupport::CliRun run = testsupport::runCli(f.args(command, path));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(messageHas), qPrintable(run.err));
    QCOMPARE(testsupport::kindAt(path), kindBefore);
    QCOMPARE(f.projectBytes(), projectBefore);
    // The bank set must still verify as a whole, not just keep its bytes.
    const Result<void> set = verifyBankSet(f.project + "/bin");
    QVERIFY2(set.ok(), qPrintable(set.ok() ? QString() : set.error().englishText()));
}

void TestCliOutput::dashIsStandardOutput_data()
{
    addCommandRows();
}

void TestCliOutput::dashIsStandardOutput()
{
    QFETCH(QString, command);
    Fixture f;
    const QString file = f.outputs + "/result";
    // The same command first writes to a file, as the reference for the "-" run.
    QCOMPARE(testsupport::runCli(f.args(command, file)).exitCode, 0);

    const testsupport::CliRun run = testsupport::runCli(f.args(command, "-"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.out.isEmpty());
    // The standard output must equal that file apart from the export time.
    QCOMPARE(withoutTime(run.out), withoutTime(QString::fromUtf8(testsupport::readFile(file))));
    // "-" must not create a file of that name in the current folder.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("-")));
}

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_cli_output.moc"
