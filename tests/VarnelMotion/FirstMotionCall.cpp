// A fresh process whose first motion call is the one named by the argument ("isReduced",
// "withMotion", "motion" or "Reveal"): prints "reduced" or "animated" for how it went. With
// "watch" it then waits for the desktop's next switch and prints how isReduced answers.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

#include "VarnelMotion/Motion.h"
#include "VarnelMotion/MotionAnimation.h"
#include "VarnelMotion/ReduceMotion.h"
#include "VarnelMotion/Reveal.h"

using namespace hoardwell;

namespace {

void say(bool reduced) {
    std::fputs(reduced ? "reduced\n" : "animated\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString call = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (call == QLatin1String("isReduced") || call == QLatin1String("watch")) {
        say(Motion::isReduced());
    } else if (call == QLatin1String("withMotion")) {
        say(!withMotion(Motion::smooth(), [] { return Motion::currentAnimation().has_value(); }));
    } else if (call == QLatin1String("motion")) {
        QLabel label;
        std::optional<Animation> used;
        auto* watch = motion<int>(&label, Motion::snappy(), 0, [&](const int&) { used = Motion::currentAnimation(); });
        watch->setValue(1);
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
    if (call != QLatin1String("watch")) return 0;
    QObject::connect(&ReduceMotion::shared(), &ReduceMotion::changed, &application, [] {
        say(Motion::isReduced());
        QApplication::quit();
    });
    QTimer::singleShot(10000, &application, &QApplication::quit);
    return application.exec();
}
