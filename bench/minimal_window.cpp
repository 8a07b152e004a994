// The least a Qt Widgets program does to open one window: the yardstick of
// tessiva's start-up in bench_start.

#include "gui/shell/quit_when_shown.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Tessiva"), &window);
    label->move(16, 16);
    window.resize(694, 440);
    window.show();
    new QuitWhenShown(window);
    return QApplication::exec();
}
