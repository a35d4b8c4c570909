#include "App/Views/MenuBar/MenuBarExtra.h"

#include "App/Model/AppModel.h"

namespace hoardwell {

MenuBarExtra::MenuBarExtra(AppModel& model, std::function<void()> openMainWindow, QObject* parent)
    : QObject(parent), model_(model), openMainWindow_(std::move(openMainWindow)) {}

bool MenuBarExtra::isShown() const { return false; }

}  // namespace hoardwell
