#pragma once

#include "core/access/access_tables.h"
#include "core/communication/par_gen.h"
#include "core/image/bank_decoder.h"
#include "core/image/bank_images.h"

#include "core/shell/result.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

// A configuration made again from its bank files: the project whose build
// gives the same five files byte for byte. What the files do not hold is
// said in notes, never invented: request Mnemonics, the text a factor was
// typed as, whether an object name was cut, rows the builder left out,
// settings the device does not get.

struct RecoveredProject {
    std::optional<ParGen> parGen;  // none when the files were built without ParGen.xml
    AccessTables requests;
    AccessTables objects;
    std::vector<CatalogueMessage> notes;
};

// Which files a recovery reads: the settings from a parameter block (the
// K64 family's, else the ESP32 family's), the tables from bank1.bin, which
// alone holds every object type (else from a family's bank2 file); a file
// with findings of its own only when no other one is sound.
struct RecoverySources {
    std::optional<image::BankFileKind> settings;
    std::optional<image::BankFileKind> tables;
};
RecoverySources recoverySources(const BankDecode &decoded);

// The project those files hold. Refused when no file holds a parameter
// block or no file holds the tables.
Result<RecoveredProject> recoverProject(const BankDecode &decoded);

// The bank files the project builds, read from its files' bytes as the
// build reads them (factors with the given decimal mark).
Result<BankImages> buildRecovered(const RecoveredProject &project, QChar decimalMark);

// Recovers the bank files of binDir into newProjectDir: refused when the
// folder holds anything already (but the empty bin folder of a configuration
// just created), when the files do not make one consistent
// build (their findings, then why nothing was recovered), or when the
// recovered project would not build the same files. Then writes
// ParGen.xml (unless the files were built without one) and both access
// files, each atomically, and an empty bin folder, as a new configuration has.
Result<RecoveredProject> recoverConfiguration(const QString &binDir, const QString &newProjectDir);
