#include "App/Support/ModelTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include "App/Model/Background.h"
#include "App/Model/SettingsStore.h"

namespace hoardwell::apptest {

AppEnvironment isolatedEnvironment(const std::filesystem::path& base, const std::string& suite) {
    AppEnvironment environment;
    environment.defaultsSuite = suite;
    environment.supportDirectory = base / "support";
    environment.wowRoot = base / "World of Warcraft";
    environment.allowsNetwork = false;
    return environment;
}

std::filesystem::path suiteFile(const std::string& suite) { return SettingsStore::fileFor(suite); }

QSettings openSuite(const std::string& suite) {
    std::filesystem::create_directories(suiteFile(suite).parent_path());
    return QSettings(QFile::decodeName(suiteFile(suite).c_str()), QSettings::IniFormat);
}

void drainBackgroundWork() {
    backgroundPool().waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

}  // namespace hoardwell::apptest
