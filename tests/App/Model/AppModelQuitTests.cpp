// The process waits for the model's background work when it ends, so a quit (or the model
// going) must stop a read of a large Syndicator.lua at once rather than let it run on.

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "App/Model/AppModel.h"
#include "App/Model/Background.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "Platform/Files.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

// Holds each read until the test lets it go, then reads the folder `rounds` times with the
// real reader: together the rounds take seconds, like one read of a file many times larger.
class HeldLongRead {
public:
    explicit HeldLongRead(int rounds) : state_(std::make_shared<State>()) { state_->rounds = rounds; }

    std::function<AccountData(const std::filesystem::path&, Date)> reader() const {
        return [state = state_](const std::filesystem::path& folder, Date now) {
            {
                std::unique_lock lock(state->mutex);
                state->started = true;
                state->changed.notify_all();
                state->changed.wait_for(lock, testing::patience, [&] { return state->released; });
            }
            AccountData data;
            for (int round = 0; round < state->rounds; ++round) data = SavedVariablesReader::read(folder, now);
            return data;
        };
    }

    bool waitUntilStarted() {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, testing::patience, [&] { return state_->started; });
    }

    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool released = false;
        int rounds = 0;
    };
    std::shared_ptr<State> state_;
};

// Empty tables after the account's own variables: a few megabytes the parser must walk.
void addFiller(const std::filesystem::path& syndicator) {
    std::string text = readFile(syndicator);
    text += "\nHOARDWELL_TEST_FILLER = {";
    for (int i = 0; i < 1'500'000; ++i) text += "{},";
    text += "}\n";
    writeFileAtomically(syndicator, text);
}

}  // namespace

class AppModelQuitTests : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { drainBackgroundWork(); }

    void aLongReadEndsWithinASecondOfTheEnd_data() {
        QTest::addColumn<bool>("quitSignal");
        QTest::newRow("the application quits") << true;
        QTest::newRow("the model goes") << false;
    }

    void aLongReadEndsWithinASecondOfTheEnd() {
        QFETCH(bool, quitSignal);
        ModelRig rig;
        addFiller(rig.accountFolder / "Syndicator.lua");
        HeldLongRead held(25);
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices& services) {
            environment.allowsNetwork = false;
            services.readAccount = held.reader();
        });
        model.choose(rig.accountFolder);
        model.reload();
        QVERIFY2(held.waitUntilStarted(), qPrintable(notInTime("the read to begin")));

        const std::string what =
            std::string("the long read's end after ") + (quitSignal ? "the quit" : "the model went");
        const auto begun = std::chrono::steady_clock::now();
        if (quitSignal)
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        else
            rig.model.reset();
        held.release();
        QVERIFY2(backgroundPool().waitForDone(testing::patienceMilliseconds),
                 qPrintable(notInTime(what.c_str())));
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
        const auto broken = testing::promiseBroken(what, took, std::chrono::seconds(1));
        QVERIFY2(!broken, broken ? broken->c_str() : "");
    }
};

QTEST_GUILESS_MAIN(AppModelQuitTests)
#include "AppModelQuitTests.moc"
