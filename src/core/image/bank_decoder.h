#pragma once

#include "core/image/bank_set.h"
#include "core/image/image_layout.h"
#include "core/image/object_decoder.h"
#include "core/image/parameter_decoder.h"
#include "core/image/request_decoder.h"

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Bank files read back: the exact inverse of the builder, each file alone or
// the five files of a bin folder as one set. The result tells what the
// files hold and what is wrong with them: a checksum that does not match, a
// name address outside the name area, bytes the builder would not have
// written, families that disagree, files that are not those banks.manifest
// records.

struct DecodedBank {
    QString fileName;
    image::BankFileKind kind = image::BankFileKind::Bank1;
    QByteArray bytes;                            // as read
    std::optional<DecodedParameterBlock> block;  // bank1_K64.bin, bank1_ESP32.bin
    std::optional<DecodedLegacyRecord> legacy;   // bank1.bin
    std::optional<DecodedObjectSection> objects; // bank1.bin and the bank2 files
    std::optional<DecodedRequestSection> requests;
};

// A problem found, in the file it concerns (empty: the set).
struct DecodeFinding {
    QString file;
    CatalogueMessage message;
};

struct BankDecode {
    std::vector<DecodedBank> banks;       // in the order of bankFileNames(), those read
    std::vector<DecodeFinding> findings;

    const DecodedBank *bank(image::BankFileKind kind) const;
    bool clean() const { return findings.empty(); }
};

// Which bank file a file is: by its name when that is one of the five, else
// by its size and, between the two families' files of one size, by where
// its tables point or lie. None for a size no bank file has.
std::optional<image::BankFileKind> bankFileKindOf(const QString &fileName, QByteArrayView bytes);

// Decodes the files given (each named as in bankFileNames()), each with
// what the others tell (the object types and the request count of a
// bank2 file are in its family's parameter block), and checks them alone,
// against each other when there are several, and against the manifest when
// one is given. With the bin folder they were read from, they are a set:
// a file of the five that is missing is a finding.
BankDecode decodeBankFiles(const std::vector<BankFile> &files, const std::optional<QByteArray> &manifest = std::nullopt,
                           const QString &binDir = QString());

// One file alone. Refused: a file that cannot be read or is no bank file.
Result<BankDecode> decodeBankFile(const QString &path);
// The five files of a bin folder and its banks.manifest when present.
// Refused: no folder, or none of the five files in it.
Result<BankDecode> decodeBankFolder(const QString &binDir);
