// The model watching its folder with real file writes: which batches lead to a read, and
// when the read begins.

#include <QTest>
#include <chrono>
#include <fstream>
#include <mutex>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using Clock = std::chrono::steady_clock;

namespace {

// Records when each read began, then reads with the real reader.
struct ReadLog {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<Clock::time_point>> starts = std::make_shared<std::vector<Clock::time_point>>();

    std::function<AccountData(const std::filesystem::path&, Date)> reader() const {
        return [mutex = mutex, starts = starts](const std::filesystem::path& folder, Date now) {
            {
                std::lock_guard lock(*mutex);
                starts->push_back(Clock::now());
            }
            return SavedVariablesReader::read(folder, now);
        };
    }
    std::vector<Clock::time_point> reads() const {
        std::lock_guard lock(*mutex);
        return *starts;
    }
};

void save(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

class AppModelWatchTests : public QObject {
    Q_OBJECT

    ReadLog log;
    std::unique_ptr<ModelRig> rig;

    AppModel& watchingModel() {
        rig = std::make_unique<ModelRig>();
        AppModel& model = rig->make([&](AppEnvironment& environment, AppServices& services) {
            environment.allowsNetwork = false;
            services.readAccount = log.reader();
        });
        model.choose(rig->accountFolder);
        return model;
    }

private slots:
    void init() { log = ReadLog{}; }
    void cleanup() { rig.reset(); }

    void twoSavesGiveOneReadAfterTheLast() {
        AppModel& model = watchingModel();
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        QTest::qWait(300);
        save(rig->accountFolder / "Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = {}\n");
        const auto lastSave = Clock::now();
        QVERIFY(QTest::qWaitFor([&] { return !log.reads().empty(); }, 5000));
        QTest::qWait(1500);
        const auto reads = log.reads();
        QCOMPARE(reads.size(), size_t(1));
        QVERIFY(reads.front() - lastSave >= std::chrono::milliseconds(600));
        QVERIFY(QTest::qWaitFor([&] { return model.snapshot() != nullptr; }, 5000));
        QCOMPARE(model.lastChangedFiles(), std::vector<std::string>{"Auctionator.lua"});
    }

    void otherFilesGiveNoRead() {
        AppModel& model = watchingModel();
        save(rig->accountFolder / "Details.lua", "x");
        save(rig->accountFolder / "Syndicator copy.lua", "x");
        save(rig->accountFolder / "syndicator.lua", "x");
        QTest::qWait(1500);
        QVERIFY(log.reads().empty());
        QVERIFY(model.lastChangedFiles().empty());
    }

    void theKeptNamesOfABatchIncludeRepeats() {
        AppModel& model = watchingModel();
        save(rig->accountFolder / "Details.lua", "x");  // delivered at once, alone
        QTest::qWait(100);
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        save(rig->accountFolder / "Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = {}\n");
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        save(rig->accountFolder / "Details.lua", "y");
        QVERIFY(QTest::qWaitFor([&] { return !log.reads().empty(); }, 5000));
        QCOMPARE(model.lastChangedFiles(),
                 (std::vector<std::string>{"Syndicator.lua", "Auctionator.lua", "Syndicator.lua"}));
    }

    void aFileSavedTwiceInOneBatchIsKeptTwiceAndReadOnce() {
        AppModel& model = watchingModel();
        // Both saves are made before the watcher looks, so they arrive in one batch.
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        QVERIFY(QTest::qWaitFor([&] { return !log.reads().empty(); }, 5000));
        QCOMPARE(model.lastChangedFiles(), (std::vector<std::string>{"Syndicator.lua", "Syndicator.lua"}));
        QTest::qWait(1500);
        QCOMPARE(log.reads().size(), size_t(1));
        QVERIFY(QTest::qWaitFor([&] { return model.snapshot() != nullptr; }, 5000));
    }
};

QTEST_MAIN(AppModelWatchTests)
#include "AppModelWatchTests.moc"
