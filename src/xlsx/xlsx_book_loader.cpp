/*
 * Sends workbook writes and reads to a separately loaded module, and turns a module that could not
 * be used into a catalogue error instead of a call. The module is accepted only when its interface
 * number and both struct sizes match the program's and both call pointers are set.
 */
#include "xlsx/xlsx_book_module.h"

#include "core/shell/program_module.h"

namespace {

constexpr int Module_Missing = 1810;  // "spreadsheet files (xlsx) cannot be read or written: %1"

const ModuleCalls<XlsxBookCalls> &loadedModule()
{
    // The function-local static is built once, on the first read or write; every later call reuses
    // that outcome, including a refused load.
    static const ModuleCalls<XlsxBookCalls> module =
        loadModuleCalls<XlsxBookCalls>(Xlsx_Book_Module, Xlsx_Book_Entry, [](const XlsxBookCalls &calls) {
            return calls.interface == Xlsx_Book_Interface && calls.sheetOutSize == sizeof(XlsxSheetOut)
                && calls.sheetLinesSize == sizeof(SheetLines) && calls.write && calls.read;
        });
    return module;
}

Error moduleMissing(const QString &problem)
{
    return Error{CatalogueMessage::filled(Module_Missing, QStringList{problem})};
}

} // namespace

Result<QByteArray> writeXlsxBook(const QList<XlsxSheetOut> &sheets)
{
    const ModuleCalls<XlsxBookCalls> &module = loadedModule();
    // Without calls, the module's problem text becomes the one argument of message 1810.
    if (!module.calls)
        return moduleMissing(module.problem);
    return module.calls->write(sheets);
}

Result<SheetLines> readXlsxSheet(const QByteArray &bytes, const QStringList &preferredNames, int fallbackIndex,
                                 int keep)
{
    const ModuleCalls<XlsxBookCalls> &module = loadedModule();
    if (!module.calls)
        return moduleMissing(module.problem);
    return module.calls->read(bytes, preferredNames, fallbackIndex, keep);
}
