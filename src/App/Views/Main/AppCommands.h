#pragma once

#include <QAction>
#include <QObject>
#include <functional>

class QMenuBar;
class QWidget;

namespace hoardwell {

class AppModel;

// The program's menu commands, one set for every window, each with an explicit shortcut
// that works in any of the program's windows.
class AppCommands : public QObject {
    Q_OBJECT
public:
    AppCommands(AppModel& model, std::function<void()> openSettings, QObject* parent = nullptr);

    // The "Hoardwell", "File" and "Inventory" menus.
    void installMenus(QMenuBar* menuBar);
    // Makes the shortcuts work while the window is active, also in a window without menus.
    void attachShortcuts(QWidget* window);

    QAction* checkForUpdates() const { return checkForUpdates_; }
    QAction* settings() const { return settings_; }
    QAction* quit() const { return quit_; }
    QAction* chooseFolder() const { return chooseFolder_; }
    QAction* readFilesAgain() const { return readFilesAgain_; }
    QAction* refreshPrices() const { return refreshPrices_; }

private:
    QAction* makeAction(const QString& text, const QString& identifier, const QKeySequence& shortcut);

    QAction* checkForUpdates_;
    QAction* settings_;
    QAction* quit_;
    QAction* chooseFolder_;
    QAction* readFilesAgain_;
    QAction* refreshPrices_;
};

}  // namespace hoardwell
