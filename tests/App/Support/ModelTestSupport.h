#pragma once

#include <QSettings>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "App/Model/AppEnvironment.h"
#include "App/Model/AppModel.h"
#include "App/Support/FakePriceService.h"
#include "App/Support/RecordingShell.h"
#include "App/Support/SavedVariablesFixture.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"

namespace hoardwell::apptest {

// An environment of its own for one test: a fresh settings suite, support folder and game
// root under `base`, no network.
AppEnvironment isolatedEnvironment(const std::filesystem::path& base, const std::string& suite);

// The settings file of a suite, opened directly to look at or plant stored values.
std::filesystem::path suiteFile(const std::string& suite);
QSettings openSuite(const std::string& suite);

// Waits until no model work is pending on the background pool and delivers its results;
// work still running after the patience fails the test.
void drainBackgroundWork();

// Runs an operation that reports its end through a callback and waits on the event loop
// until it has; false when it did not end in time.
bool finishes(const std::function<void(std::function<void()>)>& operation,
              int timeoutMs = testing::patienceMilliseconds);

// Waits until the model neither reads nor fetches prices and nothing it started or posted
// is left to start more: a follow-up posted to the event loop counts. False when that did
// not come within the patience.
bool settles(const AppModel& model);

// A model on its own settings suite, support folder and game root, with a recording shell,
// the fake price service on 127.0.0.1 and a Horde account folder at `accountFolder`.
struct ModelRig {
    testing::TemporaryFolder temporary;
    FakePriceService service;
    std::filesystem::path accountFolder = temporary.path / "SavedVariables";
    SavedVariablesFixture account = hordeAccount(accountFolder);
    RecordingShell* shell = nullptr;
    std::unique_ptr<AppModel> model;

    ModelRig();
    ~ModelRig();
    // Builds the model with network on; `adjust` may change the environment and services first.
    AppModel& make(const std::function<void(AppEnvironment&, AppServices&)>& adjust = {});
    std::string suite() const;
};

}  // namespace hoardwell::apptest
