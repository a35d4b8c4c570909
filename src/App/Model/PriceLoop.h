#pragma once

#include <QObject>
#include <functional>

#include "App/Model/BootTimeTimer.h"

namespace hoardwell {

// Refreshes prices once every period on the boot-time clock: wait, refresh, repeat. A
// cancelled loop ends; a wait in progress is cut short and followed by one last refresh.
// It deletes itself when it ends.
class PriceLoop : public QObject {
    Q_OBJECT
public:
    // `refresh` runs one refresh and calls its argument on the main thread when done.
    using Refresh = std::function<void(std::function<void()> done)>;

    PriceLoop(double periodSeconds, Refresh refresh, QObject* parent);
    void cancel();

private:
    void wait();
    void refreshNow();

    double period_;
    Refresh refresh_;
    BootTimeTimer timer_;
    bool cancelled_ = false;
};

}  // namespace hoardwell
