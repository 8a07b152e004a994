/*
 * Tests the release check: how the server's version answer is parsed, a full request against a
 * local canned HTTP server, the result when no server is reachable, the rhythm of the timer that
 * starts checks, and the HTML link to the download page. The server tests start a ReleaseCheck,
 * wait on its finished signal and read the boolean that says whether a newer release was found.
 * The timer tests give the timer FakeCheck instead, so ticks are counted and finished is emitted
 * by hand. This makes the order tick, start, finished, next interval visible without any network.
 */
#include "canned_http_server.h"
#include "core/shell/release_check.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Stands in for the server in the timer tests.
class FakeCheck : public ReleaseCheck {
public:
    // The base gets an empty server address; start is overridden, so a tick only raises the
    // counter and sends no request.
    FakeCheck() : ReleaseCheck(QString()) {}
    // Counts calls to start, so the timer tests can see that one tick started exactly one check.
    int started = 0;
    void start() override { ++started; }
};

} // namespace

class TestReleaseCheck : public QObject {
    Q_OBJECT

private slots:
    void convVersion_data();
    void convVersion();
    void againstServer_data();
    void againstServer();
    void noServerMeansNoRelease();
    void timerRhythm();
    void disabledDuringCheckStaysOff();
    void releaseLinkPointsToDownloadPage();
};

// The rows show the accepted form: an optional case-insensitive "VER." and at least one blank
// before it ends, then a one-digit major, a dot and three digits, read together as one number
// ("1.704" gives 1704). Any other form gives -1.
void TestReleaseCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "1.703" << 1703;
    QTest::newRow("answer") << "VER. 1.704" << 1704;
    QTest::newRow("lower case") << "ver. 1.704" << 1704;
    QTest::newRow("two-digit major") << "VER. 12.345" << -1;
    QTest::newRow("no blank") << "VER.1.704" << -1;
    QTest::newRow("short") << "VER. 1.7" << -1;
    // Only three digits after the dot are read, so "1.7049xyz" still gives 1704.
    QTest::newRow("extra characters ignored") << "VER. 1.7049xyz" << 1704;
    QTest::newRow("blanks around") << "VER.   1.704  " << 1704;
    QTest::newRow("empty") << "" << -1;
}

void TestReleaseCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Conv_Version(text), value);
}

// Each row sets the status line and body the canned server answers with, and whether finished must
// carry true. Since 1.704 is newer but 1.703 and 1.702 are not, the running program counts as
// 1.703.
void TestReleaseCheck::againstServer_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer") << QByteArray("200 OK") << QByteArray("VER. 1.704") << true;
    QTest::newRow("same") << QByteArray("200 OK") << QByteArray("VER. 1.703") << false;
    QTest::newRow("older") << QByteArray("200 OK") << QByteArray("VER. 1.702") << false;
    QTest::newRow("lower case") << QByteArray("200 OK") << QByteArray("ver. 1.704") << true;
    // The answer 0.000 parses but is never newer, so it reports no release.
    QTest::newRow("unknown product") << QByteArray("200 OK") << QByteArray("VER. 0.000") << false;
    QTest::newRow("no blank") << QByteArray("200 OK") << QByteArray("VER.1.704") << false;
    QTest::newRow("blanks and line end") << QByteArray("200 OK") << QByteArray("  VER. 1.704\r\n") << true;
    QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray() << false;
    // A non-200 status gives false even when the body would parse as newer.
    QTest::newRow("HTTP error") << QByteArray("500 Internal Server Error") << QByteArray("VER. 1.704") << false;
    QTest::newRow("not found") << QByteArray("404 Not Found") << QByteArray("VER. 9.999") << false;
}

void TestReleaseCheck::againstServer()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    // The canned server is given the status line and body to answer with, and it stores the last
    // raw request it received for the checks at the end.
    CannedHttpServer server;
    server.status = status;
    server.body = body;
    QVERIFY(server.listen());

    ReleaseCheck check(server.baseUrl());
    QSignalSpy spy(&check, &ReleaseCheck::finished);
    check.start();
    // The request runs asynchronously: isRunning is true from start until finished, and the spy
    // has to wait on the event loop for the answer.
    QVERIFY(check.isRunning());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), newer);
    QVERIFY(!check.isRunning());
    // The request path, the query and the Accept header are fixed; a change to any of them makes
    // these prefix and substring checks fail.
    QVERIFY(server.lastRequest.startsWith("GET /home/download/GetversionSW.asp?nomesw=QX301 HTTP/1."));
    QVERIFY(server.lastRequest.contains("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
}

void TestReleaseCheck::noServerMeansNoRelease()
{
    // Listening on port 0 takes a free port. Destroying the probe frees it again, so the
    // connection is refused and the check must still finish with false.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }  // closed again: nothing listens there now
    ReleaseCheck check(QStringLiteral("http://127.0.0.1:%1").arg(port));
    QSignalSpy spy(&check, &ReleaseCheck::finished);
    check.start();
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.at(0).at(0).toBool(), false);
}

// Walks the timer through one cycle. Enabling it starts First_Interval. A tick starts the check
// and stops counting until finished arrives, and enabling it again meanwhile does not restart the
// count. After finished, the result is re-emitted as checked and Later_Interval runs.
void TestReleaseCheck::timerRhythm()
{
    FakeCheck check;
    ReleaseCheckTimer timer(&check);
    QSignalSpy checked(&timer, &ReleaseCheckTimer::checked);
    QVERIFY(!timer.isCounting());

    timer.setEnabled(true);
    QVERIFY(timer.isCounting());
    QCOMPARE(timer.interval(), ReleaseCheckTimer::First_Interval);

    // tick is called directly, so the test does not wait out First_Interval.
    timer.tick();
    QCOMPARE(check.started, 1);
    QVERIFY(!timer.isCounting());  // no tick while the request runs
    timer.setEnabled(true);
    QVERIFY(!timer.isCounting());

    // Emitting finished by hand ends the check that the tick started; the timer passes the result
    // on as checked and resumes counting.
    emit check.finished(true);
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.at(0).at(0).toBool(), true);
    QVERIFY(timer.isCounting());
    QCOMPARE(timer.interval(), ReleaseCheckTimer::Later_Interval);

    // Off and on again keeps the two-hour rhythm.
    timer.setEnabled(false);
    QVERIFY(!timer.isCounting());
    timer.setEnabled(true);
    QCOMPARE(timer.interval(), ReleaseCheckTimer::Later_Interval);

    // A check the options dialog ran on the same client is not the timer's.
    emit check.finished(false);
    // The count stays at one because this finished follows no tick of the timer.
    QCOMPARE(checked.size(), 1);
}

// A disable during a running check must outlast the finished that follows: the timer does not
// start counting again.
void TestReleaseCheck::disabledDuringCheckStaysOff()
{
    FakeCheck check;
    ReleaseCheckTimer timer(&check);
    timer.setEnabled(true);
    timer.tick();
    timer.setEnabled(false);
    emit check.finished(false);
    QVERIFY(!timer.isCounting());
}

// releaseLink joins the base URL, which has no trailing slash, with a fixed download path and
// query, and wraps the given text in an anchor.
void TestReleaseCheck::releaseLinkPointsToDownloadPage()
{
    const QString link = releaseLink(QStringLiteral("https://www.trevalon.com"),
                                     QStringLiteral("New Version Available. Click Here for more Details"));
    QCOMPARE(link, QStringLiteral("<a href=\"https://www.trevalon.com/home/download/default.asp?frompg=QX301\">"
                                  "New Version Available. Click Here for more Details</a>"));
}

// QTEST_GUILESS_MAIN needs no display; QSignalSpy::wait runs the event loop that delivers the
// network replies.
QTEST_GUILESS_MAIN(TestReleaseCheck)
#include "tst_release_check.moc"
