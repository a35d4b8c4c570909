// Results that arrive after the player has moved on: a price refresh begun under an older
// region, folder, pinned set or detection, and a read overtaken by a newer read of the same
// folder. Neither may leave its result shown, stored or in snapshot.json.

#include <QTest>
#include <condition_variable>
#include <mutex>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/SnapshotStore.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

const std::string marketDown = "The server returned an unexpected response.";

struct House {
    std::string set{};
    int64_t house = 0;
    friend bool operator==(const House&, const House&) = default;
};

std::optional<House> houseOf(const std::optional<HouseDetector::Choice>& choice) {
    if (!choice) return std::nullopt;
    return House{choice->set, choice->house};
}

std::optional<House> storedHouse(const std::string& suite) {
    const QVariant stored = openSuite(suite).value("detectedHouse");
    if (!stored.isValid()) return std::nullopt;
    return houseOf(HouseDetector::Choice::fromJSONData(stored.toByteArray().toStdString()));
}

// A reader whose first read takes its bytes at once but hands them over only when released,
// so a later read of newer bytes can finish first.
class SlowFirstRead {
public:
    std::function<AccountData(const std::filesystem::path&, Date)> reader() const {
        return [state = state_](const std::filesystem::path& folder, Date now) {
            int call = 0;
            {
                std::lock_guard lock(state->mutex);
                call = ++state->calls;
            }
            AccountData data = SavedVariablesReader::read(folder, now);
            if (call == 1) {
                std::unique_lock lock(state->mutex);
                state->firstHasRead = true;
                state->changed.notify_all();
                state->changed.wait_for(lock, testing::patience, [&] { return state->released; });
            }
            return data;
        };
    }
    bool firstHasRead() const {
        std::lock_guard lock(state_->mutex);
        return state_->firstHasRead;
    }
    void release() {
        {
            std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        state_->changed.notify_all();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        bool firstHasRead = false;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

class AppModelStaleResultsTests : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { drainBackgroundWork(); }

    void aChoiceDuringARefresh_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("marketSet");  // empty: no market in use
        QTest::addColumn<int>("marketHouse");
        QTest::addColumn<QString>("rememberedSet");  // empty: nothing remembered or stored
        QTest::addColumn<int>("rememberedHouse");
        // The account's character is on Twisting Nether: "eu-tn" holds Horde house 1 and
        // Alliance house 2, "eu-sm" Horde house 3.
        QTest::newRow("Detect Again, Silvermoon remembered") << "redetect" << "eu-tn" << 1 << "eu-tn" << 1;
        QTest::newRow("region us, its download failing") << "region" << "" << 0 << "" << 0;
        QTest::newRow("an Alliance folder chosen") << "folder" << "eu-tn" << 2 << "eu-tn" << 2;
        QTest::newRow("Silvermoon pinned") << "pin" << "eu-sm" << 3 << "eu-tn" << 1;
    }

    void aChoiceDuringARefresh() {
        QFETCH(QString, choice);
        QFETCH(QString, marketSet);
        QFETCH(int, marketHouse);
        QFETCH(QString, rememberedSet);
        QFETCH(int, rememberedHouse);
        const std::optional<House> expectedMarket =
            marketSet.isEmpty() ? std::nullopt : std::optional<House>(House{marketSet.toStdString(), marketHouse});
        const std::optional<House> expectedRemembered =
            rememberedSet.isEmpty() ? std::nullopt : std::optional<House>(House{rememberedSet.toStdString(), rememberedHouse});

        ModelRig rig;
        SavedVariablesFixture alliance(rig.temporary.path / "Alliance" / "SavedVariables");
        alliance.characters.push_back({"Aelra", "Twisting Nether", "Alliance", 5000, {{2772, 3, 1, "Iron Ore"}}});
        alliance.writeAll();
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices&) {
            if (choice != "redetect") return;
            const HouseDetector::Choice silvermoon{"eu-sm", "Silvermoon", 3, HouseDetector::Method::realmName()};
            openSuite(*environment.defaultsSuite)
                .setValue("detectedHouse", QByteArray::fromStdString(silvermoon.jsonData()));
        });
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the first read")));
        const std::optional<House> before = houseOf(model.market()->choice);
        QVERIFY(before == (choice == "redetect" ? House{"eu-sm", 3} : House{"eu-tn", 1}));

        std::filesystem::remove_all(model.environment().supportDirectory / "Prices");
        rig.service.holdItems();
        const int asked = rig.service.itemsRequests(before->set);
        model.refreshPrices();
        WAIT_FOR(rig.service.itemsRequests(before->set) == asked + 1, "the refresh's items request");
        QVERIFY(model.isFetchingPrices());

        std::vector<std::optional<House>> applied;
        connect(&model, &AppModel::marketChanged, this,
                [&] { applied.push_back(model.market() ? houseOf(model.market()->choice) : std::nullopt); });
        if (choice == "redetect") {
            model.redetect();
        } else if (choice == "region") {
            rig.service.itemsStatus = 500;  // the running refresh's answer is already decided
            model.setRegion("us");
        } else if (choice == "folder") {
            rig.shell->answer = alliance.folder;
            model.chooseFolderWithPanel();
        } else {
            model.setPinnedSet(std::string("eu-sm"));
        }
        // What the choice starts runs while the refresh begun before it is still held.
        deliverPostedEvents();
        WAIT_FOR(!model.isParsing(), "the end of the read the choice began");
        rig.service.releaseItems();
        QVERIFY2(settles(model), qPrintable(notInTime("the model to settle")));

        // The refresh begun before the choice applied nothing, not even for a moment.
        for (const auto& house : applied)
            if (house) QVERIFY(house == expectedMarket);
        QVERIFY((model.market() ? houseOf(model.market()->choice) : std::nullopt) == expectedMarket);
        QVERIFY(houseOf(model.rememberedChoice()) == expectedRemembered);
        QVERIFY(storedHouse(rig.suite()) == expectedRemembered);

        const std::string expectedFaction = choice == "folder" ? "alliance" : "horde";
        const std::string expectedCharacter = choice == "folder" ? "Aelra" : "Brakka";
        QSettings stored = openSuite(rig.suite());
        QCOMPARE(stored.value("region", "eu").toString(), QString(choice == "region" ? "us" : "eu"));
        QCOMPARE(stored.value("pinnedSet").toString(), QString(choice == "pin" ? "eu-sm" : ""));
        QCOMPARE(stored.value("savedVariablesFolder").toString(),
                 QString::fromStdString((choice == "folder" ? alliance.folder : rig.accountFolder).string()));
        if (expectedMarket) {
            QVERIFY(!model.priceError());
            QCOMPARE(model.market()->snapshot.faction, expectedFaction);
        } else {
            QCOMPARE(model.priceError(), std::optional<std::string>("Market prices are unavailable (" + marketDown +
                                                                    "). Values use your own scans."));
        }

        const InventorySnapshot onDisk = SnapshotStore::read(model.environment().supportDirectory / "snapshot.json");
        QCOMPARE(onDisk.characters.size(), size_t(1));
        QCOMPARE(onDisk.characters.front().name, expectedCharacter);
        QCOMPARE(onDisk.prices, model.snapshot()->prices);
        QCOMPARE(onDisk.prices.has_value(), expectedMarket.has_value());
        if (expectedMarket) {
            QCOMPARE(onDisk.prices->set, expectedMarket->set);  // the test service names house 1 in every set
            QCOMPARE(onDisk.prices->faction, expectedFaction);
        }
    }

    void aSlowReadOvertakenByANewerOneIsDropped() {
        SlowFirstRead slow;
        ModelRig rig;
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices& services) {
            environment.allowsNetwork = false;
            services.readAccount = slow.reader();
        });
        model.choose(rig.accountFolder);
        bool olderDone = false;
        model.reload([&] { olderDone = true; });
        WAIT_FOR(slow.firstHasRead(), "the first read to take its bytes");

        // The game saves again; the read of the newer file finishes first.
        rig.account.characters.push_back({"Velra", "Twisting Nether", "Horde", 99, {{2589, 2, 1, "Linen Cloth"}}});
        rig.account.writeSyndicator();
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the newer read")));
        QCOMPARE(model.account()->characters.size(), size_t(2));

        // The older read shows nothing, not even for a moment. The save may meanwhile have the
        // watcher read the newer file once more, which shows the same characters.
        std::vector<size_t> shown;
        connect(&model, &AppModel::snapshotChanged, this,
                [&] { shown.push_back(model.snapshot() ? model.snapshot()->characters.size() : 0); });
        slow.release();
        WAIT_FOR(olderDone, "the end of the older read");
        drainBackgroundWork();
        for (const size_t characters : shown) QCOMPARE(characters, size_t(2));
        QCOMPARE(model.account()->characters.size(), size_t(2));
        QCOMPARE(model.snapshot()->characters.size(), size_t(2));
        const InventorySnapshot onDisk = SnapshotStore::read(model.environment().supportDirectory / "snapshot.json");
        QCOMPARE(onDisk.characters.size(), size_t(2));
        QCOMPARE(onDisk.items.size(), model.snapshot()->items.size());
    }
};

QTEST_MAIN(AppModelStaleResultsTests)
#include "AppModelStaleResultsTests.moc"
