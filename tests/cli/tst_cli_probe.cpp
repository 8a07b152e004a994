/*
 * Runs the tessiva-cli probe command as a child process against three local peers kept for the
 * whole test: a Modbus TCP test server with preset registers and coils, a port that refuses
 * connections, and a listener that never answers. initTestCase writes one shared project whose
 * read and write rows point at these peers. Each case names a row with --row and compares the exit
 * code, standard output and standard error word for word. Cases that need a misbehaving slave
 * build a one-row project of their own around a ScriptedResponder, whose callback turns each
 * received request into the bytes sent back. writeProject refuses any row whose address is not
 * this machine.
 */
#include "../core/access/access_test_rows.h"
#include "cli_run.h"
#include "modbus_test_server.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace accesstest;

// tessiva-cli probe against peers on 127.0.0.1; every row of the fixture
// addresses 127.0.0.1 only.
class TestCliProbe : public QObject {
    Q_OBJECT

private slots:
    // Every answers and failures row depends on the fixture written here, so it runs once before
    // all cases. The server must already listen, because its port goes into the rows.
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        // Read as one big-endian float, 0x41C8 0x0000 gives 25 and fills positions 10 to 13, so
        // the third register shows at position 14 in the answers table.
        m_server.setHoldingRegisters(30, {0x41C8, 0x0000, 0xFFFE});
        // These are coils 10 to 18. Packed low bit first, they give the bytes 0x0B and 0x01. With
        // Bit=3 in read row 2, coils 0 to 4 land in bits 3 to 7 of position 0 (1,1,0,1,0 gives
        // 0x58), and coils 5 to 8 land in bits 0 to 3 of position 1 (only coil 8 is set, giving
        // 0x08).
        m_server.setCoils(10, {true, true, false, true, false, false, false, false, true});

        const QString local = "IP_Address=127.0.0.1";
        const QString server = "Port=" + QString::number(m_server.port());
        // Read rows 1 to 5 are the float registers, the coils, the refusing port, the silent port,
        // and a row made invalid by a slave id of 256; the cases name them modbus-read:1 to
        // modbus-read:5.
        AccessTables tables = blankRequestTables();
        fill(tables.read(),
             {readRequest({local, server, "Type=Holding Register", "Address=30", "NPoint=3", "Position=10",
                           "Float_Conv=Y", "Endian=Big"}),
              readRequest({local, server, "Type=Coil Status", "Address=10", "NPoint=9", "Position=0", "Bit=3"}),
              readRequest({local, "Port=" + QString::number(m_refusing.port())}),
              readRequest({local, "Port=" + QString::number(m_silent.port())}),
              readRequest({local, server, "Slave_ID=256"})});
        // Only two write rows are filled, so modbus-write:3 lies past the filled part of the
        // table.
        fill(tables.write(),
             {writeRequest({local, server, "Type=Holding Register", "Address=30", "NPoint=2", "Force_F16=Y"}),
              writeRequest({local, server, "Type=Coil Status", "Address=10", "NPoint=1", "Bit=0"})});
        writeProject(m_project, tables);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("lines");

        // Each answer starts with the peer, unit, function code, address and count of the request
        // sent.
        const QString at = "127.0.0.1:" + QString::number(m_server.port());
        QTest::newRow("float registers")
            << "modbus-read:1"
            << QStringList{at + ", unit 1, function 3, address 30, count 3", "Registers: 0x41C8 0x0000 0xFFFE",
                           "Position 10: 25", "Position 14: 65534 (0xFFFE)"};
        QTest::newRow("coils from bit 3")
            << "modbus-read:2"
            << QStringList{at + ", unit 1, function 1, address 10, count 9", "Bits: 0x0B 0x01",
                           "Position 0: 0x58 (bits 3..7)", "Position 1: 0x08 (bits 0..3)"};
        // The write rows keep the unit 2 of writeRequest and are answered by reading back with
        // function 3 or 1, which is what neverWrites relies on.
        QTest::newRow("write registers read back")
            << "modbus-write:1"
            << QStringList{at + ", unit 2, function 3, address 30, count 2", "Registers: 0x41C8 0x0000",
                           "Position 0: 16840 (0x41C8)", "Position 2: 0 (0x0000)"};
        QTest::newRow("write coil read back")
            << "modbus-write:2"
            << QStringList{at + ", unit 2, function 1, address 10, count 1", "Bits: 0x01", "Position 0: 0x01 (bit 0)"};
    }

    void answers()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, lines);
        const testsupport::CliRun run = probe({"--row", row});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Output is compared whole: each expected line ends in a newline, and nothing else may be
        // printed.
        QCOMPARE(run.out, lines.join(u'\n') + u'\n');
    }

    // Write rows were tested too, and nothing but reads reached the slave.
    void neverWrites()
    {
        // Both write rows are probed again here, so the check does not depend on the order in
        // which cases run.
        for (const char *row : {"modbus-write:1", "modbus-write:2"})
            QCOMPARE(probe({"--row", row}).exitCode, 0);
        const QList<int> functions = m_server.functionsSeen();
        QVERIFY(!functions.isEmpty());
        // Modbus function codes 1 to 4 are the four read functions. Any other code seen by the
        // server fails the case, and the message names that code.
        for (int function : functions)
            QVERIFY2(function >= 1 && function <= 4, qPrintable(QString::number(function)));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");

        const QString refused = "127.0.0.1:" + QString::number(m_refusing.port());
        const QString silent = "127.0.0.1:" + QString::number(m_silent.port());
        QTest::newRow("refused") << QStringList{"--row", "modbus-read:3"}
                                 << "tessiva-cli: " + refused
                                        + " refused the connection: no Modbus TCP server listens on that port\n";
        // The 300 ms comes from the ParGen.xml written by writeProject; the next row shows
        // --timeout taking its place.
        QTest::newRow("time-out of ParGen.xml")
            << QStringList{"--row", "modbus-read:4"}
            << "tessiva-cli: " + silent + " did not answer unit id 1 within 300 ms\n";
        QTest::newRow("--timeout wins") << QStringList{"--timeout", "150", "--row", "modbus-read:4"}
                                        << "tessiva-cli: " + silent + " did not answer unit id 1 within 150 ms\n";
        // Slave_ID=256 is refused by the row check and reported with its row number and table
        // name.
        QTest::newRow("invalid row") << QStringList{"--row", "modbus-read:5"}
                                     << "tessiva-cli: Error row 5!! [Modbus Read] Slave ID must be between 0 and 255\n";
        QTest::newRow("past the table") << QStringList{"--row", "modbus-write:3"}
                                        << "tessiva-cli: Row 3 of Modbus Write holds no request\n";
    }

    // Every failure exits with 1 and must print exactly the one expected message.
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        const testsupport::CliRun run = probe(args);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, err);
    }

    // A reply that answers something else ends the probe with what differs,
    // and no value of it is shown.
    void wrongReplies_data()
    {
        // This is hex with spaces allowed: protocol id, length, unit id and PDU. The responder
        // puts the request's own transaction id in front, so only the field under test is wrong.
        QTest::addColumn<QString>("reply");  // the header after the transaction id, then the PDU
        QTest::addColumn<QString>("err");    // %1 the port

        // Unit 0x63 is 99. The length 5 counts unit, function, byte count and two data bytes,
        // which is the right length for a one-register answer.
        QTest::newRow("other unit") << "0000 0005 63 03 02 0001" << "127.0.0.1:%1 answered for unit 99, not 1";
        QTest::newRow("protocol 7") << "0007 0005 01 03 02 0001"
                                    << "127.0.0.1:%1 sent protocol id 7, not 0: the reply is not Modbus TCP";
        QTest::newRow("length 0") << "0000 0000 01 03 02 0001"
                                  << "127.0.0.1:%1 sent a reply whose header gives its length as 0 bytes; the answer "
                                     "to this request takes 5";
        QTest::newRow("length 65535") << "0000 FFFF 01 03 02 0001"
                                      << "127.0.0.1:%1 sent a reply whose header gives its length as 65535 bytes; the "
                                         "answer to this request takes 5";
        // 0x83 is function 3 with its high bit set, the Modbus exception form; codes 0 and 255 lie
        // outside the standard codes.
        QTest::newRow("exception 0") << "0000 0003 01 83 00"
                                     << "The slave answered with Modbus exception 0 (not a standard code)";
        QTest::newRow("exception 255") << "0000 0003 01 83 FF"
                                       << "The slave answered with Modbus exception 255 (not a standard code)";
    }

    void wrongReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, err);
        const QByteArray rest = QByteArray::fromHex(reply.toLatin1().replace(' ', ""));
        // The first two request bytes are its transaction id, echoed so that the reply matches the
        // request in everything but the field under test.
        const testsupport::ScriptedResponder responder([&](const QByteArray &request) { return request.left(2) + rest; });
        // A 5000 ms time-out leaves room for the wrong reply to be reported as such rather than as
        // a time-out.
        const testsupport::CliRun run = probeOneRow(responder.port(), {"--timeout", "5000"}, 1);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "tessiva-cli: " + err.arg(responder.port()) + u'\n');
    }

    void otherTransaction()
    {
        const testsupport::ScriptedResponder responder([](const QByteArray &request) {
            // XOR with 0x8000 flips the top bit, so the id differs from the one sent whatever its
            // value.
            const quint16 other = testsupport::transactionIdOf(request) ^ 0x8000;
            return testsupport::mbapFrame(other, 1, QByteArray::fromHex("03020001"));
        });
        const testsupport::CliRun run = probeOneRow(responder.port(), {"--timeout", "5000"}, 1);
        // The expected message needs the id the probe actually chose, taken from the request the
        // responder recorded.
        const quint16 sent = testsupport::transactionIdOf(responder.request());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QStringLiteral("tessiva-cli: 127.0.0.1:%1 answered transaction %2, not %3: the reply belongs "
                                         "to another request\n")
                              .arg(responder.port())
                              .arg(sent ^ 0x8000)
                              .arg(sent));
    }

    // A valid reply sent a byte at a time: the time-out holds for the whole
    // of it.
    void tricklingReplyTimesOut()
    {
        const testsupport::ScriptedResponder responder(
            [](const QByteArray &request) {
                // Function 3 with byte count 0x14 and 20 zero bytes is a correct answer to 10
                // registers; only its pace makes it fail.
                return testsupport::mbapFrame(testsupport::transactionIdOf(request), 1,
                                              QByteArray::fromHex("0314") + QByteArray(20, '\0'));
            },
            150);
        const testsupport::CliRun run = probeOneRow(responder.port(), {"--timeout", "500"}, 10);
        QCOMPARE(run.exitCode, 1);
        // The request line reaches standard output even though the reply never completes in time.
        QCOMPARE(run.out, QStringLiteral("127.0.0.1:%1, unit 1, function 3, address 0, count 10\n").arg(responder.port()));
        QCOMPARE(run.err,
                 QStringLiteral("tessiva-cli: 127.0.0.1:%1 did not answer unit id 1 within 500 ms\n").arg(responder.port()));
    }

    void notAFolder()
    {
        const testsupport::CliRun run = testsupport::runCli(
            {"--program-dir", m_programDir.path(), "probe", m_project.filePath("nothing"), "--row", "modbus-read:1"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.endsWith(" is not a project folder\n"), qPrintable(run.err));
    }

private:
    testsupport::CliRun probe(const QStringList &args) const
    {
        // Every run gets the test's own program folder and the shared project, and the case's
        // arguments follow the project path.
        return testsupport::runCli(QStringList{"--program-dir", m_programDir.path(), "probe", m_project.path()} + args);
    }

    // Probes a project of one read row: count holding registers from address
    // 0 of unit 1 at the port.
    testsupport::CliRun probeOneRow(quint16 port, const QStringList &args, int count) const
    {
        // The temporary project exists for this call only; it is removed on return, after runCli
        // has given back its result.
        const QTemporaryDir project;
        AccessTables tables = blankRequestTables();
        // The readRequest defaults supply unit 1, holding registers and position 0, which the
        // callers' expected messages rely on.
        fill(tables.read(), {readRequest({"IP_Address=127.0.0.1", "Port=" + QString::number(port), "Address=0",
                                          "NPoint=" + QString::number(count)})});
        writeProject(project, tables);
        return testsupport::runCli(QStringList{"--program-dir", m_programDir.path(), "probe", project.path(), "--row",
                                               "modbus-read:1"}
                                   + args);
    }

    // The probe contacts whatever the rows name: they must name this machine only.
    static void writeProject(const QTemporaryDir &project, const AccessTables &tables)
    {
        for (const CellTable &grid : tables.grids) {
            for (const QStringList &row : grid.rows)
                QVERIFY2(row[request_column::Ip].isEmpty() || row[request_column::Ip] == u"127.0.0.1", qPrintable(row[0]));
        }
        testsupport::writeFile(project.filePath("ModbusTCPM_SetAccess.xml"), serializeAccessTables(tables));
        // This is the time-out the probe uses when no --timeout is given.
        testsupport::writeFile(project.filePath("ParGen.xml"),
                               "<ParGen><ModbusTCPM_TIMEOUT>300</ModbusTCPM_TIMEOUT></ParGen>");
    }

    // It must be listening before initTestCase, because its port appears in the rows and in the
    // expected lines.
    testsupport::ModbusTestServer m_server;
    // Its connections are refused; read row 3 uses it.
    testsupport::RefusingPort m_refusing;
    // It accepts connections but never replies; read row 4 uses it.
    testsupport::SilentListener m_silent;
    // Passed as --program-dir, so the runs use a program folder of their own.
    QTemporaryDir m_programDir;
    QTemporaryDir m_project;
};

QTEST_GUILESS_MAIN(TestCliProbe)
#include "tst_cli_probe.moc"
