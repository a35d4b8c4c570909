#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

// Qt's own start-up cost: an empty window that logs the moment its first frame is drawn (on
// the monotonic clock, as the program's start-up marker does) and quits.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1180, 760);

    struct QuitOnPaint : QObject {
        bool marked = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && !marked) {
                marked = true;
                QTimer::singleShot(0, [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::fprintf(stderr, "first frame at %.3f ms\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
                    QCoreApplication::quit();
                });
            }
            return QObject::eventFilter(watched, event);
        }
    } quitOnPaint;
    window.installEventFilter(&quitOnPaint);
    window.show();
    return QApplication::exec();
}
