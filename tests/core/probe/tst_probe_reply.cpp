/*
 * Tests the Modbus TCP framing side of the probe: probeRequestFrame builds the request bytes, and
 * examineReply judges a reply, possibly partial, against the request and a transaction number. The
 * ReplyState it returns leaves answer empty while bytes are missing, and awaited then gives how
 * many bytes to have before asking again. Once decided, answer holds values, a slave exception, or
 * a Malformed failure with a message. The tests feed every prefix of each reply to check that
 * nothing is decided early and that awaited never asks for more than the reply holds.
 */
#include "core/probe/probe_reply.h"

#include <QTest>

Q_DECLARE_METATYPE(ProbeAnswer)

namespace {

// Every reply is examined against this transaction, so 1234 opens each good reply below and 1235
// marks a foreign one.
constexpr quint16 Transaction = 0x1234;

ProbeRequest requestOf(int function, int count)
{
    // Host, port and unit 1 appear in the refusal texts below; only the function and the point
    // count vary per row.
    return ProbeRequest{"127.0.0.1", 502, 1, ProbeFunction(function), 0, quint16(count), 1000};
}

QByteArray hex(const char *text)
{
    // Spaces only group the hex for reading and are removed before decoding.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

ReplyState examined(int function, int count, const QByteArray &bytes)
{
    return examineReply(requestOf(function, count), Transaction, bytes);
}

} // namespace

class TestProbeReply : public QObject {
    Q_OBJECT

private slots:
    void requestFrame()
    {
        const ProbeRequest request{"127.0.0.1", 502, 17, ProbeFunction::ReadInputRegisters, 0x0102, 125, 1000};
        // Expected frame: the MBAP header (transaction BEEF, protocol 0, length 6 for unit,
        // function, address and count), then unit 17 (0x11), function 4, address 0x0102 and 125
        // (0x7D) registers.
        QCOMPARE(probeRequestFrame(request, 0xBEEF), hex("BEEF 0000 0006 11 04 0102 007D"));
    }

    // A reply is judged only once complete: no prefix decides it, each
    // prefix asks for no more than the reply holds, and bytes after it
    // change nothing.
    void answers_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ProbeAnswer>("answer");

        // Length 0007 counts unit, function, byte count and the 4 value bytes of two registers.
        QTest::newRow("holding registers") << 3 << 2 << hex("1234 0000 0007 01 03 04 41C8 FFFE")
                                           << ProbeAnswer::ofRegisters({0x41C8, 0xFFFE});
        QTest::newRow("input register") << 4 << 1 << hex("1234 0000 0005 01 04 02 8001")
                                        << ProbeAnswer::ofRegisters({0x8001});
        // Nine coils need two bytes: 0x0D sets points 0, 2 and 3, and of 0xFF only bit 0, point 8,
        // is used.
        QTest::newRow("coils: first point in bit 0, the padding ignored")
            << 1 << 9 << hex("1234 0000 0005 01 01 02 0D FF")
            << ProbeAnswer::ofBits({true, false, true, true, false, false, false, false, true});
        QTest::newRow("discrete inputs") << 2 << 3 << hex("1234 0000 0004 01 02 01 06")
                                         << ProbeAnswer::ofBits({false, true, true});
        // An exception sets the high bit of the function, 0x83 for function 3, and carries a
        // one-byte code, so its length is 3.
        QTest::newRow("exception 2") << 3 << 2 << hex("1234 0000 0003 01 83 02") << ProbeAnswer::exception(2);
        QTest::newRow("exception 0") << 1 << 1 << hex("1234 0000 0003 01 81 00") << ProbeAnswer::exception(0);
    }

    void answers()
    {
        QFETCH(int, function);
        QFETCH(int, count);
        QFETCH(QByteArray, reply);
        QFETCH(ProbeAnswer, answer);
        // Each strict prefix, the empty one included, must stay undecided and ask for more bytes
        // than it has, but never past the full reply.
        for (qsizetype size = 0; size < reply.size(); ++size) {
            const ReplyState state = examined(function, count, reply.left(size));
            QVERIFY2(!state.answer, qPrintable(QString::number(size)));
            QVERIFY(state.awaited > size && state.awaited <= reply.size());
        }
        QCOMPARE(examined(function, count, reply).answer, answer);
        // Four trailing bytes after a complete reply must not change the answer.
        QCOMPARE(examined(function, count, reply + hex("0000 0000")).answer, answer);
    }

    // Each difference from the request is named, as soon as the bytes show
    // it: a length of 0 or 65535 is refused on the header alone, not waited
    // for.
    void refusals_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("decidedAt");  // the bytes that show the fault
        QTest::addColumn<QString>("message");

        const QString length = "127.0.0.1:502 sent a reply whose header gives its length as %1 bytes; the answer to "
                               "this request takes %2";
        // The transaction sits in the first two bytes, yet it is judged once the 7-byte header is
        // in; 4661 and 4660 are 0x1235 and 0x1234.
        QTest::newRow("other transaction")
            << 3 << 2 << hex("1235 0000 0007 01 03 04 0000 0000") << 7
            << "127.0.0.1:502 answered transaction 4661, not 4660: the reply belongs to another request";
        QTest::newRow("protocol 7") << 3 << 2 << hex("1234 0007 0007 01 03 04 0000 0000") << 7
                                    << "127.0.0.1:502 sent protocol id 7, not 0: the reply is not Modbus TCP";
        QTest::newRow("length 0") << 3 << 2 << hex("1234 0000 0000 01 03 04 0000 0000") << 7 << length.arg(0).arg(7);
        QTest::newRow("length 65535") << 3 << 2 << hex("1234 0000 FFFF 01 03 04 0000 0000") << 7
                                      << length.arg(65535).arg(7);
        // Nine coils take two value bytes, so the answer's length is unit, function, byte count
        // and 2, which is 5; the header's 4 is refused as soon as it is read.
        QTest::newRow("length of 8 coils for 9") << 1 << 9 << hex("1234 0000 0004 01 01 01 FF") << 7
                                                 << length.arg(4).arg(5);
        // Whether a length fits depends on the function byte, so a length of 3 is refused only at
        // byte 8, where function 3 shows an answer rather than an exception.
        QTest::newRow("answer with an exception's length") << 3 << 2 << hex("1234 0000 0003 01 03 04 0000 0000") << 8
                                                           << length.arg(3).arg(7);
        QTest::newRow("exception with an answer's length") << 3 << 2 << hex("1234 0000 0007 01 83 02 0000 0000") << 8
                                                           << length.arg(7).arg(3);
        QTest::newRow("other unit") << 3 << 2 << hex("1234 0000 0007 63 03 04 0000 0000") << 7
                                    << "127.0.0.1:502 answered for unit 99, not 1";
        QTest::newRow("other function") << 3 << 2 << hex("1234 0000 0007 01 04 04 0000 0000") << 8
                                        << "127.0.0.1:502 answered with function 4, not 3";
        // 0x84 is not 3 with its exception bit, so it is reported as function 132.
        QTest::newRow("exception of another function") << 3 << 2 << hex("1234 0000 0003 01 84 02") << 8
                                                       << "127.0.0.1:502 answered with function 132, not 3";
        // The byte count is the ninth byte; here it gives 2 where two registers need 4.
        QTest::newRow("byte count") << 3 << 2 << hex("1234 0000 0007 01 03 02 0000 0000") << 9
                                    << "127.0.0.1:502 sent 2 bytes of values; the request asked for 4";
    }

    void refusals()
    {
        QFETCH(int, function);
        QFETCH(int, count);
        QFETCH(QByteArray, reply);
        QFETCH(int, decidedAt);
        QFETCH(QString, message);
        // One byte short of decidedAt, the reply must be undecided and ask for exactly decidedAt
        // bytes, so the fault is named at the first byte that can show it.
        const ReplyState before = examined(function, count, reply.left(decidedAt - 1));
        QVERIFY(!before.answer);
        QCOMPARE(before.awaited, decidedAt);
        // The shortest telling prefix and the full reply must give the same Malformed answer and
        // text.
        for (const QByteArray &bytes : {reply.left(decidedAt), reply}) {
            const ReplyState state = examined(function, count, bytes);
            QVERIFY(state.answer);
            QCOMPARE(state.answer->failure, ProbeFailure::Malformed);
            QCOMPARE(state.answer->reason.englishText(), message);
        }
    }

    void exceptionTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");

        // Code 2 has a name, 7 gets no name, and 0, 12 and 255 are marked as non-standard.
        QTest::newRow("named") << 2 << "The slave answered with Modbus exception 2 (illegal data address)";
        QTest::newRow("standard, without a name") << 7 << "The slave answered with Modbus exception 7";
        QTest::newRow("0") << 0 << "The slave answered with Modbus exception 0 (not a standard code)";
        QTest::newRow("12") << 12 << "The slave answered with Modbus exception 12 (not a standard code)";
        QTest::newRow("255") << 255 << "The slave answered with Modbus exception 255 (not a standard code)";
    }

    void exceptionTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        const ProbeAnswer answer = ProbeAnswer::exception(code);
        QCOMPARE(answer.failure, ProbeFailure::Exception);
        QCOMPARE(answer.exceptionCode, code);
        QCOMPARE(answer.reason.englishText(), text);
    }
};

QTEST_GUILESS_MAIN(TestProbeReply)
#include "tst_probe_reply.moc"
