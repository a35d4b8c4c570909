#include <QApplication>
#include <QEvent>
#include <QWidget>

// Qt's own start-up cost: an empty window that quits when it is first painted.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1180, 760);

    struct QuitOnPaint : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) QCoreApplication::quit();
            return QObject::eventFilter(watched, event);
        }
    } quitOnPaint;
    window.installEventFilter(&quitOnPaint);
    window.show();
    return QApplication::exec();
}
