#include "gui/shell/dialogs.h"
#include "gui/shell/main_window.h"
#include "core/shell/product.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessiva QX301 Configurator"));
    QApplication::setApplicationVersion(product::version());

    WidgetDialogs dialogs;
    TFTessivoreFirmWare window(QCoreApplication::applicationDirPath(), dialogs, product::webBaseUrl());
    dialogs.setCatalogue(&window.catalogue());
    window.show();
    return app.exec();
}
