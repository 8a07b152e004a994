/*
 * Finds and loads a program's modules with dlopen. The module folder is the build's when the
 * executable lies inside the build folder, otherwise the installed module folder beside the
 * executable. Loading returns the entry's address, or the loader's message.
 */
#include "core/shell/program_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

QString programModulePath(const char *fileName)
{
    // The running executable's folder, also where no QCoreApplication exists
    // (the fuzz harnesses).
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString buildDir = QFileInfo(QStringLiteral(TESSIVA_BUILD_DIR)).canonicalFilePath();
    // The added slash keeps a sibling folder whose name merely begins with the build folder's name
    // from counting as inside it.
    const QString moduleDir = !buildDir.isEmpty() && programDir.startsWith(buildDir + u'/')
                                  ? QStringLiteral(TESSIVA_BUILD_MODULE_DIR)
                                  : programDir + QStringLiteral("/" TESSIVA_INSTALLED_MODULE_DIR);
    return QDir::cleanPath(moduleDir + u'/' + QLatin1StringView(fileName));
}

ModuleEntry loadModuleEntry(const char *fileName, const char *entryName)
{
    // Bound at once, so an incomplete installation fails here with its reason.
    void *handle = dlopen(QFile::encodeName(programModulePath(fileName)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    void *address = dlsym(handle, entryName);
    if (!address) {
        const QString problem = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
        return {nullptr, problem};
    }
    return {address, {}};
}
