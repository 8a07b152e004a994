#include "core/communication/par_gen_validation.h"

#include "core/shell/integer_parse.h"

namespace {

constexpr int Bacnet_Port_Range = 218;  // "Error BACnet!! PORT must be between 0 and 65535, and different from…"
constexpr int Modbus_Port_Range = 244;  // "Error Modbus TCP Master!! Port must be between 0 and 65535, and dif…"

int numberOf(const QString &text)
{
    return parseIntegerOr(text, -1);
}

bool inRange(const QString &text, int low, int high)
{
    const int v = numberOf(text);
    return v >= low && v <= high;
}

// Runs the checks in order, stopping at the first failure when asked to.
class Checker {
public:
    explicit Checker(bool stopAtFirst) : m_stopAtFirst(stopAtFirst) {}

    bool done() const { return m_stopAtFirst && !failures.isEmpty(); }

    // Returns whether the check passed.
    bool check(bool passes, CatalogueMessage message)
    {
        if (done())
            return false;
        if (!passes)
            failures.append(std::move(message));
        return passes;
    }
    bool range(const QString &text, int low, int high, int entry)
    {
        return check(inRange(text, low, high), CatalogueMessage::entry(entry));
    }
    // Four octets 0..255, failing with firstEntry .. firstEntry + 3.
    void octets(const ParGen::Octets &octets, int firstEntry)
    {
        for (int i = 0; i < 4; ++i)
            range(octets[std::size_t(i)], 0, 255, firstEntry + i);
    }

    QList<CatalogueMessage> failures;

private:
    bool m_stopAtFirst;
};

// The BACnet group's address, mask and (when used) gateway: 206 .. 217.
void checkBacnetOctets(Checker &c, const ParGen &p)
{
    c.octets(p.ip, 206);
    c.octets(p.mask, 210);
    if (p.gatewayEnabled)
        c.octets(p.gateway, 214);
}

QList<CatalogueMessage> runChecks(const ParGen &p, bool stopAtFirst)
{
    Checker c(stopAtFirst);
    // The Modbus port must differ from the BACnet/IP port; in MS/TP mode, or
    // while that port is itself refused, it is compared with 0.
    int referencePort = 0;

    if (!isMstpMode(p)) {
        checkBacnetOctets(c, p);
        const int port = numberOf(p.port);
        if (c.check(port >= 0 && port <= 65535 && port != 10000 && port != 10001, CatalogueMessage::entry(Bacnet_Port_Range)))
            referencePort = port;
        c.range(p.deviceInstance, 0, 4194303, 220);
    } else {
        c.range(p.serMac, 0, 127, 222);
        c.range(p.serMaxMaster, 1, 127, 1053);
        c.range(p.serMaxInfoFrames, 1, 100, 1054);
        c.range(p.serDeviceInstance, 0, 4194303, 1050);
        c.range(p.serNetwork, 1, 65534, 1056);
        // The Ethernet Update settings reach the device in this mode too.
        checkBacnetOctets(c, p);
    }

    c.octets(p.modbusIp, 2300);
    c.octets(p.modbusMask, 2304);
    if (p.modbusGatewayEnabled)
        c.octets(p.modbusGateway, 2308);
    const int modbusPort = numberOf(p.modbusPort);
    c.check(modbusPort >= 0 && modbusPort <= 65535 && modbusPort != 10000 && modbusPort != referencePort,
            CatalogueMessage::entry(Modbus_Port_Range).append(QString::number(referencePort)));
    c.range(p.modbusTimeout, 0, 100000, 245);
    c.range(p.modbusCyclic, 0, 10000, 246);
    return c.failures;
}

} // namespace

std::optional<CatalogueMessage> Controllo_Dati(const ParGen &parGen)
{
    QList<CatalogueMessage> failures = runChecks(parGen, true);
    if (failures.isEmpty())
        return std::nullopt;
    return failures.front();
}

QList<CatalogueMessage> parGenFailures(const ParGen &parGen)
{
    return runChecks(parGen, false);
}
