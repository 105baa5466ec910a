// The peer of startup_bench: a bare Qt program that shows one window of the launcher's size and
// ends once its first picture is on the display.

#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.installEventFilter(new orv::bench::ExitAfterFirstPaint("bare"));
    QWidget window;
    window.setObjectName("bare");
    window.setWindowTitle("Launcher");
    window.resize(145, 258);
    window.show();
    return app.exec();
}
