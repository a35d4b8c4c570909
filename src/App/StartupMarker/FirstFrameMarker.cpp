#include "App/StartupMarker/FirstFrameMarker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {

// A window paints and flushes a frame while it handles an expose or update request, so the
// frame is on its way to the display once that handling returns.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* widget, const char* label, std::function<bool()> ready)
        : QObject(widget), widget_(widget), label_(label), ready_(std::move(ready)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == widget_ && (!ready_ || ready_())) painted_ = true;
        const bool frame = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (!frame || !watched->isWindowType() || inFrame_) return false;
        inFrame_ = true;
        watched->event(event);
        inFrame_ = false;
        if (painted_) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "%s at %.3f ms\n", label_, std::chrono::duration<double, std::milli>(now).count());
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::quit();
        }
        return true;
    }

private:
    QWidget* widget_;
    const char* label_;
    std::function<bool()> ready_;
    bool painted_ = false;
    bool inFrame_ = false;
};

}  // namespace

void markFirstFrame(QWidget* widget, const char* label, std::function<bool()> ready) {
    QCoreApplication::instance()->installEventFilter(new FrameWatch(widget, label, std::move(ready)));
}
