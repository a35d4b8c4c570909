/*
 * Tracks whether the desktop is light or dark by watching the application object for palette
 * changes and judging the window colour's lightness. One watcher per application is created on
 * first use and is owned by that application. Each new palette is first checked against every
 * theme palette, so a palette the program installed itself leaves the stored answer alone.
 * changed() fires only when the answer flips.
 */
#include "App/Theme/Appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

#include "App/Theme/Theme.h"

namespace hoardwell {
namespace {

// Matches when the active window and highlight colours equal some faction's canvas and control in
// either appearance, the pair Theme::palette puts there.
bool isThemePalette(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    for (const Faction faction : FactionList::allCases) {
        for (const bool dark : {false, true}) {
            const Theme& theme = Theme::forFaction(faction);
            if (window == theme.canvas.resolved(dark) && highlight == theme.control.resolved(dark)) {
                return true;
            }
        }
    }
    return false;
}

bool isDarkPalette(const QPalette& palette) {
    // Lightness runs from 0 to 255: a window colour of lightness 200 counts as light, one of 40 as
    // dark.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

}  // namespace

Appearance::Appearance(QObject* parent) : QObject(parent) {
    adopt(QGuiApplication::palette());
    // The application object receives ApplicationPaletteChange whenever its palette is replaced,
    // so watching it catches every switch.
    parent->installEventFilter(this);
}

Appearance& Appearance::instance() {
    Q_ASSERT(qGuiApp);
    // Owned by the application object, so it goes with it and a later one gets a fresh watcher.
    static QPointer<Appearance> current;
    // QPointer clears itself when the application deletes the watcher, so this branch builds a new
    // one for a new application.
    if (!current) {
        current = new Appearance(qGuiApp);
    }
    return *current;
}

bool Appearance::currentIsDark() {
    return qGuiApp != nullptr && instance().isDark();
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange) {
        const bool wasDark = dark_;
        adopt(QGuiApplication::palette());
        if (dark_ != wasDark) {
            emit changed();
        }
    }
    // The event is never swallowed; it still reaches the application.
    return QObject::eventFilter(watched, event);
}

void Appearance::adopt(const QPalette& palette) {
    if (isThemePalette(palette)) {
        // Keeps the last desktop answer, since a theme palette says nothing about the desktop.
        return;
    }
    dark_ = isDarkPalette(palette);
}

}  // namespace hoardwell
