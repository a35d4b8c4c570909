#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "App/Theme/Theme.h"

namespace hoardwell {

class AppModel;

// Installs the palette of the model's faction on a window's root widget and keeps it in
// step with faction and appearance changes, at once, in windows already open. Views below
// read it with Theme::of(widget). Menus and dialogs opened from inside the root are separate
// windows that inherit no palette; the scope themes them as they are first shown. A platform
// theme that switches schemes by setting its palette on every widget (qt6ct does) cuts the
// widgets off from the theme: once the switch is delivered the scope gives them back to it.
class ThemeScope : public QObject {
    Q_OBJECT
public:
    ThemeScope(QWidget* root, AppModel& model);

    // Themes a menu or dialog and the menus below it, for popups outside any scope's root.
    static void apply(QWidget* popup, const Theme& theme);

signals:
    // After the palette of the root changed (faction or appearance).
    void themeChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void install();
    void reclaim();

    bool reclaimPending_ = false;

    QPointer<QWidget> root_;
    QPointer<AppModel> model_;
};

}  // namespace hoardwell
