#include "App/Views/MenuBar/MenuBarExtra.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>

#include "App/Model/AppModel.h"
#include "App/Theme/Theme.h"
#include "App/Views/MenuBar/TrayIconImage.h"
#include "InventoryCore/Valuation/Money.h"

namespace hoardwell {

MenuBarExtra::MenuBarExtra(AppModel& model, std::function<void()> openMainWindow, QObject* parent)
    : QObject(parent),
      model_(model),
      openMainWindow_(std::move(openMainWindow)),
      menu_(std::make_unique<QMenu>()),
      tray_(std::make_unique<QSystemTrayIcon>()) {
    menu_->setObjectName(QStringLiteral("menuBar.menu"));
    tray_->setContextMenu(menu_.get());
    // A left click opens the same menu, as a menu-bar item would.
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) menu_->popup(tray_->geometry().bottomLeft());
    });
    connect(&model_, &AppModel::snapshotChanged, this, [this] {
        rebuildMenu();
        showIcon();
    });
    connect(&model_, &AppModel::factionChanged, this, &MenuBarExtra::showIcon);
    connect(&model_, &AppModel::showMenuBarExtraChanged, this, &MenuBarExtra::showVisibility);
    rebuildMenu();
    showIcon();
    showVisibility();
}

MenuBarExtra::~MenuBarExtra() = default;

bool MenuBarExtra::isShown() const { return tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

void MenuBarExtra::perform(MenuBarEntry::Command command) {
    switch (command) {
        case MenuBarEntry::Command::openHoardwell:
            if (openMainWindow_) openMainWindow_();
            break;
        case MenuBarEntry::Command::refreshPrices:
            model_.refreshPrices();
            break;
        case MenuBarEntry::Command::quit:
            QApplication::quit();
            break;
        case MenuBarEntry::Command::none:
            break;
    }
}

void MenuBarExtra::showVisibility() {
    // Asked for regardless of a tray host: Qt puts the icon into a host that starts later,
    // and into the next one when it goes away, and nothing is said while there is none.
    tray_->setVisible(model_.showMenuBarExtra());
}

void MenuBarExtra::showIcon() {
    const Theme& theme = Theme::forFaction(model_.faction());
    const auto& snapshot = model_.snapshot();
    const QString gold = snapshot ? QString::fromStdString(Money::shortForm(snapshot->gold())) : QString();
    tray_->setIcon(trayIconImage(theme, gold));
    tray_->setToolTip(gold.isEmpty() ? QStringLiteral("Hoardwell") : QStringLiteral("Hoardwell: ") + gold);
}

void MenuBarExtra::rebuildMenu() {
    menu_->clear();
    fill(*menu_, menuBarEntries(model_.snapshot().get()), [this](MenuBarEntry::Command command) { perform(command); });
}

void MenuBarExtra::fill(QMenu& menu, const std::vector<MenuBarEntry>& entries,
                        const std::function<void(MenuBarEntry::Command)>& perform) {
    for (const MenuBarEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        // Menu texts treat '&' as a mnemonic mark; data texts mean it literally.
        QString text = entry.text;
        QAction* action = menu.addAction(text.replace(u'&', QStringLiteral("&&")));
        action->setEnabled(entry.enabled);
        if (entry.command == MenuBarEntry::Command::quit) {
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            action->setShortcutVisibleInContextMenu(true);
        }
        const auto command = entry.command;
        QObject::connect(action, &QAction::triggered, &menu, [perform, command] { perform(command); });
    }
}

}  // namespace hoardwell
