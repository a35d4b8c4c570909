#pragma once

#include <QObject>
#include <functional>

namespace hoardwell {

class AppModel;

// The tray icon with its glance menu. Shown while the model says so and a tray host exists;
// without a host the program runs without it and says nothing.
class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    // `openMainWindow` builds the main window again when it was closed, then shows and raises it.
    MenuBarExtra(AppModel& model, std::function<void()> openMainWindow, QObject* parent = nullptr);

    // Whether the icon is on screen now.
    bool isShown() const;

private:
    AppModel& model_;
    std::function<void()> openMainWindow_;
};

}  // namespace hoardwell
