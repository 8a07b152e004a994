#include "shell/app_state.h"
#include "shell/product.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppState state = startUp(QCoreApplication::applicationDirPath());
    QLabel window(product::code());
    window.setWindowTitle(product::title());
    window.show();
    const int rc = app.exec();
    Save_Setting(state.settings, state.settingsFile());
    return rc;
}
