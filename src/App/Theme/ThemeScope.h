#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "App/Theme/Theme.h"

namespace hoardwell {

class AppModel;

// Installs the palette of the model's faction on a window's root widget and keeps it in
// step with faction and appearance changes, at once, in windows already open. Views below
// read it with Theme::of(widget).
class ThemeScope : public QObject {
    Q_OBJECT
public:
    ThemeScope(QWidget* root, AppModel& model);

    // Menus and dialogs don't inherit their parent's palette: theme them explicitly.
    static void apply(QWidget* popup, const Theme& theme);

signals:
    // After the palette of the root changed (faction or appearance).
    void themeChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void install();

    QPointer<QWidget> root_;
    AppModel& model_;
};

}  // namespace hoardwell
