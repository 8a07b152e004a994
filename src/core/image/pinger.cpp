/*
 * On Linux, start() opens a non-blocking ICMP socket, sends one echo request tagged with an
 * identifier and a sequence number, and then waits on a socket notifier and a single-shot timer.
 * readReplies() takes the matching echo reply, and the timer reports a timeout. Every report
 * emitted directly goes through finishNow(), which cancels first: it raises the generation, stops
 * the timer and closes the socket. Errors found inside start() go through finishLater(), so they
 * arrive queued. Elsewhere start() only reports that pinging is not supported.
 */
#include "core/image/pinger.h"

#include "core/image/update_job.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <array>

namespace {

constexpr int Not_An_Ipv4_Address = 1556;  // "%1 is not an IPv4 address."
constexpr int No_Icmp_Socket = 1557;  // "Cannot open an ICMP socket to ping the device (%1; %2). Allow …"
constexpr int Cannot_Ping = 1558;  // "Cannot ping %1: %2."
// "Pinging the device is not supported on this system."; only where ICMP sockets are not known
[[maybe_unused]] constexpr int Ping_Not_Supported = 1559;

constexpr int Icmp_Header_Size = 8;
constexpr quint8 Echo_Reply = 0;
constexpr quint8 Echo_Request = 8;
// sizeof counts the terminating null, which the packet leaves out: 24 payload bytes, so a request
// is 8 + 24 = 32 bytes.
constexpr int Payload_Size = int(sizeof(Ping_Payload)) - 1;

// The Internet checksum: one's complement of the one's complement sum of
// the 16-bit words, in network byte order.
quint16 internetChecksum(const QByteArray &bytes)
{
    // Each byte pair is added as a big-endian word; an odd last byte counts as the high byte of a
    // word whose low byte is zero.
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += quint32(quint8(bytes[i])) << 8 | quint8(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += quint32(quint8(bytes.back())) << 8;
    // Folding the carry back in can itself carry, hence a loop; for example 0x1FFFE folds to
    // 0xFFFF, which gives a checksum of 0x0000.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray echoRequest(quint16 identifier, quint16 sequence)
{
    QByteArray packet(Icmp_Header_Size, '\0');
    packet[0] = char(Echo_Request);
    packet[4] = char(identifier >> 8);
    packet[5] = char(identifier & 0xFF);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xFF);
    packet.append(Ping_Payload, Payload_Size);
    // Computed while bytes 2 and 3 are still zero, as the checksum field must count as zero in its
    // own sum.
    const quint16 checksum = internetChecksum(packet);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xFF);
    return packet;
}

quint16 readBigEndian16(const char *p)
{
    return quint16(quint8(p[0]) << 8 | quint8(p[1]));
}

} // namespace

IcmpPinger::IcmpPinger(QObject *parent) : Pinger(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    // A timeout goes through finishNow(), which also closes the socket.
    connect(m_timer, &QTimer::timeout, this, [this] { finishNow(PingReply::timeout()); });
    // A raw socket sees every echo reply of the machine; the identifier tells ours.
    m_identifier = quint16(QCoreApplication::applicationPid() & 0xFFFF);
}

IcmpPinger::~IcmpPinger()
{
    closeSocket();
}

void IcmpPinger::cancel()
{
    // Raising the generation drops any report that finishLater() queued for an earlier request.
    ++m_generation;
    m_timer->stop();
    closeSocket();
}

// The report is queued, so start() never emits from inside itself; the captured generation
// discards it if a cancel() or start() comes first.
void IcmpPinger::finishLater(const PingReply &reply)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, reply, generation] {
            if (generation == m_generation)
                finishNow(reply);
        },
        Qt::QueuedConnection);
}

void IcmpPinger::finishNow(const PingReply &reply)
{
    // Cleared before emitting, so a slot may call start() or cancel() from within the signal.
    cancel();
    emit finished(reply);
}

void IcmpPinger::closeSocket()
{
    if (m_notifier) {
        // Unregister before the descriptor goes; the notifier may be the caller.
        m_notifier->setEnabled(false);
        // Deleted later rather than at once, since readReplies() may be running from this
        // notifier's signal.
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    // Reset on every platform, so the descriptor is never closed twice.
    m_fd = -1;
}

#ifdef Q_OS_LINUX

void IcmpPinger::start(const QString &address, std::chrono::milliseconds timeout)
{
    cancel();
    const std::optional<Ipv4Octets> octets = Valid_IP(address);
    if (!octets) {
        finishLater(PingReply::failed(CatalogueMessage::filled(Not_An_Ipv4_Address, QStringList{address})));
        return;
    }

    // The socket kind is chosen anew by each start().
    m_raw = false;
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_fd < 0) {
        // Saved because the second socket() call overwrites errno; both reasons go into the
        // message.
        const int datagramError = errno;
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd < 0) {
            finishLater(PingReply::failed(CatalogueMessage::filled(
                No_Icmp_Socket, QStringList{QString::fromLocal8Bit(std::strerror(datagramError)),
                                  QString::fromLocal8Bit(std::strerror(errno))})));
            return;
        }
        m_raw = true;
    }

    sockaddr_in target{};
    target.sin_family = AF_INET;
    const auto &v = octets->values;
    target.sin_addr.s_addr = htonl(quint32(v[0]) << 24 | quint32(v[1]) << 16 | quint32(v[2]) << 8 | v[3]);

    // A new sequence per request (a quint16 that wraps after 65535), so a late reply to an earlier
    // request does not match.
    ++m_sequence;
    const QByteArray packet = echoRequest(m_identifier, m_sequence);
    if (::sendto(m_fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&target),
                 sizeof target)
        < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // No notifier is registered yet, so closing the descriptor is enough.
        closeSocket();
        finishLater(PingReply::failed(CatalogueMessage::filled(Cannot_Ping, QStringList{octets->dotted(), reason})));
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpPinger::readReplies);
    // The timer runs only after a send that succeeded.
    m_timer->start(timeout);
}

void IcmpPinger::readReplies()
{
    std::array<char, 1500> buffer{};
    for (;;) {
        // The socket is non-blocking, so recv() fails once the queue is drained; one activation
        // reads every datagram waiting.
        const ssize_t size = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (size < 0)
            return;  // nothing more to read now; the timer still runs
        const char *icmp = buffer.data();
        ssize_t icmpSize = size;
        if (m_raw) {
            // A raw socket hands over the IP header too.
            const int headerSize = (quint8(buffer[0]) & 0x0F) * 4;
            icmp += headerSize;
            icmpSize -= headerSize;
        }
        // A raw socket also sees every other ICMP message; short packets and anything but echo
        // replies are skipped.
        if (icmpSize < Icmp_Header_Size || quint8(icmp[0]) != Echo_Reply)
            continue;
        // The datagram socket's kernel sets and checks the identifier itself.
        if (m_raw && readBigEndian16(icmp + 4) != m_identifier)
            continue;
        // Only a reply to the current request counts.
        if (readBigEndian16(icmp + 6) != m_sequence)
            continue;
        // Reports the payload length: 24 for a full echo of Ping_Payload, 0 for a reply with no
        // data.
        finishNow(PingReply::reply(int(icmpSize - Icmp_Header_Size)));
        return;
    }
}

#else

// Without ICMP sockets, each request fails, queued like any other failure.
void IcmpPinger::start(const QString &, std::chrono::milliseconds)
{
    cancel();
    finishLater(PingReply::failed(CatalogueMessage::entry(Ping_Not_Supported)));
}

// No socket is ever opened here, so there is nothing to read.
void IcmpPinger::readReplies() {}

#endif
