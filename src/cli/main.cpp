#include "cli/cli_app.h"

#include "core/shell/product.h"

#include <QCoreApplication>
#include <QStandardPaths>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#if defined(__GLIBC__)
    // A run lasts milliseconds: memory freed (a file's text, a parsed
    // document) is kept for the next allocation instead of being handed
    // back to the system and faulted in again.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    // The window's name: both find the same per-user data folder.
    QCoreApplication::setApplicationName(product::applicationName());
    endProcess(runCli(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(),
                      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}
