#pragma once

#include "core/shell/catalogue_message.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>

class Pinger;
struct PingReply;

// The update dialog's connection check: echo requests one after another
// until two replies came back or the time is up. The device counts as
// found when it answered at least once with data.
class PingCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Found,
        NotFound,
        InvalidAddress,  // Valid_IP refused the text; nothing was sent
        Failed,          // the echo could not be sent (see error)
    };
    struct Result {
        Outcome outcome = Outcome::NotFound;
        CatalogueMessage error;
    };
    struct Timing {
        std::chrono::milliseconds replyTimeout{400};
        std::chrono::milliseconds total{10000};
    };

    explicit PingCheck(Pinger &pinger, QObject *parent = nullptr);
    PingCheck(Pinger &pinger, Timing timing, QObject *parent = nullptr);

    // Starts a check of the address as typed; finished() follows, never
    // from inside start(). A check under way is abandoned first.
    void start(const QString &address);
    // Abandons the check under way; no finished() follows for it.
    void cancel();
    bool isRunning() const { return m_running; }
    void setTiming(Timing timing) { m_timing = timing; }

signals:
    void finished(const PingCheck::Result &result);

private:
    void onReply(const PingReply &reply);
    void finish(Result result);

    Pinger &m_pinger;
    Timing m_timing;
    QString m_address;
    QElapsedTimer m_elapsed;
    int m_answers = 0;
    bool m_running = false;
    quint64 m_generation = 0;
};
