#include "scripted_pinger.h"
#include "core/image/ping_check.h"
#include "core/image/pinger.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Runs a check to its end; the outcome and how long it took.
std::pair<PingCheck::Result, qint64> runCheck(PingCheck &check, const QString &address)
{
    // The spy exists before start(), so a report emitted during start() is still recorded. The 15
    // s wait is longer than the default 10 s total of a check.
    QSignalSpy done(&check, &PingCheck::finished);
    QElapsedTimer clock;
    clock.start();
    check.start(address);
    if (!done.wait(15000))
        return {{PingCheck::Outcome::Failed, CatalogueMessage::literal("no result")}, clock.elapsed()};
    // The Result is the first argument of the first emission.
    return {done.front().front().value<PingCheck::Result>(), clock.elapsed()};
}

// Pings 127.0.0.1 once with the real pinger.
PingReply pingLoopback(IcmpPinger &pinger)
{
    QSignalSpy done(&pinger, &Pinger::finished);
    pinger.start(QStringLiteral("127.0.0.1"), Ping_Reply_Timeout);
    // A report emitted synchronously inside start() counts as a failure; replies must arrive later
    // from the event loop.
    if (done.size() != 0)
        return PingReply::failed(CatalogueMessage::literal("reported from inside start()"));
    if (!done.wait(5000))
        return PingReply::failed(CatalogueMessage::literal("no report"));
    return done.front().front().value<PingReply>();
}

// The skip is chosen by the text of the error message, so that message wording must stay as it is.
bool cannotOpenSocket(const PingReply &reply)
{
    return reply.kind == PingReply::Kind::Failed && reply.error.englishText().contains(QStringLiteral("Cannot open an ICMP socket"));
}

} // namespace

// Registers the type so that QTest::addColumn can use PingCheck::Outcome as a data column.
Q_DECLARE_METATYPE(PingCheck::Outcome)

class TestPinger : public QObject {
    Q_OBJECT

private slots:
    void echoRequestAsTheDeviceExpects();
    void loopbackAnswers();
    void refusesAnInvalidAddress();
    void cancelledRequestStaysQuiet();
    void checkOutcomes_data();
    void checkOutcomes();
    void checkPingsTheCanonicalAddress();
    void checkAgainstLoopback();
};

// The device answers this request; the dialog waits for it as long as this.
void TestPinger::echoRequestAsTheDeviceExpects()
{
    QCOMPARE(QByteArray(Ping_Payload), QByteArray("abcdefghijklmnopqrstuvwa"));
    QCOMPARE(Ping_Reply_Timeout, 400ms);
    // A default-constructed Timing uses the same 400 ms reply timeout and a 10 s total.
    const PingCheck::Timing timing;
    QCOMPARE(timing.replyTimeout, 400ms);
    QCOMPARE(timing.total, 10000ms);
}

void TestPinger::loopbackAnswers()
{
    IcmpPinger pinger;
    for (int i = 0; i < 2; ++i) {  // a second request on a fresh sequence number
        const PingReply reply = pingLoopback(pinger);
        if (cannotOpenSocket(reply))
            QSKIP(qPrintable(reply.error.englishText()));
        QCOMPARE(reply.error.englishText(), QString());
        QCOMPARE(reply.kind, PingReply::Kind::Reply);
        // sizeof counts the terminating NUL of the literal, so the 24 payload characters are
        // sizeof - 1.
        QCOMPARE(reply.bytes, int(sizeof(Ping_Payload)) - 1);
    }
}

void TestPinger::refusesAnInvalidAddress()
{
    IcmpPinger pinger;
    QSignalSpy done(&pinger, &Pinger::finished);
    // 300 is not a valid octet. The failure is not reported inside start(), but it arrives within
    // a second and names the address.
    pinger.start(QStringLiteral("127.0.0.300"), Ping_Reply_Timeout);
    QCOMPARE(done.size(), 0);
    QVERIFY(done.wait(1000));
    const auto reply = done.front().front().value<PingReply>();
    QCOMPARE(reply.kind, PingReply::Kind::Failed);
    QVERIFY2(reply.error.englishText().contains(QStringLiteral("127.0.0.300")), qPrintable(reply.error.englishText()));
}

void TestPinger::cancelledRequestStaysQuiet()
{
    IcmpPinger pinger;
    QSignalSpy done(&pinger, &Pinger::finished);
    // Both requests are cancelled, including the one whose failure was already queued. Waiting 300
    // ms, well past the 100 ms timeout, shows that no report arrives.
    pinger.start(QStringLiteral("127.0.0.1"), 100ms);
    pinger.cancel();
    pinger.start(QStringLiteral("127.0.0.256"), 100ms);  // reported at once, but cancelled too
    pinger.cancel();
    QTest::qWait(300);
    QCOMPARE(done.size(), 0);
}

void TestPinger::checkOutcomes_data()
{
    QTest::addColumn<QList<PingReply>>("script");
    QTest::addColumn<PingCheck::Outcome>("outcome");
    QTest::addColumn<int>("requests");  // -1: as many as fit in the time
    QTest::addColumn<QString>("error");

    const PingReply answer = PingReply::reply(24);
    const PingReply silence = PingReply::timeout();
    // Two answers end the check as Found at once: 2 requests here, and 4 when silences come in
    // between.
    QTest::newRow("answers twice") << QList<PingReply>{answer, answer} << PingCheck::Outcome::Found << 2 << "";
    QTest::newRow("silent, then answers twice")
        << QList<PingReply>{silence, answer, silence, answer} << PingCheck::Outcome::Found << 4 << "";
    QTest::newRow("silent") << QList<PingReply>{} << PingCheck::Outcome::NotFound << -1 << "";
    // A single answer still gives Found, but only once the whole time has passed.
    QTest::newRow("answers once in the time") << QList<PingReply>{answer} << PingCheck::Outcome::Found << -1 << "";
    // Replies that carry 0 bytes do not count as answers.
    QTest::newRow("replies without data")
        << QList<PingReply>(50, PingReply::reply(0)) << PingCheck::Outcome::NotFound << -1 << "";
    // A send failure ends the check after one request and passes the error text through.
    QTest::newRow("echo cannot be sent") << QList<PingReply>{PingReply::failed(CatalogueMessage::literal("Network is unreachable"))}
                                         << PingCheck::Outcome::Failed << 1 << "Network is unreachable";
}

void TestPinger::checkOutcomes()
{
    QFETCH(QList<PingReply>, script);
    QFETCH(PingCheck::Outcome, outcome);
    QFETCH(int, requests);
    QFETCH(QString, error);

    ScriptedPinger pinger;
    pinger.script = script;
    // The short timings let the check finish in about 200 ms.
    PingCheck check(pinger, {20ms, 200ms});
    const auto [result, elapsed] = runCheck(check, QStringLiteral("127.0.0.1"));
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.error.englishText(), error);
    if (requests >= 0) {
        QCOMPARE(pinger.addresses.size(), requests);
    } else {
        // Requests one after another until the time is up, no sooner.
        QVERIFY2(elapsed >= 200, qPrintable(QString::number(elapsed)));
        QVERIFY(pinger.addresses.size() >= 3);
    }
    // isRunning() is false once finished has been emitted.
    QVERIFY(!check.isRunning());
}

void TestPinger::checkPingsTheCanonicalAddress()
{
    ScriptedPinger pinger;
    pinger.script = {PingReply::reply(24), PingReply::reply(24)};
    PingCheck check(pinger, {20ms, 200ms});
    // Blanks and leading zeros are removed, and the normalised address is the one passed to the
    // pinger for each request.
    QCOMPARE(runCheck(check, QStringLiteral(" 127. 0.0.001")).first.outcome, PingCheck::Outcome::Found);
    QCOMPARE(pinger.addresses, QStringList(2, QStringLiteral("127.0.0.1")));

    // An address Valid_IP refuses is never pinged.
    pinger.addresses.clear();
    QCOMPARE(runCheck(check, QStringLiteral("127.0.0.256")).first.outcome, PingCheck::Outcome::InvalidAddress);
    QVERIFY(pinger.addresses.isEmpty());

    // A check abandoned midway reports nothing.
    QSignalSpy done(&check, &PingCheck::finished);
    // The check is cancelled right after it starts. Waiting 300 ms, past the 200 ms total, shows
    // that no finished signal follows.
    check.start(QStringLiteral("127.0.0.1"));
    check.cancel();
    QTest::qWait(300);
    QCOMPARE(done.size(), 0);
}

void TestPinger::checkAgainstLoopback()
{
    IcmpPinger pinger;
    // One probe ping first decides whether the test can run on this machine.
    const PingReply probe = pingLoopback(pinger);
    if (cannotOpenSocket(probe))
        QSKIP(qPrintable(probe.error.englishText()));
    // The default timing is used. Loopback answers quickly, so the check should end well inside 2
    // s rather than running the 10 s total.
    PingCheck check(pinger);
    const auto [result, elapsed] = runCheck(check, QStringLiteral("127.0.0.1"));
    QCOMPARE(result.error.englishText(), QString());
    QCOMPARE(result.outcome, PingCheck::Outcome::Found);
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestPinger)
#include "tst_pinger.moc"
