#include "xlsx/xlsx_book_module.h"

#include "core/shell/program_module.h"

namespace {

constexpr int Module_Missing = 1810;  // "spreadsheet files (xlsx) cannot be read or written: %1"

struct LoadedModule {
    const XlsxBookCalls *calls = nullptr;
    QString problem;
};

LoadedModule loadModule()
{
    const ModuleEntry entry = loadModuleEntry(Xlsx_Book_Module, Xlsx_Book_Entry);
    if (!entry.address)
        return {nullptr, entry.problem};
    const XlsxBookCalls *calls = reinterpret_cast<XlsxBookEntry>(entry.address)();
    if (!calls || calls->interface != Xlsx_Book_Expected.interface
        || calls->sheetOutSize != Xlsx_Book_Expected.sheetOutSize
        || calls->sheetLinesSize != Xlsx_Book_Expected.sheetLinesSize || !calls->write || !calls->read) {
        return {nullptr, QStringLiteral("%1 belongs to another version of this program")
                             .arg(programModulePath(Xlsx_Book_Module))};
    }
    return {calls, {}};
}

const LoadedModule &loadedModule()
{
    static const LoadedModule module = loadModule();
    return module;
}

Error moduleMissing(const QString &problem)
{
    return Error{CatalogueMessage::filled(Module_Missing, QStringList{problem})};
}

} // namespace

Result<QByteArray> writeXlsxBook(const QList<XlsxSheetOut> &sheets)
{
    const LoadedModule &module = loadedModule();
    if (!module.calls)
        return moduleMissing(module.problem);
    return module.calls->write(sheets);
}

Result<SheetLines> readXlsxSheet(const QByteArray &bytes, const QStringList &preferredNames, int fallbackIndex,
                                 int keep)
{
    const LoadedModule &module = loadedModule();
    if (!module.calls)
        return moduleMissing(module.problem);
    return module.calls->read(bytes, preferredNames, fallbackIndex, keep);
}
