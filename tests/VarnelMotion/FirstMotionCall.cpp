// A fresh process whose first motion call is the one named by the first argument
// ("isReduced", "withMotion", "motion", "Reveal", "otherThread": isReduced on a thread of its
// own, then on the application's, or "prepared": isReduced after the setting was opened in the
// background before the application, as the program does): prints "reduced" or "animated"
// for how it went. With "watch" as the second argument it then waits for the desktop's next
// switch and prints how isReduced answers, or "not on the application's thread" where the
// switch was reported.

#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "TestSupport/Patience.h"
#include "VarnelMotion/Motion.h"
#include "VarnelMotion/MotionAnimation.h"
#include "VarnelMotion/ReduceMotion.h"
#include "VarnelMotion/Reveal.h"

using namespace hoardwell;

namespace {

void say(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void say(bool reduced) { say(reduced ? "reduced" : "animated"); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "prepared") ReduceMotion::prepare();
    QApplication application(argc, argv);
    const QString call = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool watch = argc > 2 && QByteArray(argv[2]) == "watch";
    if (call == QLatin1String("isReduced") || call == QLatin1String("prepared")) {
        say(Motion::isReduced());
    } else if (call == QLatin1String("otherThread")) {
        const std::unique_ptr<QThread> other(QThread::create([] { Motion::isReduced(); }));
        other->start();
        other->wait();
        say(Motion::isReduced());
    } else if (call == QLatin1String("withMotion")) {
        say(!withMotion(Motion::smooth(), [] { return Motion::currentAnimation().has_value(); }));
    } else if (call == QLatin1String("motion")) {
        QLabel label;
        std::optional<Animation> used;
        auto* watcher = motion<int>(&label, Motion::snappy(), 0, [&](const int&) { used = Motion::currentAnimation(); });
        watcher->setValue(1);
        say(!used.has_value());
    } else if (call == QLatin1String("Reveal")) {
        std::optional<bool> first;
        Reveal reveal(0, [&](bool revealed) {
            if (!first) first = revealed;
        });
        reveal.show();
        say(first.value_or(false));
    } else {
        return 2;
    }
    if (!watch) return 0;
    QObject::connect(
        &ReduceMotion::shared(), &ReduceMotion::changed, &application,
        [&application] {
            if (QThread::currentThread() == application.thread())
                say(Motion::isReduced());
            else
                say("not on the application's thread");
            QMetaObject::invokeMethod(&application, &QApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QTimer::singleShot(testing::patienceMilliseconds, &application, &QApplication::quit);
    return application.exec();
}
