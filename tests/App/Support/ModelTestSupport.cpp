#include "App/Support/ModelTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include "App/Model/Background.h"
#include "App/Model/SettingsStore.h"
#include "App/Support/Waiting.h"
#include "Platform/UUID.h"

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
    QVERIFY2(backgroundPool().waitForDone(testing::patienceMilliseconds),
             qPrintable(notInTime("the model's background work to end")));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

bool finishes(const std::function<void(std::function<void()>)>& operation, int timeoutMs) {
    auto finished = std::make_shared<bool>(false);
    operation([finished] { *finished = true; });
    return QTest::qWaitFor([&] { return *finished; }, timeoutMs);
}

bool settles(const AppModel& model) {
    const QDeadlineTimer deadline(testing::patience);
    const auto idle = [&] { return !model.isFetchingPrices() && !model.isParsing(); };
    for (;;) {
        if (!QTest::qWaitFor(idle, static_cast<int>(deadline.remainingTime()))) return false;
        if (!backgroundPool().waitForDone(static_cast<int>(deadline.remainingTime()))) return false;
        // The results of that work and anything posted meanwhile may start a read or a refresh.
        deliverPostedEvents();
        if (idle() && backgroundPool().waitForDone(0)) return true;
    }
}

ModelRig::ModelRig() { account.writeAll(); }

AppModel& ModelRig::make(const std::function<void(AppEnvironment&, AppServices&)>& adjust) {
    AppEnvironment environment = isolatedEnvironment(temporary.path, "Rig-" + makeUUID());
    environment.allowsNetwork = true;
    auto recording = std::make_unique<RecordingShell>();
    shell = recording.get();
    AppServices services{std::move(recording), {}, service.marketBaseURL(), service.tsmBaseURL()};
    if (adjust) adjust(environment, services);
    model = std::make_unique<AppModel>(std::move(environment), std::move(services));
    return *model;
}

std::string ModelRig::suite() const { return *model->environment().defaultsSuite; }

ModelRig::~ModelRig() {
    model.reset();
    drainBackgroundWork();
}

}  // namespace hoardwell::apptest
