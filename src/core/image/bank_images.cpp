#include "core/image/bank_images.h"

#include "core/image/bank_set.h"
#include "core/image/image_layout.h"

#include "core/shell/decimal.h"
#include "core/shell/file_io.h"
#include "core/shell/project_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

using namespace image;

std::vector<BankFile> bankFiles(const BankImages &images)
{
    const QStringList names = bankFileNames();
    return {
        {names[0], images.bank1},      {names[1], images.bank1K64},   {names[2], images.bank2K64},
        {names[3], images.bank1Esp32}, {names[4], images.bank2Esp32},
    };
}

Result<BankImages> compileImages(const Parameters &parameters, const std::vector<BacnetObject> &objects,
                                 const std::vector<ModbusRequest> &requests)
{
    ParameterBlock block = parameters.block;
    LegacyParameters legacy = parameters.legacy;
    const bool longNames = parameters.longObjectNames;

    const Result<ObjectSection> base = Fill_Objects(objects, Base_Object_Table_Address, longNames, ObjectTableKind::Base);
    if (!base)
        return base.error();
    legacy.objectCounts = base->counts;

    const Result<ObjectSection> k64 = Fill_Objects(objects, K64_Object_Table_Address, longNames, ObjectTableKind::Family);
    if (!k64)
        return k64.error();
    block.objectCounts = k64->counts;

    if (requests.size() > std::size_t(Request_Slots))
        return requestsDoNotFit(int(requests.size()));
    block.requestCount = legacy.requestCount = quint32(requests.size());
    const QByteArray legacyRequests = Write_Request_Section(requests, RequestLayout::Legacy);
    const QByteArray newRequests = Write_Request_Section(requests, RequestLayout::New);

    BankImages images;
    images.bank1 = base->bytes + legacyRequests + Write_Legacy_Record(legacy);

    block.requestTableAddress = K64_Request_Table_Address;
    block.objectTableAddress = K64_Object_Table_Address;
    images.bank1K64 = Write_Parameter_Block(block);
    images.bank2K64 = newRequests + k64->bytes;

    // The ESP32 table differs only in the name addresses its slots hold.
    const Result<ObjectSection> esp32 =
        Fill_Objects(objects, Esp32_Object_Table_Address, longNames, ObjectTableKind::Family);
    if (!esp32)
        return esp32.error();
    block.objectCounts = esp32->counts;
    block.requestTableAddress = Esp32_Request_Table_Address;
    block.objectTableAddress = Esp32_Object_Table_Address;
    images.bank1Esp32 = Write_Parameter_Block(block);
    images.bank2Esp32 = esp32->bytes + newRequests;
    return images;
}

Result<BankImages> Compile_Configuration(const QString &projectDir)
{
    if (Status missing = project_files::refuseMissingFolder(projectDir))
        return *missing;
    const QDir dir(projectDir);

    Result<Parameters> parameters = Read_Parameters(dir.filePath(QLatin1StringView(project_files::communication)));
    if (!parameters)
        return parameters.error();

    // The tables as the editors read them: a file that stopped loading or
    // holds more rows than its grids is refused, since the editors would not
    // save it as it stands.
    const TableLoad objectFile =
        loadObjectTables(dir.filePath(QLatin1StringView(project_files::objects)), parameters->longObjectNames);
    if (const Status incomplete = objectFile.incompleteness())
        return *incomplete;
    Result<std::vector<BacnetObject>> objects = readBacnetObjects(objectFile.tables);
    if (!objects)
        return objects.error();

    const TableLoad requestFile = loadRequestTables(dir.filePath(QLatin1StringView(project_files::requests)));
    if (const Status incomplete = requestFile.incompleteness())
        return *incomplete;
    Result<std::vector<ModbusRequest>> requests = Fill_Requests(requestFile.tables, Decimal_Separator());
    if (!requests)
        return requests.error();

    return compileImages(*parameters, *objects, *requests);
}

Status Write_Banks(const BankImages &images, const QString &binDir, const FileSync &sync)
{
    const QDir dir(binDir);
    const auto nothingChanged = [](const Error &failed) {
        return Error{CatalogueMessage(failed.message).appendEntry(1534)};  // " No bank file was changed."
    };
    if (const Status failed = removeLeftoverTemporaries(binDir))
        return nothingChanged(*failed);

    // Write every file out in full before replacing any of them; an
    // uncommitted file leaves its target alone.
    const std::vector<BankFile> files = bankFiles(images);
    std::vector<AtomicFile> pending;
    pending.reserve(files.size());
    for (const BankFile &bank : files) {
        pending.emplace_back(dir.filePath(bank.name), sync);
        if (const Status failed = pending.back().write(bank.bytes))
            return nothingChanged(*failed);
    }
    const QString manifestPath = dir.filePath(QString::fromLatin1(bankManifestName));
    AtomicFile manifest(manifestPath, sync);
    if (const Status failed = manifest.write(serializeBankManifest(describeBankFiles(newBuildId(), files))))
        return nothingChanged(*failed);

    // The old record goes before the first file is replaced, the new one
    // comes after the last: in between, and after a crash there, the set
    // has no record and is refused, never taken for one build.
    QFile oldManifest(manifestPath);
    if (!oldManifest.remove() && oldManifest.exists()) {
        // "Cannot replace %1." then " No bank file was changed."
        return Error{CatalogueMessage::filled(1535, QStringList{QDir::toNativeSeparators(manifestPath)}).appendEntry(1534)};
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (const Status failed = pending[i].commit()) {
            // " Some bank files were already replaced; build again." or " No bank file was changed; build again."
            return Error{CatalogueMessage(failed->message).appendEntry(i > 0 ? 1536 : 1537)};
        }
    }
    // " The bank files were written but are not recorded as one build; build again."
    if (const Status failed = manifest.commit())
        return Error{CatalogueMessage(failed->message).appendEntry(1538)};
    // One flush of the folder carries the removal and the six renames.
    if (const Status failed = syncFolder(binDir, sync))
        return Error{CatalogueMessage(failed->message).appendEntry(1536)};
    return std::nullopt;
}

QString binFolder(const QString &projectDir)
{
    return QDir(projectDir).filePath(QLatin1StringView(project_files::binFolder));
}

Status buildProject(const QString &projectDir, const FileSync &sync)
{
    const Result<BankImages> images = Compile_Configuration(projectDir);
    if (!images)
        return images.error();
    const QString bin = binFolder(projectDir);
    if (!QDir().mkpath(bin))
        return Error{CatalogueMessage::filled(1539, QStringList{QDir::toNativeSeparators(bin)})};  // "Cannot create the folder %1."
    return Write_Banks(*images, bin, sync);
}
