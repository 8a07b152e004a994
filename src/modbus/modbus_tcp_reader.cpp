#include "modbus/modbus_tcp_reader.h"

#include "core/probe/probe_reply.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Closed_Early = 1667;  // "%1:%2 closed the connection before its answer was complete"

QString systemText(int error)
{
    return qt_error_string(error);
}

// 0 once the socket is ready for `events`, ETIMEDOUT when the deadline
// passed first, else the errno of the wait. A socket shut down by cancel()
// counts as ready: the caller asks cancelled() next.
int waitFor(int socket, short events, const QDeadlineTimer &deadline)
{
    pollfd p{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return 0;
        if (ready == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

// 0 once connected, else the errno of the failure.
int connectBy(int socket, const sockaddr_in &address, const QDeadlineTimer &deadline)
{
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    if (const int waited = waitFor(socket, POLLOUT, deadline))
        return waited;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// 0 once every byte is sent, else the errno of the failure.
int sendBy(int socket, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        if (const int waited = waitFor(socket, POLLOUT, deadline))
            return waited;
    }
    return 0;
}

ProbeAnswer connectFailure(int error, const ProbeRequest &request)
{
    switch (error) {
    case ECONNREFUSED: return ProbeAnswer::failed(ProbeFailure::Refused, request);
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN: return ProbeAnswer::failed(ProbeFailure::Unreachable, request);
    case ETIMEDOUT: return ProbeAnswer::failed(ProbeFailure::ConnectTimeout, request);
    default: return ProbeAnswer::failed(ProbeFailure::System, request, systemText(error));
    }
}

// Connected: a failure of the send or the reply.
ProbeAnswer exchangeFailure(int error, const ProbeRequest &request)
{
    if (error == ETIMEDOUT)
        return ProbeAnswer::failed(ProbeFailure::ResponseTimeout, request);
    return ProbeAnswer::failed(ProbeFailure::System, request, systemText(error));
}

ProbeAnswer closedEarly(const ProbeRequest &request)
{
    return ProbeAnswer::malformed(CatalogueMessage::filled(
        Closed_Early, {CatalogueMessage::literal(request.ip), CatalogueMessage::number(request.port)}));
}

} // namespace

ProbeAnswer ModbusTcpReader::read(const ProbeRequest &request)
{
    const QDeadlineTimer deadline(request.timeoutMs);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(request.port);
    if (::inet_pton(AF_INET, request.ip.toLatin1().constData(), &address.sin_addr) != 1)
        return ProbeAnswer::failed(ProbeFailure::System, request, systemText(EINVAL));

    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return ProbeAnswer::failed(ProbeFailure::System, request, systemText(errno));
    if (!adopt(socket)) {
        ::close(socket);
        return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
    }
    const auto releaseSocket = qScopeGuard([&] { release(socket); });
    const int flag = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof flag);

    const int connectError = connectBy(socket, address, deadline);
    if (cancelled())
        return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
    if (connectError != 0)
        return connectFailure(connectError, request);

    // A fresh id for each test: a slave that answers with an id of its own
    // is caught, not believed.
    const auto transactionId = quint16(QRandomGenerator::global()->generate());
    if (const int sendError = sendBy(socket, probeRequestFrame(request, transactionId), deadline))
        return cancelled() ? ProbeAnswer::failed(ProbeFailure::Cancelled, request) : exchangeFailure(sendError, request);

    // Only as many bytes as the reply still lacks are read: its header says
    // where it ends.
    QByteArray received;
    for (;;) {
        const ReplyState state = examineReply(request, transactionId, received);
        if (state.answer)
            return *state.answer;
        const int waited = waitFor(socket, POLLIN, deadline);
        if (cancelled())
            return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
        if (waited != 0)
            return exchangeFailure(waited, request);
        const qsizetype have = received.size();
        received.resize(state.awaited);
        const ssize_t n = ::recv(socket, received.data() + have, std::size_t(state.awaited - have), 0);
        const int recvError = errno;
        received.resize(have + std::max<ssize_t>(n, 0));
        if (n > 0)
            continue;
        if (cancelled())
            return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
        if (n == 0)
            return closedEarly(request);
        if (recvError != EINTR && recvError != EAGAIN && recvError != EWOULDBLOCK)
            return exchangeFailure(recvError, request);
    }
}

void ModbusTcpReader::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    // Wakes a connect or a receive waiting on the socket; the reading thread
    // closes it.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

bool ModbusTcpReader::adopt(int socket)
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    m_socket = socket;
    return true;
}

void ModbusTcpReader::release(int socket)
{
    const std::lock_guard lock(m_mutex);
    m_socket = -1;
    ::close(socket);
}

bool ModbusTcpReader::cancelled()
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}
