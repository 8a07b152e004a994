/*
 * Checks the check command against ParGen's communication settings, the access tables, the user's
 * language file, and unreadable or missing projects. Each test builds a project in a temporary
 * folder and runs the CLI with a separate empty program folder. It then compares the exit status,
 * the lines on stderr, and "OK" on stdout. checksTheTables also runs build on the same project to
 * compare what the two commands refuse.
 */
#include "core/access/access_tables.h"
#include "core/communication/par_gen_file.h"

#include "../core/access/access_test_rows.h"
#include "cli_run.h"
#include "test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs tessiva-cli with a program folder of its own, so no user setting or
// language file of the build leaks in.
testsupport::CliRun runCli(const QString &programDir, const QStringList &args)
{
    return testsupport::runCli(QStringList{QStringLiteral("--program-dir"), programDir} + args);
}

} // namespace

class TestCliCheck : public QObject {
    Q_OBJECT

private slots:
    void checksTheCommunicationSettings_data()
    {
        QTest::addColumn<QByteArray>("parGen");  // empty: no ParGen.xml
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("errLines");

        // A missing ParGen.xml is checked as the defaults and passes.
        QTest::newRow("no ParGen.xml: the defaults") << QByteArray() << 0 << QStringList{};
        // The written defaults pass too, so a file holding the defaults and no file at all agree.
        QTest::newRow("defaults written") << serializeParGen(ParGen{}) << 0 << QStringList{};

        // Three faults go in one file. The messages number positions from one: index 1 of ip is
        // reported as "IP Address 2" and index 2 of mask as "SUBNET Mask 3".
        ParGen wrong;
        wrong.ip[1] = QString();
        wrong.mask[2] = QStringLiteral("300");
        // 100001 is one above the 100000 ms limit named in the message.
        wrong.modbusTimeout = QStringLiteral("100001");
        QTest::newRow("every failure, in order")
            << serializeParGen(wrong) << 1
            << QStringList{"Error BACnet!! IP Address 2 must be between 0 and 255",
                           "Error BACnet!! SUBNET Mask 3 must be between 0 and 255",
                           "Error Modbus TCP Master!! TimeOut must be between 0 and 100000ms"};

        ParGen mstp;
        // In MS/TP mode the network must lie between 1 and 65534, so 65535 is one over. Port 0 is
        // refused by the port rule.
        mstp.bacnetType = Bacnet_Type_Mstp;
        mstp.serNetwork = QStringLiteral("65535");
        mstp.modbusPort = QStringLiteral("0");
        QTest::newRow("MS/TP mode")
            << serializeParGen(mstp) << 1
            << QStringList{"Error BACnet!! Network must be between 1 and 65534",
                           "Error Modbus TCP Master!! Port must be between 0 and 65535, and different from 10000 and 0"};
    }
    void checksTheCommunicationSettings()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, exitCode);
        QFETCH(QStringList, errLines);
        QTemporaryDir programDir;
        QTemporaryDir project;
        // An empty parGen leaves the file out altogether.
        if (!parGen.isEmpty())
            testsupport::writeFile(project.filePath(QStringLiteral("ParGen.xml")), parGen);

        const testsupport::CliRun run = runCli(programDir.path(), {QStringLiteral("check"), project.path()});
        QCOMPARE(run.exitCode, exitCode);
        // The whole list is compared, so any extra stderr line also fails.
        QCOMPARE(run.errLines(), errLines);
        QCOMPARE(run.out, exitCode == 0 ? QStringLiteral("OK\n") : QString());
    }

    // The tables' validations and the build's refusals: the first line is the
    // message the first dialog would show, warnings never fail the check.
    void checksTheTables_data()
    {
        using namespace accesstest;
        QTest::addColumn<QByteArray>("parGen");  // empty: no ParGen.xml
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QByteArray>("objects");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");
        // builds tells whether build, run on the same project, must exit 0.
        QTest::addColumn<bool>("builds");

        AccessTables requests = blankRequestTables();
        // Port 70000 in row 2 fails check, yet builds is true for this row.
        fill(requests.read(), {readRequest(), readRequest({"Port=70000", "Position=1439"})});
        QTest::newRow("request row") << QByteArray() << serializeAccessTables(requests) << QByteArray() << 1
                                     << "Error row 2!! [Modbus Read] Port must be between 0 and 65535" << true;

        requests = blankRequestTables();
        // 1000 read rows plus 25 write rows make 1025 requests, one over the 1024 limit named.
        // Build refuses them too.
        for (int r = 0; r < 1000; ++r)
            requests.read().rows[std::size_t(r)] = readRequest();
        for (int r = 0; r < 25; ++r)
            requests.write().rows[std::size_t(r)] = writeRequest();
        QTest::newRow("1025 requests") << QByteArray() << serializeAccessTables(requests) << QByteArray() << 1
                                       << "Error!! Too many Requests. Max requests 1024" << false;

        AccessTables objects = blankObjectTables(true);
        // 1000 plus 24 objects make 1024. Each gets its own mnemonic, so no repeated-name warning
        // comes first.
        for (int r = 0; r < 1000; ++r)
            objects.read().rows[std::size_t(r)] = readObject({"Mnemonic=r" + QString::number(r)});
        for (int r = 0; r < 24; ++r)
            objects.write().rows[std::size_t(r)] = writeObject({"Mnemonic=w" + QString::number(r)});
        // With this description limit, the expected message gives a maximum of 1000, so 1024
        // objects fail where the requests row allowed 1024.
        const QByteArray longNames = "<Par_Gen><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>";
        QTest::newRow("1024 long-name objects") << longNames << QByteArray() << serializeAccessTables(objects) << 1
                                                << "Error!! Too many Requests. Max requests 1000" << false;

        objects = blankObjectTables(false);
        // The same mnemonic twice gives only a warning: exit 0, OK on stdout, and the build still
        // succeeds.
        fill(objects.read(), {readObject({"Mnemonic=Same"}), readObject({"Mnemonic=Same"})});
        QTest::newRow("repeated names warn") << QByteArray() << QByteArray() << serializeAccessTables(objects) << 0
                                             << "warning: the object name \"Same\" repeats: BACnet in Read row 1, "
                                                "BACnet in Read row 2" << true;

        // A request file without its Modbus_Write section stops loading, and both check and build
        // refuse it.
        QTest::newRow("file stopped loading")
            << QByteArray() << QByteArray("<BACnet_to_Modbus><Modbus_Read/></BACnet_to_Modbus>") << QByteArray() << 1
            << "ModbusTCPM_SetAccess.xml: the section Modbus_Write is missing; open the table in Set Modbus Access and "
               "save it again." << false;
    }
    void checksTheTables()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, requests);
        QFETCH(QByteArray, objects);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QFETCH(bool, builds);
        QTemporaryDir programDir;
        QTemporaryDir project;
        const auto put = [&](const char *name, const QByteArray &bytes) {
            // An empty column means that file is not written at all.
            if (!bytes.isEmpty())
                testsupport::writeFile(project.filePath(QLatin1StringView(name)), bytes);
        };
        put("ParGen.xml", parGen);
        put("ModbusTCPM_SetAccess.xml", requests);
        put("ModbusTCPM_BACnet_SetAccess.xml", objects);

        const testsupport::CliRun run = runCli(programDir.path(), {QStringLiteral("check"), project.path()});
        QCOMPARE(run.exitCode, exitCode);
        // Every row expects at least one stderr line, including the warning row that exits 0.
        QVERIFY(!run.errLines().isEmpty());
        QCOMPARE(run.errLines().front(), firstLine);
        QCOMPARE(run.out, exitCode == 0 ? QStringLiteral("OK\n") : QString());
        // What the build refuses check refuses too (the build takes values
        // out of range as their low bits, which only the editors refuse).
        const testsupport::CliRun build = runCli(programDir.path(), {QStringLiteral("build"), project.path()});
        QCOMPARE(build.exitCode == 0, builds);
    }

    void messagesInTheUsersLanguage()
    {
        QTemporaryDir programDir;
        // The language file in the program folder replaces entry 206. As the expected line shows,
        // the text from "/#/" onward does not appear in the message.
        testsupport::writeFile(programDir.filePath(QStringLiteral("LANGUAGE/English.lng")),
                               "STR 206 = Errore BACnet!! Indirizzo IP 1 /#/ reworded\n");
        QTemporaryDir project;
        ParGen p;
        // A non-number as the first IP address produces the message that the language file
        // replaced.
        p.ip[0] = QStringLiteral("x");
        testsupport::writeFile(project.filePath(QStringLiteral("ParGen.xml")), serializeParGen(p));

        const testsupport::CliRun run = runCli(programDir.path(), {QStringLiteral("check"), project.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines(), QStringList{"Errore BACnet!! Indirizzo IP 1"});
    }

    void unreadableProjectIsRefused()
    {
        QTemporaryDir programDir;
        QTemporaryDir project;
        testsupport::writeFile(project.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen>\n<BACnet_IP1>");
        const testsupport::CliRun run = runCli(programDir.path(), {QStringLiteral("check"), project.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.errLines().front().contains(QStringLiteral("ParGen.xml"))
                     && run.errLines().front().contains(QStringLiteral("line 2")),
                 qPrintable(run.errLines().front()));

        // A project folder that does not exist fails with status 1 and writes nothing to stdout.
        const testsupport::CliRun missing = runCli(programDir.path(), {QStringLiteral("check"), project.filePath("nothing")});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_cli_check.moc"
