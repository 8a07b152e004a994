#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// Modbus TCP peers on 127.0.0.1 for the tests of the test read, each at a
// port the system picks and stopped when destroyed.
namespace testsupport {

// A listening socket and the thread that serves it. stop() (or the
// destructor) tells the thread to end, joins it and closes the socket.
class ServedListener {
public:
    ServedListener() = default;
    ~ServedListener() { stop(); }
    ServedListener(const ServedListener &) = delete;
    ServedListener &operator=(const ServedListener &) = delete;

    // Takes the listening socket and serves it with `serve` on a new thread.
    bool start(int listener, std::function<void()> serve);
    void stop();
    int listener() const { return m_listener; }
    quint16 port() const { return m_port; }
    // Waits until `socket` is readable (true) or stop() is called (false).
    bool readable(int socket) const;
    // Waits for the time given (true) or until stop() is called (false).
    bool pause(int ms) const;

private:
    int m_listener = -1;
    int m_stop = -1;  // eventfd that stop() signals
    quint16 m_port = 0;
    std::thread m_thread;
};

// A Modbus TCP server of libmodbus's own, serving one connection at a time
// from a thread of its own. Its tables hold Table_Size coils, inputs,
// holding and input registers from address 0; an address beyond them is
// answered with exception 2 (illegal data address).
class ModbusTestServer {
public:
    static constexpr int Table_Size = 100;

    ModbusTestServer();
    ~ModbusTestServer();
    ModbusTestServer(const ModbusTestServer &) = delete;
    ModbusTestServer &operator=(const ModbusTestServer &) = delete;

    bool isListening() const { return m_served.port() != 0; }
    quint16 port() const { return m_served.port(); }

    void setCoils(int address, const QList<bool> &values);
    void setInputs(int address, const QList<bool> &values);
    void setHoldingRegisters(int address, const QList<quint16> &values);
    void setInputRegisters(int address, const QList<quint16> &values);
    // The function codes of the requests it received, in order.
    QList<int> functionsSeen() const;

private:
    void serve();
    void serveConnection(int client);

    _modbus *m_context = nullptr;
    _modbus_mapping_t *m_mapping = nullptr;
    mutable std::mutex m_mutex;
    QList<int> m_functions;
    ServedListener m_served;
};

// A port held by a socket that does not listen: connecting there is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

// A listener that never accepts: the system opens a connection to it and no
// answer ever comes. With a full queue it takes no further connection at
// all, so that a connect waits as for a silent address.
class SilentListener {
public:
    enum Queue { Open, Full };
    explicit SilentListener(Queue queue = Open);
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    quint16 port() const { return m_port; }
    // Whether a connection waits in its queue, within the time given.
    bool waitForConnection(int timeoutMs) const;

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

// Answers the first request of one connection with the bytes `reply` makes
// of it, then closes the connection. With a byte interval the reply trickles
// out one byte at a time. It serves no other connection: it ends by itself
// once the reply is out or the reader has gone, and at once when destroyed.
class ScriptedResponder {
public:
    using Reply = std::function<QByteArray(const QByteArray &request)>;
    explicit ScriptedResponder(Reply reply, int byteIntervalMs = 0);
    quint16 port() const { return m_served.port(); }
    // The request it received; empty before.
    QByteArray request() const;

private:
    void serve();

    Reply m_reply;
    int m_byteIntervalMs = 0;
    mutable std::mutex m_mutex;
    QByteArray m_request;
    ServedListener m_served;
};

// A Modbus TCP frame: the header (transaction id, protocol id, the length of
// what follows unless given) before the unit id and the PDU.
QByteArray mbapFrame(quint16 transactionId, quint8 unit, const QByteArray &pdu, quint16 protocol = 0, int length = -1);
// The transaction id of a frame.
quint16 transactionIdOf(const QByteArray &frame);

} // namespace testsupport
