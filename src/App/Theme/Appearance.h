#pragma once

#include <QObject>
#include <QPalette>

namespace hoardwell {

// The desktop's light or dark appearance. Qt has no colour-scheme API here, so the rule is
// the lightness of the system palette's window colour. The system palette is the one the
// application had before any theme palette was installed on it: a theme's own palette
// never counts as the system's, so theming the application can't flip the appearance.
class Appearance : public QObject {
    Q_OBJECT
public:
    // Needs a QGuiApplication; created on first use and lives as long as the application.
    static Appearance& instance();
    // False (light) without an application.
    static bool currentIsDark();

    bool isDark() const { return dark_; }

signals:
    // After the system palette switched between light and dark.
    void changed();

private:
    explicit Appearance(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void adopt(const QPalette& palette);

    bool dark_ = false;
};

}  // namespace hoardwell
