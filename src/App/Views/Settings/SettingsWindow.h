#pragma once

#include <QWidget>

namespace hoardwell {

class AppModel;

// The Settings window: every control reads the model or its updater and every change calls
// one of their operations.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

}  // namespace hoardwell
