#include "App/Theme/ThemeScope.h"

#include <QApplication>
#include <QEvent>

#include "App/Model/AppModel.h"
#include "App/Theme/Appearance.h"

namespace hoardwell {
namespace {

bool isBelow(const QWidget* widget, const QWidget* root) {
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (w == root) {
            return true;
        }
    }
    return false;
}

}  // namespace

ThemeScope::ThemeScope(QWidget* root, AppModel& model) : QObject(root), root_(root), model_(&model) {
    connect(&model, &AppModel::factionChanged, this, &ThemeScope::install);
    connect(&Appearance::instance(), &Appearance::changed, this, &ThemeScope::install);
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
    if (event->type() == QEvent::Polish && watched->isWidgetType() && root_ && model_) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && isBelow(widget, root_)) {
            Theme::installOn(widget, Theme::forFaction(model_->faction()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void ThemeScope::install() {
    if (!root_ || !model_) {
        return;
    }
    apply(root_, Theme::forFaction(model_->faction()));
    emit themeChanged();
}

}  // namespace hoardwell
