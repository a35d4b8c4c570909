/*
 * Keeps a root widget's subtree in the current faction's theme. The constructor connects faction
 * and appearance changes to install, which applies the theme to the root and to each child window
 * found below it, then emits themeChanged. An application-wide event filter does two more jobs: it
 * themes each window below the root as it is polished, and after an application palette change it
 * queues one reclaim. Reclaim resets the platform's full palettes on ordinary widgets, then
 * installs again.
 */
#include "App/Theme/ThemeScope.h"

#include <QApplication>
#include <QEvent>

#include "App/Model/AppModel.h"
#include "App/Theme/Appearance.h"

namespace hoardwell {
namespace {

// True only for proper descendants: the walk starts at the parent, so the root is never below
// itself.
bool isBelow(const QWidget* widget, const QWidget* root) {
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (w == root) {
            return true;
        }
    }
    return false;
}

// Every colour of every group set: the mark of a palette a platform theme pushed onto a
// widget. The views' own palettes set a role or two.
bool hasEveryRoleSet(const QPalette& palette) {
    // One unset brush in any group and role, NoRole aside, is enough to treat the palette as a
    // view's own and leave it alone.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role != QPalette::NoRole && !palette.isBrushSet(QPalette::ColorGroup(group), QPalette::ColorRole(role))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// The scope is a child of the root and is destroyed with it; root_ and model_ are QPointers, so
// install and reclaim return early instead of using a deleted object.
ThemeScope::ThemeScope(QWidget* root, AppModel& model) : QObject(root), root_(root), model_(&model) {
    connect(&model, &AppModel::factionChanged, this, &ThemeScope::install);
    connect(&Appearance::instance(), &Appearance::changed, this, &ThemeScope::install);
    // The filter sees every event of every object in the application, so each branch checks the
    // event type first.
    qApp->installEventFilter(this);
    install();
}

void ThemeScope::apply(QWidget* popup, const Theme& theme) {
    Theme::installOn(popup, theme);
    const auto children = popup->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->isWindow()) {
            Theme::installOn(child, theme);
        }
    }
}

bool ThemeScope::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp && !reclaimPending_) {
        // After the platform theme has finished delivering its change, not inside it.
        reclaimPending_ = true;
        // reclaimPending_ folds a burst of palette-change events into a single queued reclaim, and
        // it is cleared at the start of reclaim.
        QMetaObject::invokeMethod(this, &ThemeScope::reclaim, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::Polish && watched->isWidgetType() && root_ && model_) {
        auto* widget = static_cast<QWidget*>(watched);
        // Polish arrives before a widget is first shown, so a new menu or dialog below the root
        // gets the current faction's palette before it draws.
        if (widget->isWindow() && isBelow(widget, root_)) {
            Theme::installOn(widget, Theme::forFaction(model_->faction()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void ThemeScope::reclaim() {
    reclaimPending_ = false;
    if (!root_ || !model_) {
        return;
    }
    const auto widgets = root_->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Windows are skipped because install sets their palette itself. Resetting to QPalette()
        // drops the widget's own roles, so it inherits from its parent again.
        if (!widget->isWindow() && hasEveryRoleSet(widget->palette())) {
            widget->setPalette(QPalette());
        }
    }
    install();
}

void ThemeScope::install() {
    if (!root_ || !model_) {
        return;
    }
    apply(root_, Theme::forFaction(model_->faction()));
    emit themeChanged();
}

}  // namespace hoardwell
