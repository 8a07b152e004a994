/*
 * Drives ModbusTcpReader::read against the loopback peers from modbus_test_server. One
 * ModbusTestServer, shared by the whole test case, answers the well-formed reads. Each failure
 * test builds its own peer: refusing, silent, scripted with wrong replies, trickling, or
 * cancelled. initTestCase loads fixed values into the server's tables, and the data functions
 * expect exactly those values. Each check compares the ProbeAnswer's failure kind and English
 * reason; successful reads also compare the values and the function codes the server logged.
 */
#include "core/probe/probe_decode.h"
#include "modbus/modbus_tcp_reader.h"
#include "modbus_test_server.h"

#include <QTest>

#include <chrono>
#include <future>

using testsupport::ModbusTestServer;
using testsupport::RefusingPort;
using testsupport::ScriptedResponder;
using testsupport::SilentListener;

// ProbeRequest and ProbeAnswer serve as QTest column types and through QFETCH, which needs them
// declared as metatypes.
Q_DECLARE_METATYPE(ProbeRequest)
Q_DECLARE_METATYPE(ProbeAnswer)

namespace {

ProbeRequest requestTo(quint16 port, ProbeFunction function, int address, int count, int timeoutMs = 2000)
{
    return ProbeRequest{"127.0.0.1", port, 1, function, quint16(address), quint16(count), timeoutMs};
}

// A cancelled or failing read must come back long before its own time-out;
// this bound only keeps a broken reader from holding the test forever.
constexpr auto Return_Bound = std::chrono::seconds(20);

} // namespace

class TestModbusTcpReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The server binds at construction; the whole case fails here if libmodbus could not
        // listen.
        QVERIFY(m_server.isListening());
        m_server.setCoils(10, {true, false, true, true, false, false, false, true, true});
        m_server.setInputs(20, {false, true, true});
        // 0x41C8 0x0000 is the IEEE 754 single 25.0 in big-endian word order; the float rows read
        // it back as "Position 6: 25".
        m_server.setHoldingRegisters(30, {0x41C8, 0x0000, 0xFFFE});
        // Registers 40 and 41 hold the layout the little-endian row expects; registers 42 and 43
        // hold the big-endian value with its words swapped.
        m_server.setInputRegisters(40, {0xC841, 0x0000, 0x0000, 0x41C8});
    }

    void eachFunction_data()
    {
        QTest::addColumn<ProbeRequest>("request");
        QTest::addColumn<ProbeAnswer>("answer");

        const quint16 port = m_server.port();
        QTest::newRow("1 read coils") << requestTo(port, ProbeFunction::ReadCoils, 10, 9)
                                      << ProbeAnswer::ofBits({true, false, true, true, false, false, false, true, true});
        QTest::newRow("2 read discrete inputs")
            << requestTo(port, ProbeFunction::ReadDiscreteInputs, 20, 3) << ProbeAnswer::ofBits({false, true, true});
        QTest::newRow("3 read holding registers") << requestTo(port, ProbeFunction::ReadHoldingRegisters, 30, 3)
                                                  << ProbeAnswer::ofRegisters({0x41C8, 0x0000, 0xFFFE});
        QTest::newRow("4 read input registers") << requestTo(port, ProbeFunction::ReadInputRegisters, 40, 4)
                                                << ProbeAnswer::ofRegisters({0xC841, 0x0000, 0x0000, 0x41C8});
        // Address 99 is the last of Table_Size = 100 entries and is still answered, unlike address
        // 100 in exceptionFromTheSlave.
        QTest::newRow("the table's last register") << requestTo(port, ProbeFunction::ReadHoldingRegisters, 99, 1)
                                                   << ProbeAnswer::ofRegisters({0x0000});
    }

    void eachFunction()
    {
        QFETCH(ProbeRequest, request);
        QFETCH(ProbeAnswer, answer);
        // The server is shared across rows, so the snapshot limits the check to this read. Exactly
        // one new request must be logged, and it matches only if each ProbeFunction's value is its
        // function code on the wire.
        const QList<int> before = m_server.functionsSeen();
        ModbusTcpReader reader;
        QCOMPARE(reader.read(request), answer);
        QCOMPARE(m_server.functionsSeen(), before + QList<int>{int(request.function)});
    }

    // What the slave holds, read as the gateway will store it.
    void floatsAsTheGatewayStoresThem_data()
    {
        QTest::addColumn<ProbeRequest>("request");
        QTest::addColumn<quint8>("flags");
        QTest::addColumn<quint8>("options");
        QTest::addColumn<QStringList>("lines");

        const quint16 port = m_server.port();
        QTest::newRow("big endian") << requestTo(port, ProbeFunction::ReadHoldingRegisters, 30, 2) << Flag_Float
                                    << quint8(0) << QStringList{"Registers: 0x41C8 0x0000", "Position 6: 25"};
        QTest::newRow("little endian") << requestTo(port, ProbeFunction::ReadInputRegisters, 40, 2)
                                       << quint8(Flag_Float | Flag_Little_Endian) << quint8(0)
                                       << QStringList{"Registers: 0xC841 0x0000", "Position 6: 25"};
        QTest::newRow("big endian, words swapped")
            << requestTo(port, ProbeFunction::ReadInputRegisters, 42, 2) << Flag_Float << Option_Swap_Words
            << QStringList{"Registers: 0x0000 0x41C8", "Position 6: 25"};
    }

    void floatsAsTheGatewayStoresThem()
    {
        QFETCH(ProbeRequest, request);
        QFETCH(quint8, flags);
        QFETCH(quint8, options);
        QFETCH(QStringList, lines);
        ModbusRequest slot;
        // Position 6 becomes the "Position 6:" prefix of the decoded line.
        slot.position = 6;
        slot.flags = flags;
        slot.options = options;
        ModbusTcpReader reader;
        QCOMPARE(answerLines(slot, reader.read(request)), lines);
    }

    // The slave refuses an address beyond its table: exception 2.
    void exceptionFromTheSlave()
    {
        ModbusTcpReader reader;
        const ProbeAnswer answer =
            reader.read(requestTo(m_server.port(), ProbeFunction::ReadHoldingRegisters, ModbusTestServer::Table_Size, 2));
        QCOMPARE(answer.failure, ProbeFailure::Exception);
        QCOMPARE(answer.exceptionCode, 2);
        QCOMPARE(answer.reason.englishText(), "The slave answered with Modbus exception 2 (illegal data address)");
    }

    void refusedConnection()
    {
        // The RefusingPort stays alive across the read, so its port stays held and keeps refusing.
        const RefusingPort refusing;
        ModbusTcpReader reader;
        const ProbeRequest request = requestTo(refusing.port(), ProbeFunction::ReadCoils, 0, 1);
        const ProbeAnswer answer = reader.read(request);
        QCOMPARE(answer.failure, ProbeFailure::Refused);
        QCOMPARE(answer.reason.englishText(),
                 QStringLiteral("127.0.0.1:%1 refused the connection: no Modbus TCP server listens on that port")
                     .arg(refusing.port()));
    }

    // Connected, and no answer ever comes.
    void responseTimeout()
    {
        const SilentListener silent;
        ModbusTcpReader reader;
        // The 200 ms time-out reappears in the expected message.
        const ProbeRequest request = requestTo(silent.port(), ProbeFunction::ReadHoldingRegisters, 0, 1, 200);
        const ProbeAnswer answer = reader.read(request);
        QCOMPARE(answer.failure, ProbeFailure::ResponseTimeout);
        QCOMPARE(answer.reason.englishText(),
                 QStringLiteral("127.0.0.1:%1 did not answer unit id 1 within 200 ms").arg(silent.port()));
    }

    // The connection itself never opens.
    void connectTimeout()
    {
        // With the queue filled, the reader's connect never completes, so the time-out hits the
        // connect phase.
        const SilentListener silent(SilentListener::Full);
        ModbusTcpReader reader;
        const ProbeAnswer answer = reader.read(requestTo(silent.port(), ProbeFunction::ReadCoils, 0, 1, 200));
        QCOMPARE(answer.failure, ProbeFailure::ConnectTimeout);
        QCOMPARE(answer.reason.englishText(),
                 QStringLiteral("No connection to 127.0.0.1:%1 within 200 ms: check the address and that the device "
                                "is switched on")
                     .arg(silent.port()));
    }

    // Each way a reply can answer something else, refused in words; the
    // values it carries are never shown as the slave's.
    void repliesToSomethingElse_data()
    {
        QTest::addColumn<int>("transactionShift");  // added to the request's id
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("length");            // of the header, -1: what follows
        QTest::addColumn<int>("unit");
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");  // {port}, the request's transaction id {sent} and the next {next}

        // Function 3, byte count 4, then the four bytes of two registers, matching the two
        // registers every row asks for.
        const QByteArray values = QByteArray::fromHex("0304002A0007");  // two registers, as asked
        // Returns the row by reference, so the << chain fills that same row.
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        const int malformed = int(ProbeFailure::Malformed);
        // In this row only the unit id, 99, differs from a correct reply.
        row("other unit") << 0 << 0 << -1 << 99 << values << malformed << "127.0.0.1:{port} answered for unit 99, not 1";
        // A shift of 1 gives the reply the id sent + 1, which is {next} in the message.
        row("other transaction") << 1 << 0 << -1 << 1 << values << malformed
                                 << "127.0.0.1:{port} answered transaction {next}, not {sent}: the reply belongs to another request";
        row("protocol 7") << 0 << 7 << -1 << 1 << values << malformed
                          << "127.0.0.1:{port} sent protocol id 7, not 0: the reply is not Modbus TCP";
        const QString length = "127.0.0.1:{port} sent a reply whose header gives its length as %1 bytes; the answer "
                               "to this request takes 7";
        // Both 0 and 65535 differ from 7, the right length: the unit byte, function, byte count
        // and four value bytes.
        row("length 0") << 0 << 0 << 0 << 1 << values << malformed << length.arg(0);
        row("length 65535") << 0 << 0 << 65535 << 1 << values << malformed << length.arg(65535);
        row("other function") << 0 << 0 << -1 << 1 << QByteArray::fromHex("0404002A0007") << malformed
                              << "127.0.0.1:{port} answered with function 4, not 3";
        // 0x83 is function 3 with the high bit set, an exception reply; codes 0 and 255 are
        // outside the standard ones.
        row("exception 0") << 0 << 0 << -1 << 1 << QByteArray::fromHex("8300") << int(ProbeFailure::Exception)
                           << "The slave answered with Modbus exception 0 (not a standard code)";
        row("exception 255") << 0 << 0 << -1 << 1 << QByteArray::fromHex("83FF") << int(ProbeFailure::Exception)
                             << "The slave answered with Modbus exception 255 (not a standard code)";
        // The header promises 7 bytes but only the unit byte and 4 bytes of PDU follow before the
        // responder closes the connection.
        row("cut short") << 0 << 0 << 7 << 1 << values.left(4) << malformed
                         << "127.0.0.1:{port} closed the connection before its answer was complete";
    }

    void repliesToSomethingElse()
    {
        QFETCH(int, transactionShift);
        QFETCH(int, protocol);
        QFETCH(int, length);
        QFETCH(int, unit);
        QFETCH(QByteArray, pdu);
        QFETCH(int, failure);
        QFETCH(QString, message);
        // The lambda captures the fetched values by reference. The responder is declared after
        // them, so it is destroyed, and its thread joined, before they go.
        const ScriptedResponder responder([&](const QByteArray &request) {
            return testsupport::mbapFrame(quint16(testsupport::transactionIdOf(request) + transactionShift),
                                          quint8(unit), pdu, quint16(protocol), length);
        });
        ModbusTcpReader reader;
        const ProbeAnswer answer = reader.read(requestTo(responder.port(), ProbeFunction::ReadHoldingRegisters, 0, 2));
        // Read after read() has returned, so the responder has already stored the request.
        const quint16 sent = testsupport::transactionIdOf(responder.request());
        QCOMPARE(answer.failure, ProbeFailure(failure));
        QCOMPARE(answer.reason.englishText(), message.replace("{port}", QString::number(responder.port()))
                                                  .replace("{sent}", QString::number(sent))
                                                  .replace("{next}", QString::number(quint16(sent + 1))));
        // A refused reply must not pass any of its register values on.
        QVERIFY(answer.registers.isEmpty());
    }

    // A slave that sends a valid reply a byte at a time cannot stretch the
    // test past its time-out: the one deadline covers the whole reply.
    void tricklingReplyEndsAtTheDeadline()
    {
        // The byte count 0x14 is 20, for ten registers. The frame is 6 header bytes + 1 unit + 22
        // PDU bytes = 29 bytes; at 100 ms each that takes about 2.9 s, far past the 300 ms
        // deadline.
        const QByteArray values = QByteArray::fromHex("0314") + QByteArray(20, '\x01');  // ten registers
        const ScriptedResponder responder(
            [&](const QByteArray &request) { return testsupport::mbapFrame(testsupport::transactionIdOf(request), 1, values); },
            100);
        ModbusTcpReader reader;
        const ProbeAnswer answer = reader.read(requestTo(responder.port(), ProbeFunction::ReadHoldingRegisters, 0, 10, 300));
        QCOMPARE(answer.failure, ProbeFailure::ResponseTimeout);
        QCOMPARE(answer.reason.englishText(),
                 QStringLiteral("127.0.0.1:%1 did not answer unit id 1 within 300 ms").arg(responder.port()));
    }

    // Unit ids 248 to 254 go on the wire like any other.
    void everyUnitId()
    {
        const ScriptedResponder responder([](const QByteArray &request) {
            // Echoes the unit id from byte 6, the first byte after the 6-byte header, so the reply
            // matches whatever unit was sent.
            return testsupport::mbapFrame(testsupport::transactionIdOf(request), quint8(request.at(6)),
                                          QByteArray::fromHex("0101") + char(0x01));
        });
        ModbusTcpReader reader;
        ProbeRequest request = requestTo(responder.port(), ProbeFunction::ReadCoils, 0, 1);
        request.unitId = 250;
        QCOMPARE(reader.read(request), ProbeAnswer::ofBits({true}));
        // mid(2) drops the transaction id. The rest is protocol 0000, length 0006, unit fa (250),
        // function 01, address 0000 and count 0001.
        QCOMPARE(responder.request().mid(2).toHex(), QByteArray("00000006fa0100000001"));
    }

    // Cancel ends a read that waits for an answer, or for the connection,
    // long before its time-out; the reader stays cancelled.
    void cancelHangingRead_data()
    {
        QTest::addColumn<int>("queue");
        QTest::newRow("waiting for the answer") << int(SilentListener::Open);
        QTest::newRow("waiting for the connection") << int(SilentListener::Full);
    }

    void cancelHangingRead()
    {
        QFETCH(int, queue);
        const SilentListener silent{SilentListener::Queue(queue)};
        ModbusTcpReader reader;
        // The 60 s time-out means only cancel() can end the read within Return_Bound.
        const ProbeRequest request = requestTo(silent.port(), ProbeFunction::ReadHoldingRegisters, 0, 1, 60000);
        // The read runs on another thread so this thread can cancel it; the lambda uses reader and
        // request by reference, and both outlive the future.
        std::future<ProbeAnswer> running = std::async(std::launch::async, [&] { return reader.read(request); });
        if (queue == SilentListener::Open)
            QVERIFY(silent.waitForConnection(5000));
        QTest::qWait(100);
        // After 100 ms the read must still be pending, so the cancel that follows is what ends it.
        QVERIFY(running.wait_for(std::chrono::seconds(0)) == std::future_status::timeout);

        reader.cancel();
        QVERIFY(running.wait_for(Return_Bound) == std::future_status::ready);
        const ProbeAnswer answer = running.get();
        QCOMPARE(answer.failure, ProbeFailure::Cancelled);
        QCOMPARE(answer.reason.englishText(), "The test was cancelled");
        // The reader stays cancelled, so a second read also fails with Cancelled.
        QCOMPARE(reader.read(request).failure, ProbeFailure::Cancelled);
    }

    // A cancel that comes before the worker starts still counts.
    void cancelBeforeRead()
    {
        ModbusTcpReader reader;
        reader.cancel();
        // The snapshot shows that a read cancelled in advance sends no request to the server.
        const QList<int> before = m_server.functionsSeen();
        QCOMPARE(reader.read(requestTo(m_server.port(), ProbeFunction::ReadCoils, 0, 1)).failure, ProbeFailure::Cancelled);
        QCOMPARE(m_server.functionsSeen(), before);
    }

private:
    // Built with the test object and shared by all slots, so it serves from before initTestCase
    // until the case ends.
    ModbusTestServer m_server;
};

QTEST_GUILESS_MAIN(TestModbusTcpReader)
#include "tst_modbus_tcp_reader.moc"
