#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "App/Views/MenuBar/MenuBarEntries.h"

class QMenu;
class QSystemTrayIcon;

namespace hoardwell {

class AppModel;

// The tray icon with its glance menu. Shown while the model says so and a tray host exists,
// also one that starts later; without a host the program runs without it and says nothing.
class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    // `openMainWindow` builds the main window again when it was closed, then shows and raises it.
    MenuBarExtra(AppModel& model, std::function<void()> openMainWindow, QObject* parent = nullptr);
    ~MenuBarExtra() override;

    // Whether the icon is on screen now.
    bool isShown() const;

    QSystemTrayIcon& trayIcon() const { return *tray_; }
    QMenu& menu() const { return *menu_; }
    // Runs what a menu line does.
    void perform(MenuBarEntry::Command command);
    // Fills a menu with the entries; choosing one hands its command to `perform`.
    static void fill(QMenu& menu, const std::vector<MenuBarEntry>& entries,
                     const std::function<void(MenuBarEntry::Command)>& perform);

private:
    void showVisibility();
    void showIcon();
    void rebuildMenu();

    AppModel& model_;
    std::function<void()> openMainWindow_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace hoardwell
