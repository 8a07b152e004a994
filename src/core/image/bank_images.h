#pragma once

#include "core/access/access_tables.h"
#include "core/image/bank_set.h"
#include "core/image/object_section.h"
#include "core/image/parameter_images.h"
#include "core/image/request_section.h"

#include "core/shell/file_io.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The five bank files of one build, for the three hardware families.
struct BankImages {
    QByteArray bank1;       // base family: objects, requests, legacy record
    QByteArray bank1K64;    // K64 parameter block
    QByteArray bank2K64;    // K64 requests, then objects
    QByteArray bank1Esp32;  // ESP32 parameter block
    QByteArray bank2Esp32;  // ESP32 objects, then requests

    bool operator==(const BankImages &) const = default;
};

// The files in the order they are written, named as bankFileNames() says.
std::vector<BankFile> bankFiles(const BankImages &images);

// The build from values already read: pure, so it is what the tests and
// the benchmark pin down. Refuses more objects or requests than fit.
Result<BankImages> compileImages(const Parameters &parameters, const std::vector<BacnetObject> &objects,
                                 const std::vector<ModbusRequest> &requests);

// The build from the tables as the editors load them: a file that stopped
// loading or holds more rows than its grids is refused, since the editors
// would not save it as it stands; then each row as Compile_Configuration
// converts it.
Result<BankImages> compileLoadedTables(const Parameters &parameters, const TableLoad &objectFile,
                                       const TableLoad &requestFile);

// Reads ParGen.xml, ModbusTCPM_BACnet_SetAccess.xml and
// ModbusTCPM_SetAccess.xml of the project folder and builds the five
// images in memory. A missing file gives defaults or empty tables; a file
// that is not well-formed or a row that cannot be converted stops the
// build with a message naming the file, the table, the row and the value.
// Factors are parsed with the user's decimal mark.
Result<BankImages> Compile_Configuration(const QString &projectDir);

// Writes the five files into binDir (which must exist), then the record
// that makes them one set (core/image/bank_set.h). Temporary files an
// interrupted build left are removed first. Each file goes through a
// temporary file flushed once; none is replaced unless all five and the
// record were written out in full, so a full disk or a locked file leaves the
// previous build whole. Then the old record goes, the files take their
// places, and one flush of binDir makes the new set durable: seven flushes
// in all. Returns once the set survives a power cut.
Result<void> Write_Banks(const BankImages &images, const QString &binDir, const FileSync &sync = systemFileSync());

// Update Device's build: Compile_Configuration, then Write_Banks into
// projectDir/bin (created when missing). Nothing is written on a refusal.
Result<void> buildProject(const QString &projectDir, const FileSync &sync = systemFileSync());
QString binFolder(const QString &projectDir);
