#include "App/Views/Settings/SettingsWindow.h"

#include "App/Model/AppModel.h"

namespace hoardwell {

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setWindowTitle(QStringLiteral("Settings"));
}

}  // namespace hoardwell
