#include <QApplication>
#include <QWidget>

#include "App/StartupMarker/FirstFrameMarker.h"

// Qt's own start-up cost: an empty window that logs the moment its first frame is drawn (on
// the monotonic clock, as the program's start-up marker does) and quits.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1180, 760);
    markFirstFrame(&window, "first frame");
    window.show();
    return QApplication::exec();
}
