#pragma once

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The bank files of one build belong together: the updater sends all five,
// and a device loaded with files of two builds holds objects that point at
// requests and names of another configuration. A record written last, after
// the five files, names the build and each file's size and SHA-256; the set
// counts as whole only when all five still match it.
//
// The record, bin/banks.manifest, is UTF-8 text, one item a line:
//   Tessiva QX301 bank set 1
//   build <build id>
//   <file name> <size in bytes> <SHA-256, 64 lower-case hex digits>   (five lines)

inline constexpr const char *bankManifestName = "banks.manifest";

// A bank file of a build: its name in bin/ and its contents.
struct BankFile {
    QString name;
    QByteArray bytes;
};

// The five bank files' names, in the order a build writes them: bank1.bin
// (the base family), then the K64 and the ESP32 families' two files each.
QStringList bankFileNames();

struct BankFileRecord {
    QString name;
    qint64 size = 0;
    QByteArray sha256Hex;

    bool operator==(const BankFileRecord &) const = default;
};

struct BankManifest {
    QString buildId;
    std::vector<BankFileRecord> files;

    bool operator==(const BankManifest &) const = default;
};

// A fresh build id: the UTC time stamp and 64 random bits, so that two
// builds never share one even within a millisecond.
QString newBuildId();

// The record of a build of the named files with these contents.
BankManifest describeBankFiles(const QString &buildId, const std::vector<BankFile> &files);

QByteArray serializeBankManifest(const BankManifest &manifest);
// Refuses anything but the format above, naming the line.
Result<BankManifest> parseBankManifest(const QByteArray &bytes);

// Checks the five bank files in binDir against the record: a missing record
// or file, a file changed since, or files of two builds side by side are
// refused with a message that says to build again.
Result<void> verifyBankSet(const QString &binDir);

// Removes what an interrupted save left in binDir: temporary files named
// "<file>.XXXXXX" (six letters or digits) after one of the five bank files
// or the record. Nothing else is touched. A file that cannot be removed is
// reported.
Result<void> removeLeftoverTemporaries(const QString &binDir);
