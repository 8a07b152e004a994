#include "modbus_test_server.h"

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace testsupport {

namespace {

// Port and address are converted to network byte order; port 0 lets bind choose a free port.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Returns 0 on failure, and the port() accessors keep that 0, which isListening() reads as not
// listening.
quint16 portOf(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// A TCP socket bound to 127.0.0.1 at a free port; -1 on failure.
int boundSocket()
{
    // SOCK_CLOEXEC keeps the socket out of any child process the tests start.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(0);
    if (s >= 0 && ::bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return s;
    if (s >= 0)
        ::close(s);
    return -1;
}

} // namespace

// If the socket or the eventfd is invalid, no thread starts and the port stays 0; stop() later
// closes whichever of the two was opened.
bool ServedListener::start(int listener, std::function<void()> serve)
{
    m_listener = listener;
    // The counter starts at 0, so the eventfd is not readable until stop() writes to it.
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_listener < 0 || m_stop < 0)
        return false;
    m_port = portOf(m_listener);
    m_thread = std::thread(std::move(serve));
    return true;
}

void ServedListener::stop()
{
    // Writing 1 makes the eventfd readable, which wakes every poll in readable() and pause(); join
    // then waits for the serve function to return.
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    // Both descriptors are set to -1, so a second stop(), as from the destructor after an explicit
    // one, does nothing.
    for (int *fd : {&m_listener, &m_stop}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool ServedListener::readable(int socket) const
{
    // Waits with no time-out. A pending stop wins even when the socket is also ready, and a poll
    // error other than EINTR also gives false.
    pollfd fds[2] = {{socket, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && fds[1].revents == 0;
    }
}

bool ServedListener::pause(int ms) const
{
    pollfd p{m_stop, POLLIN, 0};
    for (;;) {
        // poll returns 0 only when the whole ms passes without a stop signal, so any signal or
        // error gives false.
        const int ready = ::poll(&p, 1, ms);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready == 0;
    }
}

ModbusTestServer::ModbusTestServer()
{
    // Port 0 again lets the system choose; modbus_tcp_listen then listens with a queue of 1.
    m_context = modbus_new_tcp("127.0.0.1", 0);
    m_mapping = modbus_mapping_new(Table_Size, Table_Size, Table_Size, Table_Size);
    // If either allocation fails, no thread starts, the port stays 0 and isListening() reports
    // false.
    if (m_context && m_mapping)
        m_served.start(modbus_tcp_listen(m_context, 1), [this] { serve(); });
}

ModbusTestServer::~ModbusTestServer()
{
    m_served.stop();  // before the tables it serves go
    if (m_mapping)
        modbus_mapping_free(m_mapping);
    if (m_context)
        modbus_free(m_context);
}

void ModbusTestServer::serve()
{
    // The loop ends only when stop() is signalled or poll fails.
    while (m_served.readable(m_served.listener())) {
        const int client = ::accept4(m_served.listener(), nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept just waits for the next connection.
        if (client < 0)
            continue;
        serveConnection(client);
        ::close(client);
    }
}

void ModbusTestServer::serveConnection(int client)
{
    // The libmodbus context is tied to this client. Connections are served one at a time because
    // the next accept happens only after this method returns.
    modbus_set_socket(m_context, client);
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (m_served.readable(client)) {
        const int length = modbus_receive(m_context, query);
        if (length < 0)
            return;  // the client closed the connection
        if (length == 0)
            continue;
        // The lock is held across modbus_reply, so a setter on the test thread cannot change the
        // tables halfway through a reply.
        const std::lock_guard lock(m_mutex);
        // The function code is the first byte after the header, which libmodbus measures for the
        // context.
        m_functions.append(query[modbus_get_header_length(m_context)]);
        modbus_reply(m_context, query, length, m_mapping);
    }
}

// Callers keep address + values.size() within Table_Size, since each value is written straight
// into the table.
void ModbusTestServer::setCoils(int address, const QList<bool> &values)
{
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_mapping->tab_bits[address + i] = values[i];
}

void ModbusTestServer::setInputs(int address, const QList<bool> &values)
{
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_mapping->tab_input_bits[address + i] = values[i];
}

void ModbusTestServer::setHoldingRegisters(int address, const QList<quint16> &values)
{
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_mapping->tab_registers[address + i] = values[i];
}

void ModbusTestServer::setInputRegisters(int address, const QList<quint16> &values)
{
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_mapping->tab_input_registers[address + i] = values[i];
}

// Returns a copy taken under the lock, so the caller may keep it while the server thread goes on
// appending.
QList<int> ModbusTestServer::functionsSeen() const
{
    const std::lock_guard lock(m_mutex);
    return m_functions;
}

// m_socket is declared before m_port, so it is set first. The socket is bound but never listens,
// so the system refuses any connect to the port.
RefusingPort::RefusingPort() : m_socket(boundSocket()), m_port(m_socket >= 0 ? portOf(m_socket) : 0) {}

RefusingPort::~RefusingPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

SilentListener::SilentListener(Queue queue) : m_listener(boundSocket())
{
    // A queue of 0 for Full, 8 for Open; if bind or listen fails, the port stays 0.
    if (m_listener < 0 || ::listen(m_listener, queue == Full ? 0 : 8) != 0)
        return;
    m_port = portOf(m_listener);
    if (queue == Full) {
        // One connection fills a queue of length 0; the system then drops
        // the opening of every further one.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Connects the filler to the listener's own port on the loopback interface.
        const sockaddr_in address = loopback(m_port);
        ::connect(m_filler, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
}

SilentListener::~SilentListener()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

// A listening socket turns readable when a connection waits to be accepted; false if none arrives
// within timeoutMs.
bool SilentListener::waitForConnection(int timeoutMs) const
{
    pollfd p{m_listener, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

ScriptedResponder::ScriptedResponder(Reply reply, int byteIntervalMs)
    : m_reply(std::move(reply)), m_byteIntervalMs(byteIntervalMs)
{
    const int listener = boundSocket();
    // A queue of 1, and serve() accepts only once.
    if (listener >= 0 && ::listen(listener, 1) == 0)
        m_served.start(listener, [this] { serve(); });
    else if (listener >= 0)
        ::close(listener);
}

QByteArray ScriptedResponder::request() const
{
    const std::lock_guard lock(m_mutex);
    return m_request;
}

void ScriptedResponder::serve()
{
    // Waits for the one connection, or returns at once when stop() comes first.
    if (!m_served.readable(m_served.listener()))
        return;
    const int client = ::accept4(m_served.listener(), nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    char buffer[MODBUS_TCP_MAX_ADU_LENGTH];
    // A single recv takes the request; -1 when stop() came before any data.
    const ssize_t received = m_served.readable(client) ? ::recv(client, buffer, sizeof buffer, 0) : -1;
    if (received > 0) {
        const QByteArray request(buffer, received);
        {
            const std::lock_guard lock(m_mutex);
            // Stored before the reply is built, so request() already shows it while a slow reply
            // is still going out.
            m_request = request;
        }
        const QByteArray reply = m_reply(request);
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE.
        if (m_byteIntervalMs == 0) {
            ::send(client, reply.constData(), std::size_t(reply.size()), MSG_NOSIGNAL);
        } else {
            // A byte, then the pause; a reader that has gone ends the sending.
            for (const char byte : reply) {
                // pause() returns false on stop(), so destroying the responder cuts a trickling
                // reply short.
                if (::send(client, &byte, 1, MSG_NOSIGNAL) != 1 || !m_served.pause(m_byteIntervalMs))
                    break;
            }
        }
    }
    ::close(client);
}

// Three big-endian 16-bit fields, then the unit id and the PDU. With no length given, a 6-byte PDU
// gets length 7: the unit byte plus the PDU.
QByteArray mbapFrame(quint16 transactionId, quint8 unit, const QByteArray &pdu, quint16 protocol, int length)
{
    const auto big16 = [](int value) {
        QByteArray bytes;
        bytes.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
        return bytes;
    };
    return big16(transactionId) + big16(protocol) + big16(length >= 0 ? length : int(pdu.size()) + 1) + char(unit)
           + pdu;
}

quint16 transactionIdOf(const QByteArray &frame)
{
    // A frame shorter than 2 bytes gives 0.
    return frame.size() < 2 ? 0 : quint16((quint8(frame[0]) << 8) | quint8(frame[1]));
}

} // namespace testsupport
