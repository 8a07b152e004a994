/*
 * Drives the shared Pinger one echo request at a time. Each report reaches onReply, which counts
 * answers that carried data and either ends the check or queues the next request. A generation
 * counter, raised by every cancel(), lets queued callbacks from an abandoned check drop
 * themselves. Outcomes of every kind leave through finish(), so the state is reset before
 * finished() is emitted.
 */
#include "core/image/ping_check.h"

#include "core/image/pinger.h"
#include "core/image/update_job.h"

PingCheck::PingCheck(Pinger &pinger, QObject *parent) : PingCheck(pinger, Timing{}, parent) {}

PingCheck::PingCheck(Pinger &pinger, Timing timing, QObject *parent)
    : QObject(parent), m_pinger(pinger), m_timing(timing)
{
    connect(&m_pinger, &Pinger::finished, this, &PingCheck::onReply);
}

void PingCheck::start(const QString &address)
{
    cancel();
    m_running = true;
    m_answers = 0;
    const std::optional<Ipv4Octets> octets = Valid_IP(address);
    if (!octets) {
        // Captured so that a cancel() or a new start() before the queued call runs makes it do
        // nothing.
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation)
                    finish({Outcome::InvalidAddress, {}});
            },
            Qt::QueuedConnection);
        return;
    }
    // The canonical form: the edits may hold blanks or leading zeros.
    m_address = octets->dotted();
    m_elapsed.start();
    m_pinger.start(m_address, m_timing.replyTimeout);
}

void PingCheck::cancel()
{
    ++m_generation;
    if (m_running)
        m_pinger.cancel();
    m_running = false;
}


void PingCheck::onReply(const PingReply &reply)
{
    // The Pinger is held by reference, and its reports reach this object even when no check runs;
    // those are ignored.
    if (!m_running)
        return;
    if (reply.kind == PingReply::Kind::Failed) {
        finish({Outcome::Failed, reply.error});
        return;
    }
    // A reply without data is no answer from the device.
    if (reply.kind == PingReply::Kind::Reply && reply.bytes > 0)
        ++m_answers;
    // For example, a first reply with data gives one answer and the loop goes on; a second gives
    // Found. Timeouts add nothing, so with no data before total passes the result is NotFound.
    if (m_answers >= 2 || m_elapsed.elapsed() > m_timing.total.count()) {
        finish({m_answers > 0 ? Outcome::Found : Outcome::NotFound, {}});
        return;
    }
    // Queued: the next request goes out from the event loop, not from inside
    // the pinger's report.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation)
                m_pinger.start(m_address, m_timing.replyTimeout);
        },
        Qt::QueuedConnection);
}

void PingCheck::finish(Result result)
{
    // Reset before emitting, so a slot may call start() again and begin a fresh check.
    cancel();
    emit finished(result);
}
