#include "App/Views/Main/HoardwellApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include "App/Shell/TerminationSignal.h"
#include "App/Shell/WidgetShell.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Main/AppCommands.h"
#include "App/Views/Main/MainWindow.h"
#include "App/Views/MenuBar/MenuBarExtra.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "Platform/HttpClient.h"

namespace hoardwell {

namespace {

void bringForward(QWidget* window) {
    // show() and raise() leave a minimised window minimised; a maximised one stays maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

AppServices desktopServices() {
    AppServices services;
    services.shell = std::make_unique<WidgetShell>();
    return services;
}

}  // namespace

HoardwellApp::HoardwellApp() : HoardwellApp(AppEnvironment::production(), desktopServices()) {}

HoardwellApp::HoardwellApp(AppEnvironment environment, AppServices services)
    : model_(std::make_unique<AppModel>(std::move(environment), std::move(services))),
      commands_(new AppCommands(*model_, [this] { openSettings(); }, this)),
      termination_(new TerminationSignal(this)) {
    // Closing the last window quits only when no tray icon keeps the program reachable.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &HoardwellApp::lastWindowClosed);
    // The process waits for its background work at exit; a download must not hold it for
    // its idle limit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { abortAllHttpTransfers(); });
}

HoardwellApp::~HoardwellApp() {
    delete mainWindow_;
    delete settingsWindow_;
}

MainWindow* HoardwellApp::mainWindow() const { return mainWindow_; }

SettingsWindow* HoardwellApp::settingsWindow() const { return settingsWindow_; }

void HoardwellApp::openMainWindow() {
    if (!mainWindow_) {
        // The files are read in the background while the window is built, so the first
        // paint usually shows the snapshot rather than the reading state.
        model_->start();
        auto* window = new MainWindow(*model_, [this] { openSettings(); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        new ThemeScope(window, *model_);
        commands_->installMenus(window->menuBar());
        if (lastWindowSize_)
            window->resize(*lastWindowSize_);
        else
            window->resizeContent(MainWindow::defaultContentSize);
        window->installEventFilter(this);
        mainWindow_ = window;
        window->show();
    }
    bringForward(mainWindow_);
}

void HoardwellApp::openSettings() {
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow(*model_);
        new ThemeScope(settingsWindow_, *model_);
        commands_->attachShortcuts(settingsWindow_);
    }
    bringForward(settingsWindow_);
}

void HoardwellApp::addMenuBarExtra() {
    if (!menuBarExtra_) menuBarExtra_ = new MenuBarExtra(*model_, [this] { openMainWindow(); }, this);
}

bool HoardwellApp::eventFilter(QObject* watched, QEvent* event) {
    // Creating the tray icon waits for the desktop's answer over D-Bus, so it comes once
    // the window's first frame is drawn.
    if (event->type() == QEvent::Paint && watched == mainWindow_ && !menuBarExtra_)
        QTimer::singleShot(0, this, &HoardwellApp::addMenuBarExtra);
    if (event->type() == QEvent::Close && watched == mainWindow_) lastWindowSize_ = mainWindow_->size();
    return QObject::eventFilter(watched, event);
}

void HoardwellApp::lastWindowClosed() {
    if (!menuBarExtra_ || !menuBarExtra_->isShown()) QCoreApplication::quit();
}

}  // namespace hoardwell
