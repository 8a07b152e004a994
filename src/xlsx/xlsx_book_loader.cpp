#include "xlsx/xlsx_book_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

constexpr int Module_Missing = 1810;  // "spreadsheet files (xlsx) cannot be read or written: %1"

struct LoadedModule {
    const XlsxBookCalls *calls = nullptr;
    QString problem;
};

// The module's full path. A program below the build folder (the programs,
// the tests and the benchmarks of a build) takes the build's module; any
// other the one its installation put beside it.
QString modulePath()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString buildDir = QFileInfo(QStringLiteral(TESSIVA_BUILD_DIR)).canonicalFilePath();
    const QString moduleDir = !buildDir.isEmpty() && programDir.startsWith(buildDir + u'/')
                                  ? QStringLiteral(TESSIVA_BUILD_MODULE_DIR)
                                  : programDir + QStringLiteral("/" TESSIVA_INSTALLED_MODULE_DIR);
    return QDir::cleanPath(moduleDir + u'/' + QLatin1StringView(Xlsx_Book_Module));
}

LoadedModule loadModule()
{
    // Bound at once, so an incomplete installation fails here with its reason.
    void *handle = dlopen(QFile::encodeName(modulePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    const auto entry = reinterpret_cast<XlsxBookEntry>(dlsym(handle, Xlsx_Book_Entry));
    const XlsxBookCalls *calls = entry ? entry() : nullptr;
    if (!calls || calls->interface != Xlsx_Book_Expected.interface
        || calls->sheetOutSize != Xlsx_Book_Expected.sheetOutSize
        || calls->sheetLinesSize != Xlsx_Book_Expected.sheetLinesSize || !calls->write || !calls->read) {
        dlclose(handle);
        return {nullptr, QStringLiteral("%1 belongs to another version of this program")
                             .arg(QLatin1StringView(Xlsx_Book_Module))};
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
