#pragma once

#include <QIcon>
#include <QString>

namespace hoardwell {

struct Theme;

// The tray image: the faction's menu-bar icon and, when there is one, the gold text drawn
// small beneath it. Tray hosts give every icon a square slot and show no text of their own.
QIcon trayIconImage(const Theme& theme, const QString& gold);

}  // namespace hoardwell
