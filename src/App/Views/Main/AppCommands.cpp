/*
 * Owns the program's six menu actions, each parented to this object. The constructor wires them to
 * the model, the updater, the settings callback and application quit. installMenus places them in
 * one window's menu bar. attachShortcuts adds them to another window so their shortcuts fire there
 * too.
 */
#include "App/Views/Main/AppCommands.h"

#include <QApplication>
#include <QMenuBar>

#include "App/Model/AppModel.h"

namespace hoardwell {

AppCommands::AppCommands(AppModel& model, std::function<void()> openSettings, QObject* parent)
    : QObject(parent),
      checkForUpdates_(makeAction(QStringLiteral("Check for Updates…"), QStringLiteral("menu.checkForUpdates"), {})),
      settings_(makeAction(QStringLiteral("Settings…"), QStringLiteral("menu.settings"),
                           QKeySequence(Qt::CTRL | Qt::Key_Comma))),
      quit_(makeAction(QStringLiteral("Quit Hoardwell"), QStringLiteral("menu.quit"), QKeySequence(Qt::CTRL | Qt::Key_Q))),
      chooseFolder_(makeAction(QStringLiteral("Choose SavedVariables Folder…"), QStringLiteral("menu.chooseFolder"),
                               QKeySequence(Qt::CTRL | Qt::Key_O))),
      readFilesAgain_(makeAction(QStringLiteral("Read Files Again"), QStringLiteral("menu.readFilesAgain"),
                                 QKeySequence(Qt::CTRL | Qt::Key_R))),
      refreshPrices_(makeAction(QStringLiteral("Refresh Prices"), QStringLiteral("menu.refreshPrices"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R))) {
    VarnelUpdater& updater = model.updater();
    // The enabled state is set once here and then follows the updater's change signal, so it is
    // right both before and after the first signal.
    checkForUpdates_->setEnabled(updater.canCheckForUpdates());
    connect(&updater, &VarnelUpdater::canCheckForUpdatesChanged, checkForUpdates_,
            [this, &updater] { checkForUpdates_->setEnabled(updater.canCheckForUpdates()); });
    connect(checkForUpdates_, &QAction::triggered, &updater, [&updater] { updater.checkForUpdates(); });
    // The callback is moved into the lambda, so this object keeps it alive for as long as the
    // connection lasts.
    connect(settings_, &QAction::triggered, this, [openSettings = std::move(openSettings)] { openSettings(); });
    // Queued, so quitting starts after the triggering menu or shortcut handling has returned.
    connect(quit_, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(chooseFolder_, &QAction::triggered, &model, [&model] { model.chooseFolderWithPanel(); });
    connect(readFilesAgain_, &QAction::triggered, &model, [&model] { model.reload(); });
    connect(refreshPrices_, &QAction::triggered, &model, [&model] { model.refreshPrices(); });
}

// Parenting to this object makes AppCommands own every action.
QAction* AppCommands::makeAction(const QString& text, const QString& identifier, const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setObjectName(identifier);
    action->setShortcut(shortcut);
    // An application shortcut fires while any window holding the action is active, not only the
    // window whose menu shows it.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // NoRole stops Qt from moving actions into the platform's application menu based on their
    // text, such as Quit or Settings, so they stay where installMenus puts them.
    action->setMenuRole(QAction::NoRole);
    return action;
}

// Adds the three menus to the bar in this order; the same action objects can sit in menus and in
// attachShortcuts windows at once.
void AppCommands::installMenus(QMenuBar* menuBar) {
    QMenu* application = menuBar->addMenu(QStringLiteral("Hoardwell"));
    application->setObjectName(QStringLiteral("menu.hoardwell"));
    application->addAction(checkForUpdates_);
    application->addSeparator();
    application->addAction(settings_);
    application->addSeparator();
    application->addAction(quit_);

    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("menu.file"));
    file->addAction(chooseFolder_);

    QMenu* inventory = menuBar->addMenu(QStringLiteral("Inventory"));
    inventory->setObjectName(QStringLiteral("menu.inventory"));
    inventory->addAction(readFilesAgain_);
    inventory->addAction(refreshPrices_);
}

void AppCommands::attachShortcuts(QWidget* window) {
    // A window without these menus still needs the actions in its own action list for their
    // shortcuts to reach it.
    window->addActions({checkForUpdates_, settings_, quit_, chooseFolder_, readFilesAgain_, refreshPrices_});
}

}  // namespace hoardwell
