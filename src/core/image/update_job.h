#pragma once

#include "core/shell/ipv4.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
Result<void> Compile_XML_Parameter(const UpdateJob &job, const QString &path);

// A job that sends the configuration needs the bank files of one whole
// build in the project's bin folder (verifyBankSet); a firmware-only job
// needs none.
Result<void> verifyJobBanks(const UpdateJob &job);

// The firmware files a job with the firmware ticked names that the MASTER
// folder does not hold (the updater would fail on them).
QStringList missingFirmwareFiles(const UpdateJob &job);

// The update dialog's step before the updater runs: verifyJobBanks, then
// Compile_XML_Parameter. A refused set writes no job.
Result<void> writeUpdateJob(const UpdateJob &job, const QString &path);

// The update dialog's address rule: blanks around the whole text and
// around each octet are allowed, each octet 0..255.
std::optional<Ipv4Octets> Valid_IP(const QString &text);
