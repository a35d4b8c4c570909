#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "App/Model/AppModel.h"

namespace hoardwell::apptest {

// The moment the committed demo account is written against: 2026-12-01 12:00 UTC.
inline constexpr Date demoNow{1796126400};

// The demo account of samples/ behind a real model, offline: its SavedVariables folder,
// a support folder of its own holding a copy of the demo price cache, a settings file of
// its own, and the fixed demo moment.
class DemoModel {
public:
    explicit DemoModel(const std::string& settingsSuite);

    AppModel& model() { return *model_; }
    std::filesystem::path supportDirectory() const;
    std::filesystem::path snapshotFile() const;
    // Reads and prices the account; returns once the first snapshot with prices is there.
    void load();

private:
    QTemporaryDir support_;
    std::unique_ptr<AppModel> model_;
};

}  // namespace hoardwell::apptest
