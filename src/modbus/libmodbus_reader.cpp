/*
 * Performs one Modbus read for a probe request. It checks the unit id and address, opens and
 * connects a non-blocking socket itself within the request's time-out, then hands the connected
 * socket to a libmodbus context for the read. adopt() registers the socket so that cancel(),
 * called from another thread, can shut it down. After each blocking step cancelled() is asked
 * first, so a wait broken by cancel is reported as Cancelled rather than as a network error. errno
 * values and libmodbus codes are mapped to ProbeFailure kinds.
 */
#include "modbus/libmodbus_reader.h"

#include <QDeadlineTimer>
#include <QScopeGuard>

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// libmodbus sends unit ids 0..247 and 255 only.
constexpr int Highest_Unit_Id = 247;

QString systemText(int error)
{
    return qt_error_string(error);
}

// 0 once connected, else the errno of the failure (ETIMEDOUT when the
// time-out ran out first).
int connectWithin(int socket, const sockaddr_in &address, int timeoutMs)
{
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    // The deadline starts only after EINPROGRESS. poll gets only the time left, so a wait broken
    // by a signal (EINTR) resumes without extending the total.
    const QDeadlineTimer deadline(timeoutMs);
    pollfd p{socket, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready > 0)
            break;
        if (ready == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
    // A writable socket only means the attempt ended; SO_ERROR tells whether it succeeded, giving
    // 0 or an errno such as ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// Known connect errors map to their own failure kinds; any other error carries the system text.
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

ProbeAnswer readFailure(int error, const ProbeRequest &request)
{
    // libmodbus reports an exception reply as MODBUS_ENOBASE + its code.
    if (error > MODBUS_ENOBASE && error <= EMBXGTAR)
        return ProbeAnswer::exception(error - MODBUS_ENOBASE);
    switch (error) {
    case ETIMEDOUT: return ProbeAnswer::failed(ProbeFailure::ResponseTimeout, request);
    case EMBBADCRC:
    case EMBBADDATA:
    case EMBBADEXC:
    case EMBUNKEXC:
    case EMBMDATA:
    case EMBBADSLAVE: return ProbeAnswer::failed(ProbeFailure::Malformed, request);
    default: return ProbeAnswer::failed(ProbeFailure::System, request, systemText(error));
    }
}

// The read itself: the count read, or -1 with the errno in `error`.
int readPoints(modbus_t *context, const ProbeRequest &request, QList<bool> &bits, QList<quint16> &registers, int &error)
{
    const int count = request.count;
    if (request.readsBits()) {
        std::vector<uint8_t> values(std::size_t(count), 0);
        const int rc = request.function == ProbeFunction::ReadCoils
                           ? modbus_read_bits(context, request.address, count, values.data())
                           : modbus_read_input_bits(context, request.address, count, values.data());
        // errno is captured right after the call, before the appends can change it.
        error = errno;
        // An rc of -1 skips the loop, and only points actually read are appended.
        for (int i = 0; i < rc; ++i)
            bits.append(values[std::size_t(i)] != 0);
        return rc;
    }
    std::vector<uint16_t> values(std::size_t(count), 0);
    const int rc = request.function == ProbeFunction::ReadHoldingRegisters
                       ? modbus_read_registers(context, request.address, count, values.data())
                       : modbus_read_input_registers(context, request.address, count, values.data());
    error = errno;
    for (int i = 0; i < rc; ++i)
        registers.append(values[std::size_t(i)]);
    return rc;
}

} // namespace

ProbeAnswer LibmodbusReader::read(const ProbeRequest &request)
{
    // For example, id 250 is refused here before any connection is tried, while 255 passes.
    if (request.unitId > Highest_Unit_Id && request.unitId != MODBUS_TCP_SLAVE)
        return ProbeAnswer::failed(ProbeFailure::UnitIdOutOfReach, request);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(request.port);
    const QByteArray ip = request.ip.toLatin1();
    // Only a numeric IPv4 address is accepted; anything else is reported as EINVAL.
    if (::inet_pton(AF_INET, ip.constData(), &address.sin_addr) != 1)
        return ProbeAnswer::failed(ProbeFailure::System, request, systemText(EINVAL));

    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return ProbeAnswer::failed(ProbeFailure::System, request, systemText(errno));
    // libmodbus waits with select(), which cannot watch a descriptor this high.
    if (socket >= FD_SETSIZE) {
        ::close(socket);
        return ProbeAnswer::failed(ProbeFailure::System, request, systemText(EMFILE));
    }
    // adopt refuses once cancel has run. The socket is closed here because the release guard does
    // not exist yet.
    if (!adopt(socket)) {
        ::close(socket);
        return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
    }
    // From here on, every return closes the socket through release().
    const auto releaseSocket = qScopeGuard([&] { release(socket); });
    const int flag = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof flag);

    const int connectError = connectWithin(socket, address, request.timeoutMs);
    // Asked before connectError, because a shutdown by cancel surfaces as a connect error.
    if (cancelled())
        return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
    if (connectError != 0)
        return connectFailure(connectError, request);

    // The context only records the address and port here; it gets the already connected socket
    // below.
    modbus_t *context = modbus_new_tcp(ip.constData(), request.port);
    if (!context)
        return ProbeAnswer::failed(ProbeFailure::System, request, systemText(errno));
    // modbus_free leaves the socket open: release() closes it.
    const auto freeContext = qScopeGuard([context] { modbus_free(context); });
    modbus_set_slave(context, request.unitId);
    // The time-out is split into seconds and microseconds: 2500 ms gives 2 s and 500000 µs.
    modbus_set_response_timeout(context, uint32_t(request.timeoutMs / 1000), uint32_t(request.timeoutMs % 1000) * 1000);
    modbus_set_socket(context, socket);

    QList<bool> bits;
    QList<quint16> registers;
    int readError = 0;
    const int rc = readPoints(context, request, bits, registers, readError);
    if (cancelled())
        return ProbeAnswer::failed(ProbeFailure::Cancelled, request);
    if (rc < 0)
        return readFailure(readError, request);
    // A count other than the one requested is treated as a malformed reply.
    if (rc != request.count)
        return ProbeAnswer::failed(ProbeFailure::Malformed, request);
    return request.readsBits() ? ProbeAnswer::ofBits(std::move(bits)) : ProbeAnswer::ofRegisters(std::move(registers));
}

// Uses shutdown rather than close, so the descriptor stays owned by the reading thread and cannot
// be reused under it. The flag makes any later adopt fail.
void LibmodbusReader::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    // Wakes a connect or a receive waiting on the socket; the reading thread
    // closes it.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

bool LibmodbusReader::adopt(int socket)
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    m_socket = socket;
    return true;
}

// m_socket is cleared under the same mutex as cancel, so cancel never shuts down a descriptor that
// has already been closed or reused.
void LibmodbusReader::release(int socket)
{
    const std::lock_guard lock(m_mutex);
    m_socket = -1;
    ::close(socket);
}

bool LibmodbusReader::cancelled()
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}
