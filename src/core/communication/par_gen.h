#pragma once

#include <QString>

#include <array>

// The gateway's general parameters as ParGen.xml holds them and the Set
// Communication dialog shows them: numbers as typed (never normalised, so
// "007" stays "007"), ticks as bool, drop-down lists as item indices.
struct ParGen {
    using Octets = std::array<QString, 4>;

    // The BACnet/IP group; in MS/TP mode the same IP settings are the
    // device's Ethernet Update settings.
    Octets ip{"192", "168", "0", "5"};
    Octets mask{"255", "255", "255", "0"};
    Octets gateway{"192", "168", "0", "1"};
    bool gatewayEnabled = false;
    QString port = QStringLiteral("47808");
    QString deviceName = QStringLiteral("devicename1");
    QString deviceInstance = QStringLiteral("1");
    bool ipDescLimit = false;    // the BACnet/IP group's "description up to 32 chars"
    bool enableBbmd = false;
    bool acceptFdr = false;

    int bacnetType = 0;          // index into bacnetTypeItems()

    // The MS/TP group.
    int serBaudrate = 3;         // index into baudrateItems(): 57600
    int serParity = 0;           // index into parityItems(): NONE
    QString serMac = QStringLiteral("0");
    QString serDeviceName = QStringLiteral("devicename1");
    QString serMaxMaster = QStringLiteral("1");
    QString serMaxInfoFrames = QStringLiteral("1");
    QString serDeviceInstance = QStringLiteral("1");
    QString serNetwork = QStringLiteral("1");
    bool mstpDescLimit = false;  // the MS/TP group's "description up to 32 chars"

    // The Modbus TCP master side.
    Octets modbusIp{"192", "168", "0", "6"};
    Octets modbusMask{"255", "255", "255", "0"};
    Octets modbusGateway{"192", "168", "0", "1"};
    bool modbusGatewayEnabled = false;
    QString modbusPort = QStringLiteral("502");  // not editable; carried through
    QString modbusTimeout = QStringLiteral("1000");
    QString modbusCyclic = QStringLiteral("100");

    bool operator==(const ParGen &) const = default;
};

// BACnet_Type: 0 is BACnet/IP mode, anything else MS/TP mode.
inline constexpr int Bacnet_Type_Ip = 0;
inline constexpr int Bacnet_Type_Mstp = 1;
inline bool isMstpMode(const ParGen &p) { return p.bacnetType != Bacnet_Type_Ip; }

// The fixed items of the three lists, in index order.
const std::array<const char *, 2> &bacnetTypeItems();  // "BACnet/IP", "BACnet MS/TP"
const std::array<const char *, 6> &baudrateItems();    // "9600" .. "115200"
const std::array<const char *, 3> &parityItems();      // "NONE", "ODD", "EVEN"
