#pragma once

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// What the user chose to transfer; all four are ticked on a fresh start.
struct UpdateChoices {
    bool firmware = true;
    bool readFirmware = true;
    bool conf = true;
    bool readConf = true;

    bool operator==(const UpdateChoices &) const = default;
};

// Everything Ethernet_Update.xml is made from.
struct UpdateJob {
    QString ipAddressDev;  // the device's address as typed, written unchanged
    int bacnetType = 0;    // 1 is MS/TP, anything else BACnet/IP
    UpdateChoices choices;
    QString dirMaster;     // where the firmware files are
    QString projectDir;    // its bin folder holds the bank files
};

// The job file the external updater reads, beside it in the program folder.
QString updateJobPath(const QString &dirProgram);

// The job document: root Ethernet_Update, no declaration, no indentation.
QByteArray serializeUpdateJob(const UpdateJob &job);

// Writes the job atomically, replacing an earlier one.
Status Compile_XML_Parameter(const UpdateJob &job, const QString &path);

// A dotted address split into its four octets: texts trimmed as they stood,
// values 0..255. Empty when the text is not such an address.
struct Ipv4Octets {
    std::array<QString, 4> texts;
    std::array<quint8, 4> values{};

    // The canonical dotted form of the values ("010" is written "10").
    QString dotted() const;
};
std::optional<Ipv4Octets> Valid_IP(const QString &text);
