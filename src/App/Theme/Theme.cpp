/*
 * Defines the two faction themes as pairs of dark and light colours and turns them into Qt
 * palettes, icons and resource paths. Each theme is built once, on first use. A colour resolves
 * against the desktop appearance at the moment it is asked for, so palette() has to be called
 * again after the appearance changes. installOn marks a widget with its faction and sets its
 * palette, and of() finds a widget's theme at its nearest marked ancestor.
 */
#include "App/Theme/Theme.h"

#include <QFile>
#include <QWidget>

#include "App/Theme/Appearance.h"
#include "App/Theme/Resources.h"

namespace hoardwell {
namespace {

// Dynamic property that holds the faction's integer value on a themed root widget.
constexpr const char* themeProperty = "hoardwellThemeFaction";

AdaptiveColor adaptive(uint32_t dark, uint32_t light) {
    // Arguments come dark first, then light, the same order as the fields.
    return AdaptiveColor{dark, light};
}

QColor fromRgb(uint32_t value) {
    // Reads 0xRRGGBB and ignores any top byte: 0x9E2A22 gives red 158, green 42, blue 34.
    return QColor(static_cast<int>((value >> 16) & 255), static_cast<int>((value >> 8) & 255),
                  static_cast<int>(value & 255));
}

QColor mix(const QColor& from, const QColor& to, double amount) {
    // A linear blend per channel, rounded to nearest; amount 0 gives `from` and 1 gives `to`. For
    // example, 100 towards 200 at 0.3 gives 130. Alpha is not carried over, so the result is
    // opaque.
    const auto channel = [amount](int a, int b) { return static_cast<int>(a + (b - a) * amount + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

Theme makeHorde() {
    Theme t;
    t.faction = Faction::horde;
    t.canvas = adaptive(0x1A1311, 0xF3EADC);
    t.sidebar = adaptive(0x140E0D, 0xE7D9C5);
    t.paper = adaptive(0x2A1F1C, 0xFBF6EE);
    t.raised = adaptive(0x342622, 0xEFE3D2);
    t.ink = adaptive(0xF0E6D8, 0x2A1A15);
    t.body = adaptive(0xDCCDBA, 0x4A3329);
    t.muted = adaptive(0xC7B19D, 0x664A3D);
    t.rule = adaptive(0x4A3B36, 0xDCCAB2);
    t.accent = adaptive(0xEF6A5F, 0x9E2A22);
    // The light value equals accent's, so in a light appearance the selection and links share one
    // colour.
    t.control = adaptive(0xB8392F, 0x9E2A22);
    t.warning = adaptive(0xE2B85A, 0x85600F);
    t.danger = adaptive(0xF87171, 0xA42D29);
    t.keep = adaptive(0xCFA67C, 0x6B4A2E);
    t.rising = adaptive(0x8FCB6B, 0x3F7A2E);
    t.falling = adaptive(0xF08A84, 0xA42D29);
    return t;
}

// Danger and falling hold the same pairs as Horde's; as there, control shares accent's light
// value.
Theme makeAlliance() {
    Theme t;
    t.faction = Faction::alliance;
    t.canvas = adaptive(0x0E1830, 0xEEF2F9);
    t.sidebar = adaptive(0x0A1226, 0xDDE5F2);
    t.paper = adaptive(0x18264A, 0xFAFBFE);
    t.raised = adaptive(0x1F2F57, 0xE6ECF6);
    t.ink = adaptive(0xEEF2FA, 0x14244A);
    t.body = adaptive(0xCCD6EA, 0x334468);
    t.muted = adaptive(0xB0BDD8, 0x4A5A7C);
    t.rule = adaptive(0x2B3B63, 0xCCD6E8);
    t.accent = adaptive(0x8DB0F5, 0x2A55B0);
    t.control = adaptive(0x3D6BD1, 0x2A55B0);
    t.warning = adaptive(0xE8C766, 0x8A6A12);
    t.danger = adaptive(0xF87171, 0xA42D29);
    t.keep = adaptive(0xB4C0D6, 0x5C6F94);
    t.rising = adaptive(0x7FCB8E, 0x2F7A45);
    t.falling = adaptive(0xF08A84, 0xA42D29);
    return t;
}

// Example: prefix "Emblem" with Horde gives ":/faction/EmblemHorde.svg". An empty string means the
// resources have no such file, and iconAt turns that into a null icon.
QString imagePath(const char* prefix, Faction faction) {
    ensureResources();
    const std::string_view name = displayName(faction);
    const QString path = QStringLiteral(":/faction/%1%2.svg")
                             .arg(QLatin1String(prefix), QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
    return QFile::exists(path) ? path : QString();
}

QIcon iconAt(const QString& path) {
    return path.isEmpty() ? QIcon() : QIcon(path);
}

}  // namespace

QColor AdaptiveColor::resolved(bool darkAppearance) const {
    return fromRgb(darkAppearance ? dark : light);
}

QColor AdaptiveColor::color() const {
    // Resolves at call time, so a colour taken before an appearance switch has to be resolved
    // again.
    return resolved(Theme::darkAppearance());
}

const Theme& Theme::horde() {
    // Built on the first call and shared by every later one.
    static const Theme theme = makeHorde();
    return theme;
}

const Theme& Theme::alliance() {
    static const Theme theme = makeAlliance();
    return theme;
}

const Theme& Theme::forFaction(Faction faction) {
    // Every value other than alliance falls back to horde.
    return faction == Faction::alliance ? alliance() : horde();
}

const Theme& Theme::of(const QWidget* widget) {
    // The nearest marked ancestor wins, so a marked subtree can carry a different faction from its
    // window.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant marked = w->property(themeProperty);
        if (marked.isValid()) {
            return forFaction(static_cast<Faction>(marked.toInt()));
        }
    }
    // A null widget, or one with no marked ancestor, gets Horde.
    return horde();
}

void Theme::installOn(QWidget* root, const Theme& theme) {
    // The mark goes first: the palette change repaints, and painting reads the mark.
    root->setProperty(themeProperty, static_cast<int>(theme.faction));
    // The palette reflects the appearance at this moment; after a switch, installOn has to run
    // again.
    root->setPalette(theme.palette());
}

bool Theme::darkAppearance() {
    return Appearance::currentIsDark();
}

QIcon Theme::dockIcon() const {
    return iconAt(dockIconPath());
}

QIcon Theme::menuBarIcon() const {
    return iconAt(imagePath("MenuBar", faction));
}

QString Theme::dockIconPath() const {
    return imagePath("DockIcon", faction);
}

QString Theme::emblemPath() const {
    return imagePath("Emblem", faction);
}

QString Theme::backdropPath() const {
    return imagePath("Backdrop", faction);
}

QPalette Theme::palette() const {
    return palette(darkAppearance());
}

QPalette Theme::palette(bool dark) const {
    const auto c = [dark](const AdaptiveColor& color) { return color.resolved(dark); };
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    // The raised colour serves as the button background and as the base of the bevel mixes below.
    const QColor button = c(raised);

    QPalette p;
    const auto setAll = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        // Every group gets the same colour, so inactive windows look like active ones; the
        // Disabled group is overridden below.
        p.setColor(QPalette::Disabled, role, color);
    };
    // Window and Highlight are the pair Appearance compares to tell a theme palette from the
    // desktop's, so they must stay canvas and control.
    setAll(QPalette::Window, c(canvas));
    setAll(QPalette::WindowText, c(ink));
    setAll(QPalette::Base, c(paper));
    setAll(QPalette::AlternateBase, c(raised));
    setAll(QPalette::Text, c(ink));
    setAll(QPalette::PlaceholderText, c(muted));
    setAll(QPalette::Button, button);
    setAll(QPalette::ButtonText, c(ink));
    setAll(QPalette::BrightText, white);
    setAll(QPalette::Highlight, c(control));
    setAll(QPalette::HighlightedText, white);
    setAll(QPalette::Link, c(accent));
    setAll(QPalette::LinkVisited, c(accent));
    setAll(QPalette::ToolTipBase, c(raised));
    setAll(QPalette::ToolTipText, c(ink));
    // The bevel shades around the button colour: lighter towards the paper or ink, darker
    // towards the rule and the deepest background.
    const QColor light = dark ? mix(button, c(ink), 0.2) : c(paper);
    const QColor shade = dark ? c(sidebar) : mix(c(rule), c(ink), 0.3);
    // Example, Horde in dark: raised (52,38,34) moved a fifth of the way to ink (240,230,216)
    // gives Light (90,76,70).
    setAll(QPalette::Light, light);
    setAll(QPalette::Midlight, mix(button, light, 0.5));
    setAll(QPalette::Mid, c(rule));
    setAll(QPalette::Dark, shade);
    // Shadow is halfway from the darker shade to black.
    setAll(QPalette::Shadow, mix(shade, black, 0.5));

    // Disabled: text fades towards the canvas, selection loses its colour.
    const QColor faded = mix(c(muted), c(canvas), 0.4);
    // These overrides must come after setAll, which also filled the Disabled group.
    p.setColor(QPalette::Disabled, QPalette::WindowText, faded);
    p.setColor(QPalette::Disabled, QPalette::Text, faded);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, faded);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, mix(c(muted), c(canvas), 0.6));
    // Disabled entry fields sink into the canvas.
    p.setColor(QPalette::Disabled, QPalette::Base, c(canvas));
    p.setColor(QPalette::Disabled, QPalette::Button, mix(button, c(canvas), 0.5));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(rule));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, c(muted));
    return p;
}

}  // namespace hoardwell
