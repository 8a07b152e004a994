#include "core/image/bank_images.h"

#include "core/access/project_tables.h"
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

namespace {

constexpr int No_Bank_File_Changed = 1534;       // " No bank file was changed."
constexpr int Cannot_Replace = 1535;             // "Cannot replace %1."
constexpr int Some_Already_Replaced = 1536;      // " Some bank files were already replaced; build again."
constexpr int Nothing_Replaced = 1537;           // " No bank file was changed; build again."
constexpr int Not_Recorded_As_One_Build = 1538;  // " The bank files were written but are not recorded as one build; …"
constexpr int Cannot_Create_Folder = 1539;       // "Cannot create the folder %1."

} // namespace

std::vector<BankFile> bankFiles(const BankImages &images)
{
    const QStringList names = bankFileNames();
    return {
        {names[0], images.bank1},      {names[1], images.bank1K64},   {names[2], images.bank2K64},
        {names[3], images.bank1Esp32}, {names[4], images.bank2Esp32},
    };
}

namespace {

// A bank file with each section at its place in the file's layout.
QByteArray placeSections(const BankLayout &layout, const std::array<QByteArray, 5> &bySectionKind)
{
    QByteArray file(layout.size, '\0');
    for (const SectionPlace &place : layout.sections()) {
        const QByteArray &bytes = bySectionKind[std::size_t(place.kind)];
        Q_ASSERT(place.fileOffset + bytes.size() <= file.size());
        file.replace(place.fileOffset, bytes.size(), bytes);
    }
    return file;
}

} // namespace

Result<BankImages> compileImages(const Parameters &parameters, const std::vector<BacnetObject> &objects,
                                 const std::vector<ModbusRequest> &requests)
{
    ParameterBlock block = parameters.block;
    LegacyParameters legacy = parameters.legacy;
    const bool longNames = parameters.longObjectNames;

    if (requests.size() > std::size_t(Request_Slots))
        return requestsDoNotFit(int(requests.size()));
    block.requestCount = legacy.requestCount = quint32(requests.size());
    const QByteArray legacyRequests = Write_Request_Section(requests, RequestLayout::Legacy);
    const QByteArray newRequests = Write_Request_Section(requests, RequestLayout::New);

    // Each family's files: its object table built for its own address, its
    // parameter image pointing at its tables. The K64 and ESP32 tables
    // differ only in the name addresses their slots hold.
    BankImages images;
    for (const Family family : {Family::Base, Family::K64, Family::Esp32}) {
        const ObjectTableKind tableKind = family == Family::Base ? ObjectTableKind::Base : ObjectTableKind::Family;
        const Result<ObjectSection> table = Fill_Objects(objects, objectTableAddress(family), longNames, tableKind);
        if (!table)
            return table.error();

        std::array<QByteArray, 5> sections;
        sections[std::size_t(SectionKind::ObjectTable)] = table->bytes;
        sections[std::size_t(SectionKind::LegacyRequestTable)] = legacyRequests;
        sections[std::size_t(SectionKind::NewRequestTable)] = newRequests;
        if (family == Family::Base) {
            legacy.objectCounts = table->counts;
            sections[std::size_t(SectionKind::LegacyRecord)] = Write_Legacy_Record(legacy);
        } else {
            block.objectCounts = table->counts;
            block.requestTableAddress = requestTableAddress(family);
            block.objectTableAddress = objectTableAddress(family);
            sections[std::size_t(SectionKind::ParameterBlock)] = Write_Parameter_Block(block);
        }
        const QByteArray tablesFileBytes = placeSections(bankLayout(tablesFile(family)), sections);
        switch (family) {
        case Family::Base:
            images.bank1 = tablesFileBytes;
            break;
        case Family::K64:
            images.bank1K64 = placeSections(bankLayout(parametersFile(family)), sections);
            images.bank2K64 = tablesFileBytes;
            break;
        case Family::Esp32:
            images.bank1Esp32 = placeSections(bankLayout(parametersFile(family)), sections);
            images.bank2Esp32 = tablesFileBytes;
            break;
        }
    }
    return images;
}

Result<BankImages> Compile_Configuration(const QString &projectDir)
{
    if (Result<void> missing = project_files::refuseMissingFolder(projectDir); !missing.ok())
        return missing.error();
    const QDir dir(projectDir);

    Result<Parameters> parameters = Read_Parameters(dir.filePath(QLatin1StringView(project_files::communication)));
    if (!parameters)
        return parameters.error();

    // The build walks each table only to its end, which never lies below
    // the file's rows, so the grids' blank rows are left out.
    const ProjectTables tables = loadProjectTables(dir.filePath(QLatin1StringView(project_files::requests)),
                                                   dir.filePath(QLatin1StringView(project_files::objects)),
                                                   parameters->longObjectNames, BlankRows::Omit);
    return compileLoadedTables(*parameters, tables.objects, tables.requests);
}

Result<BankImages> compileLoadedTables(const Parameters &parameters, const TableLoad &objectFile,
                                       const TableLoad &requestFile)
{
    if (const Result<void> incomplete = objectFile.incompleteness(); !incomplete.ok())
        return incomplete.error();
    Result<std::vector<BacnetObject>> objects = readBacnetObjects(objectFile.tables);
    if (!objects)
        return objects.error();

    if (const Result<void> incomplete = requestFile.incompleteness(); !incomplete.ok())
        return incomplete.error();
    Result<std::vector<ModbusRequest>> requests = Fill_Requests(requestFile.tables, Decimal_Separator());
    if (!requests)
        return requests.error();

    return compileImages(parameters, *objects, *requests);
}

Result<void> Write_Banks(const BankImages &images, const QString &binDir, const FileSync &sync)
{
    const QDir dir(binDir);
    const auto nothingChanged = [](const Error &failed) {
        return Error{CatalogueMessage(failed.message).appendEntry(No_Bank_File_Changed)};
    };
    if (const Result<void> failed = removeLeftoverTemporaries(binDir); !failed.ok())
        return nothingChanged(failed.error());

    // Write every file out in full before replacing any of them; an
    // uncommitted file leaves its target alone.
    const std::vector<BankFile> files = bankFiles(images);
    std::vector<AtomicFile> pending;
    pending.reserve(files.size());
    for (const BankFile &bank : files) {
        pending.emplace_back(dir.filePath(bank.name), sync);
        if (const Result<void> failed = pending.back().write(bank.bytes); !failed.ok())
            return nothingChanged(failed.error());
    }
    const QString manifestPath = dir.filePath(QString::fromLatin1(bankManifestName));
    AtomicFile manifest(manifestPath, sync);
    if (const Result<void> failed = manifest.write(serializeBankManifest(describeBankFiles(newBuildId(), files))); !failed.ok())
        return nothingChanged(failed.error());

    // The old record goes before the first file is replaced, the new one
    // comes after the last: in between, and after a crash there, the set
    // has no record and is refused, never taken for one build.
    QFile oldManifest(manifestPath);
    if (!oldManifest.remove() && oldManifest.exists()) {
        // "Cannot replace %1." then " No bank file was changed."
        return Error{CatalogueMessage::filled(Cannot_Replace, QStringList{QDir::toNativeSeparators(manifestPath)})
                         .appendEntry(No_Bank_File_Changed)};
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (const Result<void> failed = pending[i].commit(); !failed.ok()) {
            // " Some bank files were already replaced; build again." or " No bank file was changed; build again."
            return Error{CatalogueMessage(failed.error().message).appendEntry(i > 0 ? Some_Already_Replaced : Nothing_Replaced)};
        }
    }
    // " The bank files were written but are not recorded as one build; build again."
    if (const Result<void> failed = manifest.commit(); !failed.ok())
        return Error{CatalogueMessage(failed.error().message).appendEntry(Not_Recorded_As_One_Build)};
    // One flush of the folder carries the removal and the six renames.
    if (const Result<void> failed = syncFolder(binDir, sync); !failed.ok())
        return Error{CatalogueMessage(failed.error().message).appendEntry(Some_Already_Replaced)};
    return {};
}

QString binFolder(const QString &projectDir)
{
    return QDir(projectDir).filePath(QLatin1StringView(project_files::binFolder));
}

Result<void> buildProject(const QString &projectDir, const FileSync &sync)
{
    const Result<BankImages> images = Compile_Configuration(projectDir);
    if (!images)
        return images.error();
    const QString bin = binFolder(projectDir);
    if (!QDir().mkpath(bin))
        return Error{CatalogueMessage::filled(Cannot_Create_Folder, QStringList{QDir::toNativeSeparators(bin)})};
    return Write_Banks(*images, bin, sync);
}
