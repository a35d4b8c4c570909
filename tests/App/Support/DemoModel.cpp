#include "App/Support/DemoModel.h"

#include <QtTest>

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
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    QVERIFY(model_->snapshot());
    QVERIFY(model_->market());
}

}  // namespace hoardwell::apptest
