#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>

// Qt's own start-up cost: an empty window that logs the moment of its first paint (on the
// monotonic clock, as the program's start-up marker does) and quits.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1180, 760);

    struct QuitOnPaint : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "first paint at %.3f ms\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
                QCoreApplication::quit();
            }
            return QObject::eventFilter(watched, event);
        }
    } quitOnPaint;
    window.installEventFilter(&quitOnPaint);
    window.show();
    return QApplication::exec();
}
