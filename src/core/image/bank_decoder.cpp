/*
 * Decodes bank files back into their parameter images, object tables and request tables, and
 * checks each section by writing the decoded values again and comparing bytes. decodeBankFile and
 * decodeBankFolder read from disk and pass the bytes to decodeBankFiles, which sorts the files by
 * kind and runs a SetDecoder over them. SetDecoder decodes every parameter image before any table,
 * because a table takes its object counts and request count from its family's parameter image.
 * Then the manifest is checked, and when two or more files were decoded a project is recovered
 * from them, rebuilt, decoded again and compared field by field with each file.
 */
#include "core/image/bank_decoder.h"

#include "core/image/bank_images.h"
#include "core/image/bank_recovery.h"
#include "core/image/image_fields.h"
#include "core/image/little_endian.h"
#include "core/image/parameter_layout.h"

#include "core/shell/decimal.h"
#include "core/shell/file_io.h"
#include "core/shell/sha256.h"

#include <QDir>
#include <QFileInfo>

using namespace image;

namespace {

constexpr int Checksum_Mismatch = 1746;   // "%1: the checksum is %2 but the bytes sum to %3; …"
constexpr int Name_Outside = 1747;        // "%1, %2: the name address %3 lies outside the name area (%4 to %5)."
constexpr int Families_Disagree = 1748;   // "%1, %2, %3 is %4; the other bank files give %5."
constexpr int Not_As_Built = 1749;        // "%1, %2: the bytes are not what the builder writes … (… offset %3)."
constexpr int Not_A_Bank_File = 1750;     // "%1 is not a bank file: it holds %2 bytes, …"
constexpr int Is_Missing = 1521;          // "%1 is missing"
constexpr int Record_Damaged = 1550;      // "%1 is damaged (%2)."
constexpr int Not_Of_The_Build = 1553;    // "%1 is not the file of build %2: the bank files in %3 come from …"
constexpr int No_Bank_Files = 1548;       // "There are no bank files in %1. Build the configuration first."
// These entries name a place inside another message; they are never findings on their own.
constexpr int Parameter_Block = 1730;     // "parameter block"
constexpr int Legacy_Record = 1731;       // "legacy parameter record"
constexpr int Object_Slot = 1732;         // "object slot %1"
constexpr int Request_Slot = 1733;        // "request slot %1"
constexpr int Object_Table_At = 1734;     // "object table at %1"

// Far above any bank file; a larger file cannot be one.
constexpr qint64 Max_Bank_File_Size = qint64(4) * 1024 * 1024;
// The manifest's read limit, passed to readRegularFile as Max_Bank_File_Size is for the bank
// files.
constexpr qint64 Max_Manifest_Size = qint64(64) * 1024;

using Msg = CatalogueMessage;
using Files = std::array<std::optional<QByteArray>, Bank_File_Count>;
using Banks = std::array<std::optional<DecodedBank>, Bank_File_Count>;
using Names = std::array<QString, Bank_File_Count>;

// The standard file name of a kind, from bankFileNames() indexed by the enum value; SetDecoder's
// own nameOf uses the names the files were given instead.
QString nameOf(BankFileKind kind)
{
    return bankFileNames()[int(kind)];
}

// Returns the index of the first differing byte; when one view is a prefix of the other, the
// shorter length; none only when both are equal. For example "abc" against "abd" gives 2, and "ab"
// against "abc" also gives 2.
std::optional<qsizetype> firstDifference(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return i;
    }
    return a.size() == b.size() ? std::nullopt : std::optional<qsizetype>(n);
}

// A name address of a K64 or an ESP32 object table in its first slot.
bool namesPointInto(QByteArrayView bytes, int sectionOffset, quint32 tableAddress)
{
    // Reads the first slot's name address; it points into the table when it lies in the half-open
    // range from tableAddress to tableAddress plus Object_Section_Size.
    const quint32 name = getU32(bytes.data() + sectionOffset + object_slot::NameAddress);
    return name >= tableAddress && name < tableAddress + quint32(Object_Section_Size);
}

// Slots of a request table region that hold the empty slot's factor 1.0.
int slotsWithFactorOne(QByteArrayView bytes, int from)
{
    // Walks all Request_Slots slots from the byte offset given and counts those whose Factor reads
    // exactly 1.0.
    int n = 0;
    for (int s = 0; s < Request_Slots; ++s)
        n += getF32(bytes.data() + from + qsizetype(s) * Request_Slot_Size + request_slot::Factor) == 1.0f;
    return n;
}

// Decodes the files of one set into DecodedBanks and gathers findings. It keeps a reference to the
// files, so they must outlive it; decodeEach is called once, after which collect moves the banks
// and findings out.
class SetDecoder {
public:
    // The files by kind, each named as given.
    SetDecoder(const Files &files, const Names &names) : m_files(files), m_names(names) {}

    // Each file, parameter images first: they tell the tables' types and counts.
    void decodeEach()
    {
        // First pass: every parameter image of every layout, so that the second pass finds each
        // family's counts already decoded whatever the order of Bank_Layouts.
        for (const BankLayout &layout : Bank_Layouts) {
            for (const SectionPlace &place : layout.sections()) {
                if (place.kind == SectionKind::ParameterBlock || place.kind == SectionKind::LegacyRecord)
                    decodeSection(layout, place);
            }
        }
        for (const BankLayout &layout : Bank_Layouts) {
            for (const SectionPlace &place : layout.sections()) {
                if (place.kind != SectionKind::ParameterBlock && place.kind != SectionKind::LegacyRecord)
                    decodeSection(layout, place);
            }
        }
    }

    // Mutable so that collect can move the decoded banks out.
    Banks &banks() { return m_banks; }
    std::vector<DecodeFinding> &findings() { return m_findings; }

private:
    void add(BankFileKind kind, Msg message) { m_findings.push_back({nameOf(kind), std::move(message)}); }

    QByteArrayView bytesOf(const BankLayout &layout, const SectionPlace &place, int size) const
    {
        // Dereferences the file, so the caller must have checked it is present; decodeBankFiles
        // only keeps files whose size equals their layout's, so the slice lies inside the file.
        return QByteArrayView(*m_files[std::size_t(layout.kind)]).sliced(place.fileOffset, size);
    }

    // Counts and request count of a family, from its parameter image.
    std::optional<ObjectCounts> countsOf(Family family) const
    {
        // Reads the family's parameter file; a legacy record is taken before a parameter block.
        // When that file is not in the set there are no counts and the object section is decoded
        // without them.
        const std::optional<DecodedBank> &p = m_banks[std::size_t(parametersFile(family))];
        if (p && p->legacy)
            return p->legacy->values.objectCounts;
        if (p && p->block)
            return p->block->values.objectCounts;
        return std::nullopt;
    }
    std::optional<quint32> requestCountOf(Family family) const
    {
        // Follows the same lookup as countsOf, for the request count.
        const std::optional<DecodedBank> &p = m_banks[std::size_t(parametersFile(family))];
        if (p && p->legacy)
            return p->legacy->values.requestCount;
        if (p && p->block)
            return p->block->values.requestCount;
        return std::nullopt;
    }

    // The reported offset is within the whole file: the section's fileOffset plus the offset of
    // the first differing byte within the section.
    void notAsBuilt(BankFileKind kind, Msg place, qsizetype fileOffset)
    {
        add(kind, Msg::filled(Not_As_Built, {Msg::literal(nameOf(kind)), std::move(place), Msg::literal(hexText(quint32(fileOffset)))}));
    }

    void checkChecksum(BankFileKind kind, const ImageChecksum &c)
    {
        // A mismatch is only reported; decoding goes on with the values read.
        if (!c.valid())
            add(kind, Msg::filled(Checksum_Mismatch, QStringList{nameOf(kind), hexText(c.stored), hexText(c.computed)}));
    }

    // Bytes 0..2043 as the writer writes the values read; the checksum is checked on its own.
    void checkParameterImage(BankFileKind kind, const SectionPlace &place, QByteArrayView image, const QByteArray &rewritten, int titleEntry)
    {
        // Stops before the checksum, so a wrong checksum yields one finding from checkChecksum and
        // not a second one here.
        if (const auto at = firstDifference(image.first(Checksum_Offset), QByteArrayView(rewritten).first(Checksum_Offset)))
            notAsBuilt(kind, Msg::entry(titleEntry), place.fileOffset + *at);
    }

    void decodeSection(const BankLayout &layout, const SectionPlace &place)
    {
        // Kinds absent from the set are skipped, since decodeEach walks the layouts of all kinds.
        if (!m_files[std::size_t(layout.kind)])
            return;
        std::optional<DecodedBank> &bank = m_banks[std::size_t(layout.kind)];
        // Created by the first section decoded from the file; its later sections fill the same
        // DecodedBank.
        if (!bank)
            bank = DecodedBank{nameOf(layout.kind), layout.kind, *m_files[std::size_t(layout.kind)], {}, {}, {}, {}};
        const BankFileKind kind = layout.kind;
        switch (place.kind) {
        case SectionKind::ParameterBlock: {
            const QByteArrayView image = bytesOf(layout, place, Parameter_Image_Size);
            bank->block = decodeParameterBlock(image);
            checkChecksum(kind, bank->block->checksum);
            checkParameterImage(kind, place, image, Write_Parameter_Block(bank->block->values), Parameter_Block);
            break;
        }
        case SectionKind::LegacyRecord: {
            const QByteArrayView image = bytesOf(layout, place, Parameter_Image_Size);
            bank->legacy = decodeLegacyRecord(image);
            checkChecksum(kind, bank->legacy->checksum);
            checkParameterImage(kind, place, image, Write_Legacy_Record(bank->legacy->values), Legacy_Record);
            break;
        }
        case SectionKind::ObjectTable:
            decodeObjects(*bank, layout, place);
            break;
        case SectionKind::LegacyRequestTable:
        case SectionKind::NewRequestTable:
            decodeRequests(*bank, layout, place);
            break;
        }
    }

    void decodeObjects(DecodedBank &bank, const BankLayout &layout, const SectionPlace &place)
    {
        // The counts come from the family's parameter image decoded in the first pass; they are
        // absent when that file is missing.
        const QByteArrayView section = bytesOf(layout, place, Object_Section_Size);
        bank.objects = decodeObjectSection(section, place.deviceAddress, countsOf(layout.family));
        const DecodedObjectSection &d = *bank.objects;
        bool outside = false;
        // Each slot whose name lies outside the area is reported with the area's first and last
        // address, nameEnd() minus one being inclusive.
        for (const DecodedObject &o : d.objects) {
            if (o.nameInArea)
                continue;
            outside = true;
            add(layout.kind, Msg::filled(Name_Outside, {Msg::literal(nameOf(layout.kind)), Msg::filled(Object_Slot, QStringList{QString::number(o.slot)}),
                                                        Msg::literal(hexText(o.nameAddress)), Msg::literal(hexText(d.nameBase())),
                                                        Msg::literal(hexText(d.nameEnd() - 1))}));
        }
        if (outside)
            return;  // rewritten, those slots would point at the empty name: nothing more to learn

        // Written again; without counts every slot is taken as one type, which keeps their order.
        std::vector<BacnetObject> objects;
        for (const DecodedObject &o : d.objects) {
            objects.push_back(o.object);
            if (objects.back().type == 0)
                objects.back().type = 1;
        }
        // The base family's table is built as the base kind, K64 and ESP32 tables as the family
        // kind, matching compileImages.
        const ObjectTableKind tableKind = layout.family == Family::Base ? ObjectTableKind::Base : ObjectTableKind::Family;
        // The long-names flag is taken as decoded, or false when it was not determined.
        const Result<ObjectSection> rewritten = Fill_Objects(objects, place.deviceAddress, d.longObjectNames.value_or(false), tableKind);
        // A rewrite that fails is reported as the file's finding, and no byte comparison is made.
        if (!rewritten) {
            add(layout.kind, rewritten.error().message);
            return;
        }
        if (const auto at = firstDifference(section, rewritten->bytes)) {
            // A difference inside the slot area names its slot; past it, the difference lies in
            // the rest of the table and is named by the table's device address. With slots of S
            // bytes, a first difference at 2S+3 names slot 2.
            const int slotCount = objectSectionShape(d.longObjectNames.value_or(false)).slotCount;
            const Msg where = *at < qsizetype(slotCount) * Object_Slot_Size ? Msg::filled(Object_Slot, QStringList{QString::number(*at / Object_Slot_Size)})
                                                             : Msg::filled(Object_Table_At, QStringList{hexText(place.deviceAddress)});
            notAsBuilt(layout.kind, where, place.fileOffset + *at);
        }
    }

    void decodeRequests(DecodedBank &bank, const BankLayout &layout, const SectionPlace &place)
    {
        const QByteArrayView section = bytesOf(layout, place, Request_Section_Size);
        // The legacy request table goes with the legacy layout, the new request table with the new
        // one.
        const RequestLayout requestLayout = place.kind == SectionKind::LegacyRequestTable ? RequestLayout::Legacy : RequestLayout::New;
        bank.requests = decodeRequestSection(section, requestLayout, requestCountOf(layout.family));
        std::vector<ModbusRequest> requests;
        for (const DecodedRequest &r : bank.requests->requests)
            requests.push_back(r.request);
        // The first differing byte names the slot it falls in: offset divided by
        // Request_Slot_Size.
        if (const auto at = firstDifference(section, Write_Request_Section(requests, requestLayout)))
            notAsBuilt(layout.kind, Msg::filled(Request_Slot, QStringList{QString::number(*at / Request_Slot_Size)}), place.fileOffset + *at);
    }

    QString nameOf(BankFileKind kind) const { return m_names[std::size_t(kind)]; }

    // A reference: the caller's array must outlive the decoder.
    const Files &m_files;
    Names m_names;
    Banks m_banks;
    std::vector<DecodeFinding> m_findings;
};

// A manifest that does not parse gives a single finding and nothing else is checked. Each file
// present must have a record of the same standard name, size and SHA-256 digest; any failure names
// the manifest's build id. Records of files not in the set are not checked here.
void checkManifest(const Files &files, const QByteArray &manifestBytes, const QString &binDir, std::vector<DecodeFinding> &findings)
{
    const QString manifestName = QString::fromLatin1(bankManifestName);
    const Result<BankManifest> manifest = parseBankManifest(manifestBytes);
    if (!manifest) {
        findings.push_back({manifestName, Msg::filled(Record_Damaged, {Msg::literal(manifestName), manifest.error().message})});
        return;
    }
    for (int k = 0; k < Bank_File_Count; ++k) {
        const std::optional<QByteArray> &bytes = files[std::size_t(k)];
        if (!bytes)
            continue;
        const QString name = nameOf(BankFileKind(k));
        const auto record = std::find_if(manifest->files.begin(), manifest->files.end(),
                                         [&name](const BankFileRecord &f) { return f.name == name; });
        if (record == manifest->files.end() || record->size != bytes->size() || record->sha256Hex != sha256Hex(*bytes)) {
            findings.push_back({name, Msg::filled(Not_Of_The_Build, QStringList{name, manifest->buildId, QDir::toNativeSeparators(binDir)})});
        }
    }
}

// Field by field, what a file holds against what the other files say it
// should: a value is compared only in the files that do not hold its source.
void compareWithExpected(const DecodedBank &actual, const DecodedBank &expected, bool settingsSource, bool tablesSource,
                         std::vector<DecodeFinding> &findings)
{
    // Checksums are never compared. Settings are skipped in the file that is the settings source,
    // and counts and slots in the file that is the tables source, since the expected files take
    // those values from it.
    const auto compared = [&](FieldGroup group) {
        return group != FieldGroup::Checksum && !(group == FieldGroup::Settings && settingsSource)
            && !((group == FieldGroup::Counts || group == FieldGroup::Slot) && tablesSource);
    };
    const auto report = [&](const Msg &place, const ImageField &field, const Msg &value, const Msg &expectedValue) {
        findings.push_back({actual.fileName, Msg::filled(Families_Disagree, {Msg::literal(actual.fileName), place, field.label, value, expectedValue})});
    };
    // Fields are matched by key. A field missing from the actual list is shown as "-" and ends the
    // walk of that list, so a slot missing altogether gives one finding rather than one per field.
    const auto compareFields = [&](const Msg &place, const std::vector<ImageField> &a, const std::vector<ImageField> &e) {
        for (const ImageField &ef : e) {
            const auto af = std::find_if(a.begin(), a.end(), [&ef](const ImageField &f) { return qstrcmp(f.key, ef.key) == 0; });
            if (!compared(ef.group))
                continue;
            const Msg value = af == a.end() ? Msg::literal(QStringLiteral("-")) : af->shown;
            if (af == a.end() || af->shown != ef.shown) {
                report(place, ef, value, ef.shown);
                if (af == a.end())
                    return;  // a slot missing altogether: once
            }
        }
    };

    const std::vector<SectionFields> a = imageFields(actual);
    const std::vector<SectionFields> e = imageFields(expected);
    // Sections are matched by kind; a section present in one file only is not compared.
    for (const SectionFields &es : e) {
        const auto as = std::find_if(a.begin(), a.end(), [&es](const SectionFields &s) { return s.kind == es.kind; });
        if (as == a.end())
            continue;
        compareFields(es.title, as->fields, es.fields);
        // In the tables' source the slots are skipped altogether.
        if (!compared(FieldGroup::Slot))
            continue;
        // Slots are paired by position up to the longer list. A slot the actual file lacks is
        // compared against an empty list and gives one finding; one the expected file lacks is
        // reported below by its first field.
        const std::size_t slotCount = std::max(as->slotFields.size(), es.slotFields.size());
        for (std::size_t i = 0; i < slotCount; ++i) {
            static const std::vector<ImageField> none;
            const SlotFields *aSlot = i < as->slotFields.size() ? &as->slotFields[i] : nullptr;
            const SlotFields *eSlot = i < es.slotFields.size() ? &es.slotFields[i] : nullptr;
            if (eSlot) {
                compareFields(eSlot->place, aSlot ? aSlot->fields : none, eSlot->fields);
            } else {
                // A slot the other files do not give.
                const ImageField &first = aSlot->fields.front();
                report(aSlot->place, first, first.shown, Msg::literal(QStringLiteral("-")));
            }
        }
    }
}

// Banks move out in kind order, skipping kinds not decoded; the decoder keeps moved-from values
// and is not used afterwards.
BankDecode collect(SetDecoder &decoder)
{
    BankDecode result;
    for (std::optional<DecodedBank> &bank : decoder.banks()) {
        if (bank)
            result.banks.push_back(std::move(*bank));
    }
    result.findings = std::move(decoder.findings());
    return result;
}

// The files the set's own content would build: each file against them.
void checkAgreement(BankDecode &decoded, const Files &files)
{
    // A set from which no project can be recovered gives no finding here; a rebuild that fails
    // gives one finding for the whole set, with an empty file name.
    const Result<RecoveredProject> project = recoverProject(decoded);
    if (!project)
        return;
    const Result<BankImages> expected = buildRecovered(*project, Decimal_Separator());
    if (!expected) {
        decoded.findings.push_back({QString(), expected.error().message});
        return;
    }
    // bankFiles lists the files in bankFileNames() order, which is also the kind order nameOf
    // uses, so index k is kind k.
    Files expectedFiles;
    const std::vector<BankFile> built = bankFiles(*expected);
    for (std::size_t k = 0; k < built.size(); ++k)
        expectedFiles[k] = built[k].bytes;
    Names names;
    for (const DecodedBank &bank : decoded.banks)
        names[std::size_t(bank.kind)] = bank.fileName;
    // Only the banks of this decode are used; its findings are dropped.
    SetDecoder expectedDecoder(expectedFiles, names);
    expectedDecoder.decodeEach();
    const Banks &expectedBanks = expectedDecoder.banks();

    const RecoverySources sources = recoverySources(decoded);
    for (const DecodedBank &bank : decoded.banks) {
        const std::size_t k = std::size_t(bank.kind);
        // A file byte-identical to its rebuild is skipped, as is a kind the rebuild did not
        // decode.
        if (files[k] == expectedFiles[k] || !expectedBanks[k])
            continue;
        compareWithExpected(bank, *expectedBanks[k], sources.settings == bank.kind, sources.tables == bank.kind, decoded.findings);
    }
}

} // namespace

// Linear search; nullptr when that kind was not read.
const DecodedBank *BankDecode::bank(BankFileKind kind) const
{
    const auto it = std::find_if(banks.begin(), banks.end(), [kind](const DecodedBank &b) { return b.kind == kind; });
    return it == banks.end() ? nullptr : &*it;
}

// A standard name decides the kind even when the size does not fit; callers check the size against
// the layout afterwards.
std::optional<BankFileKind> bankFileKindOf(const QString &fileName, QByteArrayView bytes)
{
    const qsizetype named = bankFileNames().indexOf(fileName);
    if (named >= 0)
        return BankFileKind(named);
    // The three sizes must differ for these cases to compile, so size alone tells bank1.bin, a
    // parameter image and a bank2 file apart.
    switch (bytes.size()) {
    case Bank1_Size:
        return BankFileKind::Bank1;
    case Parameter_Image_Size:
        // A parameter image whose request table address is ESP32's is the ESP32 file; any other
        // value counts as K64.
        return getU32(bytes.data() + block::RequestTableAddress) == requestTableAddress(Family::Esp32) ? BankFileKind::Bank1Esp32
                                                                                                   : BankFileKind::Bank1K64;
    case Bank2_Size: {
        const SectionPlace *k64 = bankLayout(BankFileKind::Bank2K64).section(SectionKind::ObjectTable);
        const SectionPlace *esp32 = bankLayout(BankFileKind::Bank2Esp32).section(SectionKind::ObjectTable);
        // K64 is tried first; a first slot naming an address in its own family's table decides.
        if (namesPointInto(bytes, k64->fileOffset, k64->deviceAddress))
            return BankFileKind::Bank2K64;
        if (namesPointInto(bytes, esp32->fileOffset, esp32->deviceAddress))
            return BankFileKind::Bank2Esp32;
        // No objects: the request table is where the empty slots are.
        const int esp32Requests = bankLayout(BankFileKind::Bank2Esp32).section(SectionKind::NewRequestTable)->fileOffset;
        // With neither table pointing at itself, the file whose ESP32 request region holds more
        // factor-1.0 slots than the region at the file's start is taken as ESP32; a tie goes to
        // K64.
        return slotsWithFactorOne(bytes, esp32Requests) > slotsWithFactorOne(bytes, 0) ? BankFileKind::Bank2Esp32 : BankFileKind::Bank2K64;
    }
    default:
        return std::nullopt;
    }
}

BankDecode decodeBankFiles(const std::vector<BankFile> &files, const std::optional<QByteArray> &manifest, const QString &binDir)
{
    std::vector<DecodeFinding> findings;
    Files byKind;
    Names names;
    for (const BankFile &file : files) {
        const std::optional<BankFileKind> kind = bankFileKindOf(file.name, file.bytes);
        // A file of no known kind, of the wrong size for its kind, or a second file of a kind
        // already taken is refused with the same finding and left out of the set.
        if (!kind || file.bytes.size() != bankLayout(*kind).size || byKind[std::size_t(*kind)]) {
            findings.push_back({file.name, Msg::filled(Not_A_Bank_File, QStringList{file.name, QString::number(file.bytes.size())})});
            continue;
        }
        byKind[std::size_t(*kind)] = file.bytes;
        names[std::size_t(*kind)] = file.name;
    }
    // Only a set read from a bin folder reports missing files, and names them by their standard
    // names.
    if (!binDir.isEmpty()) {
        for (int k = 0; k < Bank_File_Count; ++k) {
            if (!byKind[std::size_t(k)])
                findings.push_back({nameOf(BankFileKind(k)), Msg::filled(Is_Missing, QStringList{nameOf(BankFileKind(k))})});
        }
    }

    SetDecoder decoder(byKind, names);
    decoder.decodeEach();
    BankDecode decoded = collect(decoder);
    // The findings about the files given come ahead of those the decoding made.
    decoded.findings.insert(decoded.findings.begin(), findings.begin(), findings.end());
    if (manifest)
        checkManifest(byKind, *manifest, binDir, decoded.findings);
    // Agreement needs at least two decoded files; with one there is nothing to compare it with.
    if (decoded.banks.size() > 1)
        checkAgreement(decoded, byKind);
    return decoded;
}

Result<BankDecode> decodeBankFile(const QString &path)
{
    // Reads at most Max_Bank_File_Size bytes; a read failure refuses the whole decode.
    const Result<QByteArray> bytes = readRegularFile(path, Max_Bank_File_Size);
    if (!bytes)
        return bytes.error();
    const QString name = QFileInfo(path).fileName();
    const std::optional<BankFileKind> kind = bankFileKindOf(name, *bytes);
    // Checked here so a single file that is no bank file is refused outright, rather than returned
    // as a finding of an empty decode.
    if (!kind || bytes->size() != bankLayout(*kind).size)
        return Error{Msg::filled(Not_A_Bank_File, QStringList{QDir::toNativeSeparators(path), QString::number(bytes->size())})};
    // Decoded as a set of one, with no manifest and no bin folder: no missing-file findings and no
    // agreement check.
    return decodeBankFiles({{name, *bytes}});
}

Result<BankDecode> decodeBankFolder(const QString &binDir)
{
    const QDir dir(binDir);
    std::vector<BankFile> files;
    // Only the five standard names are looked up; any other file in the folder is ignored, and a
    // read error on any of them refuses the whole folder.
    for (const QString &name : bankFileNames()) {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        const Result<QByteArray> bytes = readRegularFile(path, Max_Bank_File_Size);
        if (!bytes)
            return bytes.error();
        files.push_back({name, *bytes});
    }
    if (files.empty())
        return Error{Msg::filled(No_Bank_Files, QStringList{QDir::toNativeSeparators(binDir)})};

    // The manifest is optional; when present it must read, or the folder is refused.
    std::optional<QByteArray> manifest;
    const QString manifestPath = dir.filePath(QString::fromLatin1(bankManifestName));
    if (QFileInfo::exists(manifestPath)) {
        const Result<QByteArray> bytes = readRegularFile(manifestPath, Max_Manifest_Size);
        if (!bytes)
            return bytes.error();
        manifest = *bytes;
    }
    return decodeBankFiles(files, manifest, binDir);
}
