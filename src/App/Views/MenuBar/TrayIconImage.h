#pragma once

#include <QIcon>
#include <QString>

namespace hoardwell {

struct Theme;

// The tray image: the faction's menu-bar icon, and the gold text drawn small beside it
// when there is one (tray hosts show no text of their own).
QIcon trayIconImage(const Theme& theme, const QString& gold);

}  // namespace hoardwell
