#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <cstdint>

#include "App/Theme/Faction.h"
#include "App/Theme/Symbols.h"

class QWidget;

namespace hoardwell {

// A colour with a dark and a light value; which one draws follows the appearance.
struct AdaptiveColor {
    uint32_t dark = 0;   // 0xRRGGBB
    uint32_t light = 0;  // 0xRRGGBB
    QColor resolved(bool darkAppearance) const;
    // The value for the application's current appearance.
    QColor color() const;
};

// A faction's palette of fifteen colours and its images.
struct Theme {
    Faction faction = Faction::horde;
    AdaptiveColor canvas, sidebar, paper, raised, ink, body, muted, rule, accent, control, warning, danger, keep,
        rising, falling;

    static const Theme& horde();
    static const Theme& alliance();
    static const Theme& forFaction(Faction faction);
    // The palette installed on the nearest themed root above the widget; horde outside any.
    static const Theme& of(const QWidget* widget);

    // The desktop's appearance: dark when the system palette's window colour is dark.
    static bool darkAppearance();

    // Images from resources/, named prefix + display name ("EmblemHorde"). Each is null
    // (an empty path) when its file is missing.
    QIcon dockIcon() const;
    QIcon menuBarIcon() const;
    QString dockIconPath() const;
    QString emblemPath() const;
    QString backdropPath() const;

    // A complete widget palette in this theme for the current appearance: every role in
    // every colour group, so no control keeps the desktop's own colours.
    QPalette palette() const;
    QPalette palette(bool darkAppearance) const;

    // Makes the widget a themed root: Theme::of of it and everything below reads this
    // theme, and it gets this theme's palette.
    static void installOn(QWidget* root, const Theme& theme);
};

}  // namespace hoardwell
