/*
 * Ties the five bank files to one build through a small text record. describeBankFiles takes each
 * file's name, byte size and SHA-256, serializeBankManifest writes them after a header line and a
 * build line, and parseBankManifest reads that text back, refusing the first bad line by its
 * number. verifyBankSet reads the record in a bin folder and checks every listed file against the
 * files on disk; all its refusals, except the one for a folder with no bank files, end with the
 * advice to build again. removeLeftoverTemporaries deletes the temporaries made for any member of
 * the set, and newBuildId names each build.
 */
#include "core/image/bank_set.h"

#include "core/shell/file_io.h"
#include "core/shell/integer_parse.h"
#include "core/shell/sha256.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QDirIterator>

#include <algorithm>

namespace {

constexpr int Line_Problem = 1541;  // "line %1: %2"
constexpr int No_Final_Line_Break = 1542;  // "it does not end with a line break"
constexpr int Not_The_Five_Files = 1551;  // "%1 lists %2 instead of the five bank files %3."
constexpr int No_Bank_Files = 1548;  // "There are no bank files in %1. Build the configuration first."
constexpr int No_Build_Record = 1549;  // "The bank files in %1 are not known to come from one complete build:…"
constexpr int Record_Damaged = 1550;  // "%1 is damaged (%2)."
constexpr int Bank_File_Missing = 1552;  // "%1 of build %2 is missing."
constexpr int Bank_File_Of_Other_Build = 1553;  // "%1 is not the file of build %2: the bank files in %3 come from diff…"
constexpr int Not_A_Record = 1543;  // "not a bank set record"
constexpr int Build_Not_Named = 1544;  // "the build is not named"
constexpr int Not_A_File_Line = 1545;  // "not \"file size SHA-256\""
constexpr int Size_Not_A_Number = 1546;  // "the size is not a number of bytes"
constexpr int Not_A_Sha256 = 1547;  // "the SHA-256 is not 64 hex digits"
constexpr int Leftover_Not_Removed = 1554;  // "Cannot remove %1, left by an interrupted build: %2."

// The record's first line; a record starting with anything else is refused as not a record.
constexpr char Header[] = "Tessiva QX301 bank set 1";
// Far above any bank file; a larger file cannot be one.
constexpr qint64 Max_Bank_File_Size = qint64(4) * 1024 * 1024;
// The record is read only up to this size.
constexpr qint64 Max_Manifest_Size = qint64(64) * 1024;

constexpr int Build_Again = 1540;  // " Build the configuration again."

// The reason, then the advice to build again.
Error buildAgain(CatalogueMessage reason)
{
    // The reason comes first and the advice to build again is appended after it.
    return Error{reason.appendEntry(Build_Again)};
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Exactly 64 characters, lowercase hex only; uppercase digits fail.
bool isSha256Hex(QByteArrayView text)
{
    return text.size() == 64
        && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Error damagedManifest(int line, int what)
{
    return Error{CatalogueMessage::filled(Line_Problem, {CatalogueMessage::number(line), CatalogueMessage::entry(what)})};
}

// The five bank file names plus the record's own name: every file a set writes, so every name a
// temporary can be made for.
QStringList setMembers()
{
    return bankFileNames() << QString::fromLatin1(bankManifestName);
}

} // namespace

QStringList bankFileNames()
{
    // The order matters: verifyBankSet requires the record to list exactly these names in this
    // order, and elsewhere a name's index here gives its file kind.
    return {QStringLiteral("bank1.bin"), QStringLiteral("bank1_K64.bin"), QStringLiteral("bank2_K64.bin"),
            QStringLiteral("bank1_ESP32.bin"), QStringLiteral("bank2_ESP32.bin")};
}

QString newBuildId()
{
    // A UTC timestamp to the millisecond, a hyphen, then 64 random bits as 16 zero-padded hex
    // digits, so two builds in the same millisecond still get different ids.
    const quint64 random = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1-%2")
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'")))
        .arg(random, 16, 16, QLatin1Char('0'));
}

BankManifest describeBankFiles(const QString &buildId, const std::vector<BankFile> &files)
{
    BankManifest manifest{buildId, {}};
    for (const BankFile &file : files)
        manifest.files.push_back({file.name, file.bytes.size(), sha256Hex(file.bytes)});
    return manifest;
}

QByteArray serializeBankManifest(const BankManifest &manifest)
{
    // A file line reads as name, size in bytes and digest, separated by single spaces.
    QByteArray text = QByteArray(Header) + '\n';
    text += "build " + manifest.buildId.toUtf8() + '\n';
    for (const BankFileRecord &file : manifest.files)
        text += file.name.toUtf8() + ' ' + QByteArray::number(file.size) + ' ' + file.sha256Hex + '\n';
    return text;
}

Result<BankManifest> parseBankManifest(const QByteArray &bytes)
{
    // A record cut short by an interrupted write has no final line break and is refused here.
    if (!bytes.endsWith('\n'))
        return Error{CatalogueMessage::entry(No_Final_Line_Break)};
    // Splitting always yields at least one element, so front() has a line to compare; an empty
    // record has already failed the line-break check.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (lines.front() != Header)
        return damagedManifest(1, Not_A_Record);
    // A size of 6 is "build " with no id after it.
    if (lines.size() < 2 || !lines[1].startsWith("build ") || lines[1].size() == 6)
        return damagedManifest(2, Build_Not_Named);

    BankManifest manifest{QString::fromUtf8(lines[1].mid(6)), {}};
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        // A name containing a space gives more than three fields and is refused.
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 3)
            return damagedManifest(lineNumber, Not_A_File_Line);
        const std::optional<int> size = parseInteger(QString::fromLatin1(fields[1]));
        // Sizes must parse as a non-negative int.
        if (!size || *size < 0)
            return damagedManifest(lineNumber, Size_Not_A_Number);
        if (!isSha256Hex(fields[2]))
            return damagedManifest(lineNumber, Not_A_Sha256);
        manifest.files.push_back({QString::fromUtf8(fields[0]), *size, fields[2]});
    }
    return manifest;
}

Result<void> verifyBankSet(const QString &binDir)
{
    const QDir dir(binDir);
    const QString manifestPath = dir.filePath(QString::fromLatin1(bankManifestName));
    // With no record, the message depends on the folder: no bank files at all means nothing was
    // built yet, while some bank files mean files whose build is unknown.
    if (!QFileInfo::exists(manifestPath)) {
        const QStringList banks = bankFileNames();
        const auto built = [&dir](const QString &name) { return QFileInfo::exists(dir.filePath(name)); };
        if (std::none_of(banks.begin(), banks.end(), built)) {
            return Error{CatalogueMessage::filled(No_Bank_Files, QStringList{shown(binDir)})};
        }
        return buildAgain(CatalogueMessage::filled(No_Build_Record, QStringList{shown(binDir), QString::fromLatin1(bankManifestName)}));
    }
    const Result<QByteArray> manifestBytes = readRegularFile(manifestPath, Max_Manifest_Size);
    if (!manifestBytes)
        return buildAgain(manifestBytes.error().message);
    const Result<BankManifest> manifest = parseBankManifest(*manifestBytes);
    if (!manifest)
        return buildAgain(CatalogueMessage::filled(Record_Damaged, {CatalogueMessage::literal(shown(manifestPath)), manifest.error().message}));

    const QStringList expected = bankFileNames();
    QStringList listed;
    for (const BankFileRecord &file : manifest->files)
        listed << file.name;
    // Any missing, extra or reordered name refuses the whole set.
    if (listed != expected) {
        return buildAgain(CatalogueMessage::filled(
            Not_The_Five_Files, QStringList{shown(manifestPath), listed.join(QStringLiteral(", ")), expected.join(QStringLiteral(", "))}));
    }

    for (const BankFileRecord &file : manifest->files) {
        const QString path = dir.filePath(file.name);
        if (!QFileInfo::exists(path)) {
            return buildAgain(CatalogueMessage::filled(Bank_File_Missing, QStringList{shown(path), manifest->buildId}));
        }
        // Reads at most the bank file size cap, so an oversized file is refused as not a bank
        // file.
        const Result<QByteArray> bytes = readRegularFile(path, Max_Bank_File_Size);
        if (!bytes)
            return buildAgain(bytes.error().message);
        // Both size and digest must match; a file replaced by another build's fails here.
        if (bytes->size() != file.size || sha256Hex(*bytes) != file.sha256Hex) {
            return buildAgain(CatalogueMessage::filled(Bank_File_Of_Other_Build, QStringList{shown(path), manifest->buildId, shown(binDir)}));
        }
    }
    return {};
}

Result<void> removeLeftoverTemporaries(const QString &binDir)
{
    // One read of the folder; names only, no look at each file.
    const QStringList members = setMembers();
    const QDir dir(binDir);
    // Only plain files, hidden and system ones included; subfolders are not entered.
    QDirIterator entries(binDir, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        const auto madeFor = [&name](const QString &member) { return isTemporaryOf(name, member); };
        // Names not made for a set member are left untouched.
        if (std::none_of(members.begin(), members.end(), madeFor))
            continue;
        QFile leftover(dir.filePath(name));
        // The first file that cannot be removed stops the sweep, and any later leftovers stay in
        // place.
        if (!leftover.remove()) {
            return Error{CatalogueMessage::filled(Leftover_Not_Removed, QStringList{shown(leftover.fileName()), leftover.errorString()})};
        }
    }
    return {};
}
