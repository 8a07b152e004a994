/*
 * Compares two decoded bank files, or two decoded sets, and lists what changed. diffBankSets pairs
 * the files by kind and passes each pair to diffBanks, which takes each file's sections from
 * imageFields, matches them by kind, compares their fields by key, then compares slots by slot
 * number rather than position. Each place is prefixed with the file's name.
 */
#include "core/image/bank_diff.h"

#include "core/image/image_fields.h"

namespace {

using Msg = CatalogueMessage;

// "bank1.bin, request slot 3"
Msg inFile(const QString &file, const Msg &place)
{
    return Msg::literal(file + QStringLiteral(", ")).append(place);
}

// Fields are matched by key. Those in after are reported first in after's order, then those only
// in before; a field on one side only is still a change, shown against "-".
void diffFields(const Msg &place, const std::vector<ImageField> &before, const std::vector<ImageField> &after, Differences &out)
{
    for (const ImageField &a : after) {
        const auto b = std::find_if(before.begin(), before.end(), [&a](const ImageField &f) { return qstrcmp(f.key, a.key) == 0; });
        if (b == before.end())
            out.push_back({Difference::Kind::Changed, place, a.label, Msg::literal(QStringLiteral("-")), a.shown, {}});
        else if (b->shown != a.shown)
            out.push_back({Difference::Kind::Changed, place, a.label, b->shown, a.shown, {}});
    }
    for (const ImageField &b : before) {
        if (std::none_of(after.begin(), after.end(), [&b](const ImageField &f) { return qstrcmp(f.key, b.key) == 0; }))
            out.push_back({Difference::Kind::Changed, place, b.label, b.shown, Msg::literal(QStringLiteral("-")), {}});
    }
}

// Finds a slot by its number, not its position; nullptr when that slot is not filled.
const SlotFields *slotNumbered(const std::vector<SlotFields> &filled, int slot)
{
    const auto it = std::find_if(filled.begin(), filled.end(), [slot](const SlotFields &s) { return s.slot == slot; });
    return it == filled.end() ? nullptr : &*it;
}

} // namespace

Differences diffBanks(const DecodedBank &before, const DecodedBank &after)
{
    Differences out;
    const std::vector<SectionFields> b = imageFields(before);
    const std::vector<SectionFields> a = imageFields(after);
    const QString file = after.fileName;
    for (const SectionFields &as : a) {
        const auto bs = std::find_if(b.begin(), b.end(), [&as](const SectionFields &s) { return s.kind == as.kind; });
        // A section only in the after file is reported once as added, without its fields.
        if (bs == b.end()) {
            out.push_back({Difference::Kind::Added, inFile(file, as.title), {}, {}, {}, {}});
            continue;
        }
        diffFields(inFile(file, as.title), bs->fields, as.fields, out);
        // Stays at -1 when neither side has slots, so the loop below does not run; numbers with no
        // slot on either side give nothing.
        int lastSlot = -1;
        for (const SlotFields &s : as.slotFields)
            lastSlot = std::max(lastSlot, s.slot);
        for (const SlotFields &s : bs->slotFields)
            lastSlot = std::max(lastSlot, s.slot);
        for (int slot = 0; slot <= lastSlot; ++slot) {
            const SlotFields *was = slotNumbered(bs->slotFields, slot);
            const SlotFields *is = slotNumbered(as.slotFields, slot);
            if (was && is)
                diffFields(inFile(file, is->place), was->fields, is->fields, out);
            else if (is)
                out.push_back({Difference::Kind::Added, inFile(file, is->place), {}, {}, {}, {}});
            else if (was)
                out.push_back({Difference::Kind::Removed, inFile(file, was->place), {}, {}, {}, {}});
        }
    }
    // A section only in the before file is removed and named with the before file's name.
    for (const SectionFields &bs : b) {
        if (std::none_of(a.begin(), a.end(), [&bs](const SectionFields &s) { return s.kind == bs.kind; }))
            out.push_back({Difference::Kind::Removed, inFile(before.fileName, bs.title), {}, {}, {}, {}});
    }
    return out;
}

Differences diffBankSets(const BankDecode &before, const BankDecode &after)
{
    Differences out;
    // Walks the kinds in order, so the differences come out file by file.
    for (int k = 0; k < image::Bank_File_Count; ++k) {
        const auto kind = image::BankFileKind(k);
        const DecodedBank *was = before.bank(kind);
        const DecodedBank *is = after.bank(kind);
        if (was && is) {
            const Differences d = diffBanks(*was, *is);
            out.insert(out.end(), d.begin(), d.end());
        } else if (is) {
            out.push_back({Difference::Kind::Added, Msg::literal(is->fileName), {}, {}, {}, {}});
        } else if (was) {
            out.push_back({Difference::Kind::Removed, Msg::literal(was->fileName), {}, {}, {}, {}});
        }
    }
    return out;
}
