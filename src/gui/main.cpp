#include "gui/shell/dialogs.h"
#include "gui/shell/main_window.h"
#include "gui/shell/quit_when_shown.h"
#include "core/shell/app_state.h"
#include "core/shell/product.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(product::applicationName());
    // The installed .desktop file: its icon and name go with the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.trevalon.tessiva"));
    QApplication::setApplicationVersion(product::version());

    // The executable's folder, unless the program is installed (under /usr) or
    // that folder cannot be written: then the per-user data folder, which
    // tessiva-cli finds as well.
    const ProgramFolderChoice folder = chooseProgramFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    WidgetDialogs dialogs;
    TFTessivoreFirmWare window(folder.dir, dialogs, product::webBaseUrl());
    dialogs.setCatalogue(&window.catalogue());
    window.show();
    if (qEnvironmentVariableIsSet("TESSIVA_QUIT_WHEN_SHOWN"))
        new QuitWhenShown(window);
    if (const std::optional<CatalogueMessage> notice = programFolderNotice(folder)) {
        if (folder.usesFallback())
            dialogs.information(&window, notice->text(window.catalogue()));
        else
            dialogs.error(&window, notice->text(window.catalogue()));
    }
    return app.exec();
}
