/*
 * ReleaseCheck loads the fetch module once, asks the server through it, and emits finished with
 * the answer compared against this build's version. A missing module is answered later as an empty
 * reply. ReleaseCheckTimer starts checks, stops its count while one runs, and then switches to the
 * longer interval.
 */
#include "core/shell/release_check.h"

#include "core/shell/integer_parse.h"
#include "core/shell/product.h"

#include "core/shell/program_module.h"
#include "core/shell/release_fetch_module.h"

#include <QDebug>
#include <QUrl>

int Conv_Version(const QString &Ver_str)
{
    // Takes the text after the first blank: "VER. 1.704" leaves "1.704", and characters 0, 2, 3
    // and 4 give "1704".
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString t = (blank < 0 ? Ver_str : Ver_str.mid(blank + 1)).trimmed();
    if (t.size() < 5)
        return -1;
    // d.ddd: the point is skipped, anything after the fifth character ignored.
    const QString digits = QString(t[0]) + t[2] + t[3] + t[4];
    return parseInteger(digits).value_or(-1);
}

bool isNewerRelease(const QByteArray &answer, const QString &localVersion)
{
    const QString body = QString::fromLatin1(answer).trimmed();
    const QString upper = body.toUpper();
    // An empty body (a failed request) or the answer "VER. 0.000" means no newer release; the
    // upper-cased copy makes the match ignore case.
    if (upper.isEmpty() || upper == u"VER. 0.000")
        return false;
    const int local = Conv_Version(localVersion);
    const int remote = Conv_Version(body);
    // Either version being unreadable gives false; local 1703 against remote 1704 gives true.
    return local != -1 && remote != -1 && remote > local;
}

QString releaseCheckUrl(const QString &baseUrl)
{
    return product::productUrl(baseUrl, QStringLiteral("/home/download/GetversionSW.asp"), QStringLiteral("nomesw"));
}

QString downloadPageUrl(const QString &baseUrl)
{
    return product::productUrl(baseUrl, QStringLiteral("/home/download/default.asp"), QStringLiteral("frompg"));
}

QString releaseLink(const QString &baseUrl, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(downloadPageUrl(baseUrl).toHtmlEscaped(), text.toHtmlEscaped());
}

ReleaseCheck::ReleaseCheck(const QString &baseUrl, QObject *parent) : QObject(parent), m_baseUrl(baseUrl) {}

namespace {

// The module, loaded on the first check; null when it is missing.
const ReleaseFetchCalls *releaseFetch()
{
    // A function-local static: the module is loaded and checked at most once, and a missing one is
    // warned about once and stays null.
    static const ReleaseFetchCalls *const calls = [] {
        const ModuleCalls<ReleaseFetchCalls> module = loadModuleCalls<ReleaseFetchCalls>(
            Release_Fetch_Module, Release_Fetch_Entry,
            [](const ReleaseFetchCalls &found) { return found.interface == Release_Fetch_Interface && found.fetch; });
        if (!module.calls)
            qWarning().noquote() << "release check unavailable:" << module.problem;
        return module.calls;
    }();
    return calls;
}

} // namespace

void ReleaseCheck::start()
{
    if (m_running)
        return;
    // Set before the fetch so that a second start returns early until answered clears it.
    m_running = true;
    const ReleaseFetchCalls *calls = releaseFetch();
    if (!calls) {
        // Counts as a failed request: no newer release, told as late as a failed request would be.
        QMetaObject::invokeMethod(this, [this] { answered(QByteArray()); }, Qt::QueuedConnection);
        return;
    }
    calls->fetch(this, QUrl(releaseCheckUrl(m_baseUrl)), [this](const QByteArray &body) { answered(body); });
}

void ReleaseCheck::answered(const QByteArray &body)
{
    // Cleared before emitting, so a slot connected to finished may start the next check.
    m_running = false;
    emit finished(isNewerRelease(body, product::version()));
}

ReleaseCheckTimer::ReleaseCheckTimer(ReleaseCheck *check, QObject *parent) : QObject(parent), m_check(check)
{
    m_timer.setInterval(First_Interval);
    connect(&m_timer, &QTimer::timeout, this, &ReleaseCheckTimer::tick);
    connect(m_check, &ReleaseCheck::finished, this, &ReleaseCheckTimer::checkFinished);
}

void ReleaseCheckTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // While a timer-started check is waiting, the count is not restarted; checkFinished restarts
    // it if the timer is still enabled.
    if (!enabled)
        m_timer.stop();
    else if (!m_timer.isActive() && !m_waiting)
        m_timer.start();
}

void ReleaseCheckTimer::tick()
{
    // The count stops while the request runs, so checks never overlap.
    m_timer.stop();
    m_waiting = true;
    m_check->start();
}

void ReleaseCheckTimer::checkFinished(bool newerRelease)
{
    if (!m_waiting)
        return;  // a check started from the options dialog
    m_waiting = false;
    emit checked(newerRelease);
    m_timer.setInterval(Later_Interval);
    if (m_enabled)
        m_timer.start();
}
