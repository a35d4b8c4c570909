#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

#include "App/Model/AppModel.h"

namespace hoardwell {

class AppCommands;
class MainWindow;
class MenuBarExtra;
class SettingsWindow;
class TerminationSignal;

// The program: the one model, the main window (built afresh each time it opens), the
// Settings window (built on first use), the tray icon and the menu commands.
class HoardwellApp : public QObject {
    Q_OBJECT
public:
    // The production environment with the desktop's own shell.
    HoardwellApp();
    HoardwellApp(AppEnvironment environment, AppServices services);
    ~HoardwellApp() override;

    // Opens the main window, or raises it when it is open; a new window runs start().
    void openMainWindow();
    void openSettings();

    AppModel& model() { return *model_; }
    AppCommands& commands() { return *commands_; }
    MainWindow* mainWindow() const;
    SettingsWindow* settingsWindow() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void lastWindowClosed();
    void addMenuBarExtra();

    std::unique_ptr<AppModel> model_;
    AppCommands* commands_;
    MenuBarExtra* menuBarExtra_ = nullptr;
    TerminationSignal* termination_;
    QPointer<MainWindow> mainWindow_;
    QPointer<SettingsWindow> settingsWindow_;
    // The size the window had when it was last closed; it opens at the default size first.
    std::optional<QSize> lastWindowSize_{};
};

}  // namespace hoardwell
