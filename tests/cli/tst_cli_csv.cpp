/*
 * Tests export and import of access tables through the CLI, as CSV and as an xlsx workbook. Each
 * test serializes tables built with the accesstest row helpers into the project's XML file, runs
 * the CLI as a child process with a temporary program folder, and then compares that file byte for
 * byte with what was saved. A round trip must restore the file exactly, while a refused, failed or
 * dry-run import must leave it untouched. Messages on standard output and standard error are
 * checked word for word where their wording matters.
 */
#include "../core/access/access_test_rows.h"
#include "cli_run.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace accesstest;

namespace {

// Every run gets its own program folder, passed with --program-dir ahead of the command.
testsupport::CliRun runCli(const QString &programDir, const QStringList &args)
{
    return testsupport::runCli(QStringList{QStringLiteral("--program-dir"), programDir} + args);
}

} // namespace

class TestCliCsv : public QObject {
    Q_OBJECT

private slots:
    void exportThenImportKeepsTheFile()
    {
        QTemporaryDir programDir;
        QTemporaryDir project;
        AccessTables objects = blankObjectTables(false);
        // The second mnemonic holds quotes, a semicolon and a non-ASCII letter, so the CSV quoting
        // and the text encoding must both round trip.
        fill(objects.read(), {readObject({"Mnemonic=T1"}), readObject({QStringLiteral("Mnemonic=Caldaia; \"nord\" è")})});
        fill(objects.write(), {writeObject()});
        const QString file = project.filePath("ModbusTCPM_BACnet_SetAccess.xml");
        const QByteArray saved = serializeAccessTables(objects);
        testsupport::writeFile(file, saved);

        // Each table is exported and then imported into the same project, and the XML must come
        // back byte for byte after each one.
        for (const QString table : {"bacnet-read", "bacnet-write"}) {
            const QString csv = programDir.filePath(table + ".csv");
            const testsupport::CliRun exported = runCli(programDir.path(), {"export", project.path(), table, csv});
            QCOMPARE(exported.exitCode, 0);
            const testsupport::CliRun imported = runCli(programDir.path(), {"import", project.path(), table, csv});
            QCOMPARE(imported.exitCode, 0);
            QVERIFY2(imported.out.contains("rows imported"), qPrintable(imported.out));
            QCOMPARE(testsupport::readFile(file), saved);
        }

        // Standard output, with the separator asked for.
        const testsupport::CliRun toStdout =
            runCli(programDir.path(), {"export", project.path(), "bacnet-write", "-", "--comma"});
        QCOMPARE(toStdout.exitCode, 0);
        // A leading U+FEFF is removed before comparing, so the check holds whether or not the
        // output starts with a byte order mark; the rows end with CR LF and use the comma asked
        // for.
        QCOMPARE(QString(toStdout.out).remove(QChar(0xFEFF)), QStringLiteral("Data Type,Eng. Unit,Position,Start Bit,Length,Mnemonic\r\n"
                                              "Analog Out,62,0,,4,SP1\r\n"));
    }

    void importWithABadCellChangesNothing()
    {
        QTemporaryDir programDir;
        QTemporaryDir project;
        AccessTables requests = blankRequestTables();
        fill(requests.read(), {readRequest()});
        const QString file = project.filePath("ModbusTCPM_SetAccess.xml");
        const QByteArray saved = serializeAccessTables(requests);
        testsupport::writeFile(file, saved);
        const QString csv = programDir.filePath("in.csv");
        // The one data row has Slave ID 300, outside the range the error message states.
        testsupport::writeFile(csv, "Slave IP Address;Port;Slave ID;Type;Address;NPoint;Poll Time;Max Error;Position;"
                                    "Start Bit;Float Conv;Endian;Mul. Factor;Signed;Swap W;Mnemonic\n"
                                    "10.0.0.1;502;300;Holding Register;0;1;1000;3;0;;N;Little;1;N;N;x\n");

        const testsupport::CliRun run = runCli(programDir.path(), {"import", project.path(), "modbus-read", csv, "--append"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines(), (QStringList{csv + ":2:3: Error row 2!! [Modbus Read] Slave ID must be between 0 and 255",
                                              "tessiva-cli: nothing was imported"}));
        // Even with --append, one bad cell stops the whole import.
        QCOMPARE(testsupport::readFile(file), saved);
    }

    void bothTablesThroughAWorkbook()
    {
        QTemporaryDir programDir;
        QTemporaryDir project;
        AccessTables objects = blankObjectTables(false);
        // Mnemonics a spreadsheet could take for a formula, a number with leading zeros or a
        // negative number; they must come back as the same text.
        fill(objects.read(), {readObject({"Mnemonic==SUM(A1)"}), readObject({"Mnemonic='00123"})});
        fill(objects.write(), {writeObject({"Mnemonic=-1"})});
        const QString file = project.filePath("ModbusTCPM_BACnet_SetAccess.xml");
        const QByteArray saved = serializeAccessTables(objects);
        testsupport::writeFile(file, saved);
        const QString book = programDir.filePath("points.xlsx");

        // "bacnet" writes both tables into the one workbook.
        QCOMPARE(runCli(programDir.path(), {"export", project.path(), "bacnet", book}).exitCode, 0);
        // The project is blanked, so only the two imports below can restore the saved bytes.
        testsupport::writeFile(file, serializeAccessTables(blankObjectTables(false)));
        for (const QString table : {"bacnet-read", "bacnet-write"}) {
            const testsupport::CliRun imported = runCli(programDir.path(), {"import", project.path(), table, book});
            QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        }
        // Both imports from the one workbook together must rebuild the original file.
        QCOMPARE(testsupport::readFile(file), saved);
    }

    // A program away from its build and installation finds no workbook
    // module: it says so and writes nothing; CSV still works.
    void withoutTheWorkbookModuleOnlyWorkbooksFail()
    {
        // The binary is copied alone into an empty folder, away from the files it would otherwise
        // find beside it.
        QTemporaryDir elsewhere;
        QTemporaryDir project;
        const QString cli = elsewhere.filePath("tessiva-cli");
        QVERIFY(QFile::copy(testsupport::programDir() + QStringLiteral("/tessiva-cli"), cli));
        testsupport::writeFile(project.filePath("ModbusTCPM_SetAccess.xml"), serializeAccessTables(blankRequestTables()));
        const QStringList programDir{QStringLiteral("--program-dir"), elsewhere.path()};

        const QString book = elsewhere.filePath("points.xlsx");
        const testsupport::CliRun refused =
            testsupport::runProgram(cli, programDir + QStringList{"export", project.path(), "modbus", book});
        QCOMPARE(refused.exitCode, 1);
        // The refusal names the module it could not load.
        QVERIFY2(refused.err.contains("spreadsheet files (xlsx) cannot be read or written: ")
                     && refused.err.contains("libtessiva_xlsx_book.so"),
                 qPrintable(refused.err));
        // The refused export must not leave even an empty or partial workbook.
        QVERIFY(!QFileInfo::exists(book));

        const QString csv = elsewhere.filePath("points.csv");
        const testsupport::CliRun exported =
            testsupport::runProgram(cli, programDir + QStringList{"export", project.path(), "modbus-read", csv});
        // The same copied binary still exports CSV, so only workbook files depend on the module.
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    }

    void dryRunListsTheChangeAndWritesNothing()
    {
        QTemporaryDir programDir;
        QTemporaryDir project;
        AccessTables requests = blankRequestTables();
        // Two rows, the first with factor 0.001, so the CSV below changes one row and drops the
        // other.
        fill(requests.read(), {readRequest({"MultiplicationFactor=0.001"}), readRequest({"Mnemonic=b"})});
        const QString file = project.filePath("ModbusTCPM_SetAccess.xml");
        const QByteArray saved = serializeAccessTables(requests);
        testsupport::writeFile(file, saved);
        // As a spreadsheet with a decimal comma saves it: the factor became 1,
        // the second row is gone, a column is missing.
        const QString csv = programDir.filePath("in.csv");
        testsupport::writeFile(csv, "Slave IP Address;Port;Slave ID;Type;Address;NPoint;Poll Time;Max Error;Position;"
                                    "Start Bit;Float Conv;Endian;Mul. Factor;Signed;Mnemonic\n"
                                    "192.168.1.10;502;1;Holding Register;0;10;1000;3;0;;N;Little;1;N;flow\n");

        const testsupport::CliRun run =
            runCli(programDir.path(), {"import", project.path(), "modbus-read", csv, "--dry-run"});
        QCOMPARE(run.exitCode, 0);
        // The report counts rows and cells, lists each changed cell with its old and new text,
        // flags the factor that went from 0.001 to 1, and lists the missing second row as removed.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"1 rows in the file: 0 rows added, 1 removed, 1 changed; 2 cells change",
                              "row 1, Mul. Factor: \"0.001\" → \"1\"  [likely changed by a spreadsheet: check this number]",
                              "row 1, Swap W: \"N\" → \"\"", "row 2: removed"}));
        QCOMPARE(run.errLines(), (QStringList{csv + ":1: warning: the column \"Swap W\" is missing from the file; "
                                                    "its cells are left empty"}));
        // --dry-run only reports, and the project file keeps its bytes.
        QCOMPARE(testsupport::readFile(file), saved);
    }
};

QTEST_GUILESS_MAIN(TestCliCsv)
#include "tst_cli_csv.moc"
