#pragma once

#include <QObject>
#include "core/shell/catalogue_message.h"

#include <QString>

#include <chrono>

class QSocketNotifier;
class QTimer;

// The outcome of one echo request.
struct PingReply {
    enum class Kind { Reply, Timeout, Failed };
    Kind kind = Kind::Timeout;
    int bytes = 0;  // Reply: the payload bytes the reply carried
    CatalogueMessage error;  // Failed: what went wrong, in words

    static PingReply reply(int bytes) { return {Kind::Reply, bytes, {}}; }
    static PingReply timeout() { return {Kind::Timeout, 0, {}}; }
    static PingReply failed(const CatalogueMessage &error) { return {Kind::Failed, 0, error}; }
};

// Sends one ICMP echo request at a time and reports its outcome later,
// never from inside start(), so the caller's event loop keeps running.
class Pinger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Sends one echo request to a dotted IPv4 address; exactly one finished()
    // follows unless cancel() or another start() comes first. An address
    // that Valid_IP refuses is never sent to: it fails.
    virtual void start(const QString &address, std::chrono::milliseconds timeout) = 0;
    // Forgets the request under way; no finished() follows for it.
    virtual void cancel() = 0;

signals:
    void finished(const PingReply &reply);
};

// The echo request the configurator sends: the payload the device answers
// with, and the time a reply may take.
inline constexpr char Ping_Payload[] = "abcdefghijklmnopqrstuvwa";
inline constexpr std::chrono::milliseconds Ping_Reply_Timeout{400};

// In-process ICMP echo. Uses an unprivileged ICMP datagram socket where
// the system allows it (net.ipv4.ping_group_range) and a raw socket
// otherwise (root or CAP_NET_RAW); fails with advice when neither opens.
// Linux only; elsewhere every request fails as not supported.
class IcmpPinger final : public Pinger {
    Q_OBJECT
public:
    explicit IcmpPinger(QObject *parent = nullptr);
    ~IcmpPinger() override;

    void start(const QString &address, std::chrono::milliseconds timeout) override;
    void cancel() override;

private:
    void finishLater(const PingReply &reply);
    void finishNow(const PingReply &reply);
    void readReplies();
    void closeSocket();

    int m_fd = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
    quint16 m_sequence = 0;
    quint64 m_generation = 0;  // tells a stale deferred report from the current one
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer;
};
