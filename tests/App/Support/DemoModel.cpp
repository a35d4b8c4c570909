#include "App/Support/DemoModel.h"

#include <QtTest>

#include "App/Support/Waiting.h"

namespace hoardwell::apptest {

namespace fs = std::filesystem;

namespace {
const fs::path demo = fs::path(HOARDWELL_SAMPLES) / "demo";
}

DemoModel::DemoModel(const std::string& settingsSuite) {
    fs::copy(demo / "Prices", supportDirectory() / "Prices", fs::copy_options::recursive);
    AppEnvironment environment;
    environment.defaultsSuite = settingsSuite;
    environment.supportDirectory = supportDirectory();
    environment.folderOverride = demo / "wow-root" / "_retail_" / "WTF" / "Account" / "DEMOACCOUNT" / "SavedVariables";
    environment.allowsNetwork = false;
    environment.fixedNow = demoNow;
    environment.wowRoot = demo / "wow-root";
    model_ = std::make_unique<AppModel>(std::move(environment));
}

fs::path DemoModel::supportDirectory() const { return support_.path().toStdString(); }

fs::path DemoModel::snapshotFile() const { return supportDirectory() / "snapshot.json"; }

void DemoModel::load() {
    bool done = false;
    model_->reload([&done] { done = true; });
    WAIT_FOR(done, "the demo account's first read and pricing");
    QVERIFY(model_->snapshot());
    QVERIFY(model_->market());
}

}  // namespace hoardwell::apptest
