#pragma once

#include <QSettings>
#include <filesystem>
#include <string>

#include "App/Model/AppEnvironment.h"
#include "App/Model/AppModel.h"

namespace hoardwell::apptest {

// An environment of its own for one test: a fresh settings suite, support folder and game
// root under `base`, no network.
AppEnvironment isolatedEnvironment(const std::filesystem::path& base, const std::string& suite);

// The settings file of a suite, opened directly to look at or plant stored values.
std::filesystem::path suiteFile(const std::string& suite);
QSettings openSuite(const std::string& suite);

// Waits on the event loop until no model work is pending on the background pool.
void drainBackgroundWork();

}  // namespace hoardwell::apptest
