#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

// The release as a four-digit number ("VER. 1.704" gives 1704), or -1.
int Conv_Version(const QString &Ver_str);

// Decides on the server's answer (empty when the request failed) whether it
// names a newer release than this program's.
bool isNewerRelease(const QByteArray &answer, const QString &localVersion);

// The address the release check asks, and the download page it links to.
QString releaseCheckUrl(const QString &baseUrl);
QString downloadPageUrl(const QString &baseUrl);
// The caption of a release link: an HTML anchor to the download page.
QString releaseLink(const QString &baseUrl, const QString &text);

// Asks the maker's server for the newest release without blocking the
// window. Any failure (no connection, HTTP error, time-out) counts as an
// empty answer, so as "no newer release".
class ReleaseCheck : public QObject {
    Q_OBJECT
public:
    explicit ReleaseCheck(const QString &baseUrl, QObject *parent = nullptr);

    const QString &baseUrl() const { return m_baseUrl; }
    bool isRunning() const { return m_running; }

public slots:
    // Starts a check; ignored while one is running.
    virtual void start();

signals:
    void finished(bool newerRelease);

private:
    void answered(const QByteArray &body);

    QString m_baseUrl;
    bool m_running = false;
};

// The automatic check: 60 s after it is first enabled, then every two
// hours after the previous check. Enabling it while it runs does not
// restart its count.
class ReleaseCheckTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int First_Interval = 60000;
    static constexpr int Later_Interval = 7200000;

    explicit ReleaseCheckTimer(ReleaseCheck *check, QObject *parent = nullptr);

    void setEnabled(bool enabled);  // enable when internet and the start-up check are both allowed
    bool isEnabled() const { return m_enabled; }
    bool isCounting() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

public slots:
    void tick();  // Timer_UpdateTimer

signals:
    void checked(bool newerRelease);

private:
    void checkFinished(bool newerRelease);

    ReleaseCheck *m_check;
    QTimer m_timer;
    bool m_enabled = false;
    bool m_waiting = false;
};
