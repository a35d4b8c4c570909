#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <chrono>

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
                    // steady_clock is the monotonic clock the benchmark script reads.
                    const auto now = std::chrono::steady_clock::now().time_since_epoch();
                    std::fprintf(stderr, "first frame at %.3f ms\n", std::chrono::duration<double, std::milli>(now).count());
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
