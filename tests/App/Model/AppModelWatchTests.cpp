// The model watching its folder with real file writes: which batches lead to a read, and
// when the read begins.

#include <QTest>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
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

// Nothing, when each read began at least the reload delay after the latest batch of
// changed files before it and no other read came between that batch and it; else how not.
std::optional<QString> readsAfterQuietSpells(const std::vector<Clock::time_point>& batches,
                                             const std::vector<Clock::time_point>& reads) {
    std::optional<Clock::time_point> previousRead;
    for (size_t read = 0; read < reads.size(); ++read) {
        std::optional<Clock::time_point> batch;
        for (const auto& at : batches)
            if (at < reads[read]) batch = at;
        if (!batch) return QStringLiteral("read %1 began before any batch").arg(read + 1);
        if (previousRead && *batch < *previousRead)
            return QStringLiteral("read %1 came with no batch since read %2").arg(read + 1).arg(read);
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(reads[read] - *batch);
        if (after < std::chrono::milliseconds(600))
            return QStringLiteral("read %1 began %2 ms after its batch").arg(read + 1).arg(after.count());
        previousRead = reads[read];
    }
    return std::nullopt;
}

}  // namespace

class AppModelWatchTests : public QObject {
    Q_OBJECT

    ReadLog log;
    std::vector<Clock::time_point> batches;  // when the model took note of changed files
    std::unique_ptr<ModelRig> rig;

    AppModel& watchingModel() {
        rig = std::make_unique<ModelRig>();
        AppModel& model = rig->make([&](AppEnvironment& environment, AppServices& services) {
            environment.allowsNetwork = false;
            services.readAccount = log.reader();
        });
        model.choose(rig->accountFolder);
        connect(&model, &AppModel::lastChangedFilesChanged, this, [this] { batches.push_back(Clock::now()); });
        return model;
    }

private slots:
    void init() {
        log = ReadLog{};
        batches.clear();
    }
    void cleanup() { rig.reset(); }

    // The second save comes while the read of the first waits for quiet: one read, after the
    // second. A busy machine may begin the first read before the second save is noticed;
    // then each save has a read of its own, each after its own quiet spell.
    void twoSavesGiveOneReadAfterTheLast() {
        AppModel& model = watchingModel();
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        WAIT_FOR(batches.size() == 1, "the model to notice the first save");
        save(rig->accountFolder / "Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = {}\n");
        WAIT_FOR(batches.size() == 2 && !log.reads().empty() && log.reads().back() > batches.back(),
                 "a read after the second save");
        QTest::qWait(1500);  // a short look for a read that should not come
        const auto wrong = readsAfterQuietSpells(batches, log.reads());
        QVERIFY2(!wrong, qPrintable(wrong.value_or(QString())));
        WAIT_FOR(model.snapshot() != nullptr, "the snapshot of the read");
        QCOMPARE(model.lastChangedFiles(), std::vector<std::string>{"Auctionator.lua"});
    }

    void otherFilesGiveNoRead() {
        AppModel& model = watchingModel();
        save(rig->accountFolder / "Details.lua", "x");
        save(rig->accountFolder / "Syndicator copy.lua", "x");
        save(rig->accountFolder / "syndicator.lua", "x");
        QTest::qWait(1500);  // a short look for a read that should not come
        QVERIFY(log.reads().empty());
        QVERIFY(model.lastChangedFiles().empty());
    }

    void theKeptNamesOfABatchIncludeRepeats() {
        AppModel& model = watchingModel();
        // Delivered at once, alone, if the watcher looks before the saves below; the kept
        // names are the same either way.
        save(rig->accountFolder / "Details.lua", "x");
        QTest::qWait(100);
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        save(rig->accountFolder / "Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = {}\n");
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        save(rig->accountFolder / "Details.lua", "y");
        WAIT_FOR(!log.reads().empty(), "a read after the saves");
        QCOMPARE(model.lastChangedFiles(),
                 (std::vector<std::string>{"Syndicator.lua", "Auctionator.lua", "Syndicator.lua"}));
    }

    void aFileSavedTwiceInOneBatchIsKeptTwiceAndReadOnce() {
        AppModel& model = watchingModel();
        // Both saves are made before the watcher looks, so they arrive in one batch.
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        save(rig->accountFolder / "Syndicator.lua", rig->account.syndicatorText());
        WAIT_FOR(!log.reads().empty(), "a read after the saves");
        QCOMPARE(model.lastChangedFiles(), (std::vector<std::string>{"Syndicator.lua", "Syndicator.lua"}));
        QTest::qWait(1500);  // a short look for a second read that should not come
        QCOMPARE(log.reads().size(), size_t(1));
        WAIT_FOR(model.snapshot() != nullptr, "the snapshot of the read");
    }
};

QTEST_MAIN(AppModelWatchTests)
#include "AppModelWatchTests.moc"
