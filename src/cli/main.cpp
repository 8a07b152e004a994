#include "cli/cli_app.h"

#include "core/shell/product.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The window's name: both find the same per-user data folder.
    QCoreApplication::setApplicationName(product::applicationName());
    return runCli(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
