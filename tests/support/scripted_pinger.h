#pragma once

#include "core/image/pinger.h"

#include <QList>
#include <QStringList>
#include <QTimer>

#include <chrono>

// A device that answers from a script, one reply per request; silent past it.
class ScriptedPinger : public Pinger {
public:
    QList<PingReply> script;
    QStringList addresses;  // every address an echo went to

    void start(const QString &address, std::chrono::milliseconds timeout) override
    {
        cancel();
        addresses << address;
        const PingReply reply = script.isEmpty() ? PingReply::timeout() : script.takeFirst();
        m_pending = new QTimer(this);
        m_pending->setSingleShot(true);
        connect(m_pending, &QTimer::timeout, this, [this, reply] {
            cancel();
            emit finished(reply);
        });
        m_pending->start(reply.kind == PingReply::Kind::Timeout ? timeout : std::chrono::milliseconds(0));
    }
    void cancel() override
    {
        if (!m_pending)
            return;
        m_pending->stop();
        m_pending->deleteLater();
        m_pending = nullptr;
    }

private:
    QTimer *m_pending = nullptr;
};
