// The model's cycles with the real reader on fixture folders and the price service on
// 127.0.0.1: reads, price refreshes, their flags and error texts, the remembered house,
// and the races a folder change, a region change or a second read can cause.

#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/Files.h"

#include "App/Model/AppModel.h"
#include "App/Support/LatchReader.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "TestSupport/ChildProcess.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

// Reason expected inside the market error text when the items endpoint answers with an error
// status, as the tests below set with 500.
const std::string marketDown = "The server returned an unexpected response.";

// Forget the cached price documents, so the next refresh downloads again.
void clearPriceCache(const AppModel& model) { std::filesystem::remove_all(model.environment().supportDirectory / "Prices"); }

// Returns an empty list while no account has been read, so it can be compared both before and
// after a read.
std::vector<std::string> characterNames(const AppModel& model) {
    std::vector<std::string> names;
    if (model.account())
        for (const auto& character : model.account()->characters) names.push_back(character.name);
    return names;
}

// Linear scan that returns a pointer into snapshot.items, or null when the item is absent. The
// pointer is valid only while that snapshot lives.
const ValuedItem* itemWithID(const InventorySnapshot& snapshot, int64_t itemID) {
    for (const auto& item : snapshot.items)
        if (item.itemID == itemID) return &item;
    return nullptr;
}

}  // namespace

class AppModelCyclesTests : public QObject {
    Q_OBJECT

private slots:
    // Waits for background work after every test, so writes started by one test end before the
    // next test starts.
    void cleanup() { drainBackgroundWork(); }

    void firstReadPricesAndWritesTheSnapshot() {
        ModelRig rig;
        // Uses the support folder SnapshotStore reports, because the command-line tool started
        // below reads snapshot.json from there.
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices&) {
            environment.supportDirectory = SnapshotStore::supportDirectory();  // where the tool looks
        });
        model.choose(rig.accountFolder);
        std::vector<std::string> timeline;
        // Records each flag change in order, so the test can check that the price fetch sits
        // inside the read.
        connect(&model, &AppModel::isParsingChanged, this,
                [&] { timeline.push_back(model.isParsing() ? "parsing" : "parsed"); });
        connect(&model, &AppModel::isFetchingPricesChanged, this,
                [&] { timeline.push_back(model.isFetchingPrices() ? "fetching" : "fetched"); });

        // finishes hands the reload a completion callback and fails the check if that callback is
        // not reached in time.
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        // The read's own refresh ends before the read counts as over.
        QCOMPARE(timeline, (std::vector<std::string>{"parsing", "fetching", "fetched", "parsed"}));
        QVERIFY(model.snapshot());
        QVERIFY(model.market());
        QVERIFY(!model.priceError());
        QVERIFY(!model.parseError());
        QVERIFY(model.lastParsed());
        const ValuedItem* ore = itemWithID(*model.snapshot(), 2772);
        QVERIFY(ore);
        // The valued item must carry exactly this unit price after the fetch, not the absence of
        // one.
        QVERIFY(ore->unitPrice == std::optional<int64_t>(2500));
        // A detected house is remembered and stored.
        QVERIFY(model.rememberedChoice());
        // For the fixture account, detection picks the set eu-tn.
        QCOMPARE(model.rememberedChoice()->set, std::string("eu-tn"));
        QVERIFY(openSuite(rig.suite()).contains("detectedHouse"));

        // Every valuation rewrites snapshot.json; the command-line tool answers from it.
        model.setOverride(Decision::vendor, ore->key);
        // The rewrite of snapshot.json after the override runs in the background, so it must end
        // before the tool reads the file.
        drainBackgroundWork();
        // The tool runs as its own process from the built bundle and is asked about item 2772. It
        // must exit with 0 and print JSON.
        testing::ChildProcess tool(std::filesystem::path(HOARDWELL_BUILD_BUNDLE) / "Contents/Helpers/hoardwell",
                                   {"item", "2772"});
        const std::optional<int> status = tool.wait(testing::patience);
        QVERIFY2(status, qPrintable(notInTime("the command-line tool's end")));
        QVERIFY2(*status == 0, tool.error().c_str());
        const auto answer = nlohmann::json::parse(tool.output());
        // The vendor decision can only come from the rewrite that followed setOverride, not from
        // the file written at the read.
        QCOMPARE(answer.dump().find("\"decision\":\"vendor\"") != std::string::npos, true);
    }

    void priceErrorTextsAndWhatStays() {
        ModelRig rig;
        AppModel& model = rig.make();
        model.choose(rig.accountFolder);

        // With a failing items endpoint the read still ends and values the items, but it has no
        // market.
        rig.service.itemsStatus = 500;
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        QVERIFY(model.snapshot());  // valued with the player's own figures
        QVERIFY(!model.market());
        QVERIFY(!model.tradeSkillMaster());
        QCOMPARE(model.priceError(),
                 std::optional<std::string>("Market prices are unavailable (" + marketDown + "). Values use your own scans."));

        rig.service.itemsStatus = 200;
        // With both sources answering, one refresh fills the market and the TradeSkillMaster
        // prices and clears the error.
        rig.service.tsmAvailable = true;
        QVERIFY2(finishes([&](auto done) { model.refreshPrices(done); }),
                 qPrintable(notInTime("the end of the price refresh")));
        QVERIFY(!model.priceError());
        QVERIFY(model.market());
        QVERIFY(model.tradeSkillMaster());
        // Kept so the failing refresh below can be shown to leave this very market object in
        // place.
        const auto earlierMarket = model.market();

        // A failing load keeps the earlier market, and its house still names the realm of
        // the TradeSkillMaster prices.
        clearPriceCache(model);
        rig.service.itemsStatus = 500;
        QSignalSpy marketSignals(&model, &AppModel::marketChanged);
        QVERIFY2(finishes([&](auto done) { model.refreshPrices(done); }),
                 qPrintable(notInTime("the end of the price refresh")));
        QCOMPARE(model.priceError(),
                 std::optional<std::string>("Umbral Market is unavailable, so trends and history are missing."));
        QVERIFY(model.market() == earlierMarket);
        // No marketChanged signal, because the market did not change.
        QCOMPARE(marketSignals.count(), 0);
        QVERIFY(model.tradeSkillMaster());
        QCOMPARE(model.tradeSkillMaster()->realm, std::string("normal-horde"));

        // The TradeSkillMaster result replaces the earlier one even when it is nothing.
        clearPriceCache(model);
        // Both sources now fail: items still return 500 and TradeSkillMaster is off.
        rig.service.tsmAvailable = false;
        QVERIFY2(finishes([&](auto done) { model.refreshPrices(done); }),
                 qPrintable(notInTime("the end of the price refresh")));
        QVERIFY(!model.tradeSkillMaster());
        // With no TradeSkillMaster result, the error falls back to the market one.
        QCOMPARE(model.priceError(),
                 std::optional<std::string>("Market prices are unavailable (" + marketDown + "). Values use your own scans."));
    }

    void aRefreshAskedForDuringASlowOneIsDropped() {
        ModelRig rig;
        AppModel& model = rig.make();
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        // Baseline count of eu-tn item requests after the read, to count the requests made by the
        // slow refresh.
        const int before = rig.service.itemsRequests("eu-tn");

        clearPriceCache(model);
        // A one-second delay keeps the first refresh running while the second refresh and the pin
        // are asked for.
        rig.service.itemsDelay = 1.0;
        bool first = false;
        model.refreshPrices([&] { first = true; });
        QVERIFY(model.isFetchingPrices());
        bool second = false;
        model.refreshPrices([&] { second = true; });
        // The dropped refresh still calls its completion, and without a request, as the count
        // below (before plus one) shows.
        QVERIFY(second);  // returned at once
        // Pins another set while the slow refresh is still running.
        model.setPinnedSet(std::string("eu-sm"));
        WAIT_FOR(first, "the end of the slow refresh");
        QVERIFY2(settles(model), qPrintable(notInTime("the model to settle")));
        // Exactly one more eu-tn request: the slow refresh's own.
        QCOMPARE(rig.service.itemsRequests("eu-tn"), before + 1);
        // The pin's own refresh is dropped too, but the running one then runs once more under it.
        QCOMPARE(rig.service.itemsRequests("eu-sm"), 1);
    }

    void aPinnedSetIsNotRemembered() {
        ModelRig rig;
        AppModel& model = rig.make();
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        const auto detected = model.rememberedChoice();
        QVERIFY(detected);
        // The stored detected house before the pin, to show the pin does not rewrite it.
        const QVariant storedBefore = openSuite(rig.suite()).value("detectedHouse");

        model.setPinnedSet(std::string("eu-sm"));
        WAIT_FOR(model.market() && model.market()->choice.set == "eu-sm", "the pinned set's market");
        QVERIFY2(settles(model), qPrintable(notInTime("the model to settle")));
        // A pinned set's market is marked as a manual choice, not a detected one.
        QVERIFY(model.market()->choice.method.kind() == HouseDetector::Method::Kind::manual);
        QVERIFY(model.rememberedChoice() == detected);
        QCOMPARE(openSuite(rig.suite()).value("detectedHouse"), storedBefore);
    }

    void aReadOfAFolderNoLongerChosenIsDropped() {
        // LatchReader holds reads of chosen folders until released, so a read can stay in flight
        // while the folder changes.
        LatchReader latch;
        ModelRig rig;
        // The network is off, so only the read takes part, and every read goes through the latch.
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices& services) {
            environment.allowsNetwork = false;
            services.readAccount = latch.reader();
        });
        // A second account folder with one character, so the results show which folder's read won.
        SavedVariablesFixture other(rig.temporary.path / "Other" / "SavedVariables");
        other.characters.push_back({"Mirel", "Silvermoon", "Horde", 500, {{2589, 5, 1, "Linen Cloth"}}});
        other.writeSyndicator();

        model.choose(rig.accountFolder);
        // Only reads of the first folder are held; the other folder reads straight through.
        latch.hold(rig.accountFolder);
        bool staleDone = false;
        model.reload([&] { staleDone = true; });
        // Waits until the held read has really begun, so the folder change comes in the middle of
        // it.
        WAIT_FOR(latch.started(rig.accountFolder) == 1, "the held read to begin");

        model.choose(other.folder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        QCOMPARE(characterNames(model), std::vector<std::string>{"Mirel"});

        // The stale read now ends and its completion runs, but its result must not replace the
        // account and snapshot of the folder now chosen.
        latch.release(rig.accountFolder);
        WAIT_FOR(staleDone, "the end of the released read");
        QCOMPARE(characterNames(model), std::vector<std::string>{"Mirel"});
        QCOMPARE(model.snapshot()->characters.size(), size_t(1));
        QCOMPARE(model.snapshot()->characters.front().name, std::string("Mirel"));
    }

    void aRegionChangeDuringARefreshRunsOneMore() {
        ModelRig rig;
        AppModel& model = rig.make();
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));

        clearPriceCache(model);
        // The delay keeps the refresh running when the region changes.
        rig.service.itemsDelay = 0.8;
        model.refreshPrices();
        model.setRegion("us");
        // Under the us region the test service's house is the set us-a.
        WAIT_FOR(rig.service.itemsRequests("us-a") == 1, "the refresh under the new region");
        QVERIFY2(settles(model), qPrintable(notInTime("the model to settle")));
        QCOMPARE(model.market()->choice.set, std::string("us-a"));
        // The house detected under the new region becomes the remembered one.
        QCOMPARE(model.rememberedChoice()->set, std::string("us-a"));

        // Detect Again during a refresh likewise runs one more.
        clearPriceCache(model);
        QSignalSpy fetching(&model, &AppModel::isFetchingPricesChanged);
        model.refreshPrices();
        model.redetect();
        // Each refresh turns the fetching flag on and then off, so four changes mean two
        // refreshes.
        WAIT_FOR(fetching.count() == 4, "the refresh to run once more");  // on, off, on, off
        QVERIFY2(settles(model), qPrintable(notInTime("the model to settle")));
        QVERIFY(model.market());
        QVERIFY(model.rememberedChoice());
    }

    void nextPriceFetchFindsTheLowerCaseCacheFile() {
        ModelRig rig;
        // The service answers with the faction capitalised, while the cache file name below is in
        // lower case.
        rig.service.capitalisedFaction = true;
        AppModel& model = rig.make();
        model.choose(rig.accountFolder);
        // No cache file exists yet, so there is no next fetch time.
        QVERIFY(!model.nextPriceFetch());
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        QCOMPARE(model.market()->snapshot.faction, std::string("Horde"));

        const auto cached = model.environment().supportDirectory / "Prices" / "items-eu-eu-tn-horde.json";
        QVERIFY(std::filesystem::exists(cached));
        // Backdates the cache file's write time by ten minutes, giving a known fetch time to check
        // against.
        const auto fetched = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
        std::filesystem::last_write_time(cached, fetched);
        const double fetchedSeconds =
            std::chrono::duration<double>(std::chrono::file_clock::to_sys(fetched).time_since_epoch()).count();
        QVERIFY(model.nextPriceFetch());
        // The next fetch is due one hour after the cache file's write time. For example, a write
        // at T seconds since 1970 gives T plus 3600, within a millisecond.
        QVERIFY(std::abs(model.nextPriceFetch()->secondsSince1970 - (fetchedSeconds + 3600)) < 0.001);

        std::filesystem::remove(cached);
        // Once the cache file is gone there is no next fetch time again.
        QVERIFY(!model.nextPriceFetch());
    }

    // Columns: the faction value stored before the start, the faction expected after the read, and
    // whether the read adopted the account's faction.
    void factionAdoption_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: no key
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("nothing stored") << QVariant() << "alliance" << true;
        QTest::newRow("horde stored") << QVariant("horde") << "horde" << false;
        // Any stored text blocks adoption, even one that differs from "alliance" only in case, and
        // the faction then comes out as horde.
        QTest::newRow("other text stored") << QVariant("Alliance") << "horde" << false;
        // A stored value that is not text counts as nothing stored, so the account's faction is
        // adopted.
        QTest::newRow("no text stored") << QVariant(QVariantMap{{"a", 1}}) << "alliance" << true;
    }

    void factionAdoption() {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        QFETCH(bool, adopted);
        ModelRig rig;
        // Puts an Alliance character at the front of the fixture account, so the account has an
        // alliance faction to adopt.
        rig.account.characters.insert(rig.account.characters.begin(),
                                      {"Aelra", "Twisting Nether", "ALLIANCE", 99999999, {}});
        rig.account.writeSyndicator();
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices&) {
            environment.allowsNetwork = false;
            // An invalid QVariant means no faction key is written at all.
            if (stored.isValid()) openSuite(*environment.defaultsSuite).setValue("faction", stored);
        });
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        QCOMPARE(QString::fromUtf8(rawValue(model.faction()).data()), expected);
        // Adoption shows up as a dock icon change, and only adoption also writes "alliance" to the
        // settings.
        QCOMPARE(!rig.shell->dockIcons.empty(), adopted);
        if (adopted) QCOMPARE(openSuite(rig.suite()).value("faction").toString(), QString("alliance"));
    }

    void fixedNowValuesButLastParsedIsTheRealTime() {
        // The fixed time stamps the valuation and the account, while lastParsed must still come
        // from the real clock.
        const Date fixed = dateFromCivilUTC({2026, 12, 1, 12, 0, 0});
        ModelRig rig;
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices&) {
            environment.allowsNetwork = false;
            environment.fixedNow = fixed;
        });
        model.choose(rig.accountFolder);
        const Date before = Date::now();
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        QVERIFY(model.snapshot()->generatedAt == fixed);
        QVERIFY(model.account()->readAt == fixed);
        // lastParsed must fall between real clock readings taken around the read.
        QVERIFY(*model.lastParsed() >= before && *model.lastParsed() <= Date::now());
    }

    void aFileCutMidWriteLosesNothing() {
        ModelRig rig;
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices&) { environment.allowsNetwork = false; });
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        // Lets the snapshot.json write end before reading the file as the baseline.
        drainBackgroundWork();
        const auto account = model.account();
        const auto snapshot = model.snapshot();
        const auto file = model.environment().supportDirectory / "snapshot.json";
        const std::string written = readFile(file);

        const std::string text = rig.account.syndicatorText();
        // Half of the Lua text, written atomically so the reader sees a whole but cut file.
        writeFileAtomically(rig.accountFolder / "Syndicator.lua", text.substr(0, text.size() / 2));
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        drainBackgroundWork();
        QVERIFY(model.parseError());
        QVERIFY(model.parseError()->find("Syndicator.lua") != std::string::npos);
        // Pointer equality: the failed read kept the very objects from the earlier read.
        QVERIFY(model.account() == account);
        QVERIFY(model.snapshot() == snapshot);
        // snapshot.json must stay the same byte for byte.
        QCOMPARE(readFile(file), written);

        rig.account.writeSyndicator();
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        QVERIFY(!model.parseError());
    }

    void startWithAMissingFolderWatchesItAllTheSame() {
        ModelRig rig;
        const auto missing = rig.temporary.path / "Later" / "SavedVariables";
        // Only the parent folder is made; SavedVariables itself does not exist at the start.
        std::filesystem::create_directories(missing.parent_path());
        AppModel& model = rig.make([&](AppEnvironment& environment, AppServices&) {
            environment.allowsNetwork = false;
            environment.folderOverride = missing;
        });
        QVERIFY2(finishes([&](auto done) { model.start(done); }), qPrintable(notInTime("the end of the start")));
        QCOMPARE(model.parseError(),
                 std::optional<std::string>("Syndicator.lua was not found in " + missing.string() +
                                            ". Install the Syndicator addon, log in on each character and type /reload."));
        QVERIFY(!model.snapshot());
        // The dock icon is set once, to horde, even though nothing was read.
        QVERIFY(rig.shell->dockIcons == std::vector<Faction>{Faction::horde});

        // The game makes the folder and saves into it: the watcher notices and the model reads.
        SavedVariablesFixture made = hordeAccount(missing);
        made.writeSyndicator();
        WAIT_FOR(model.snapshot() != nullptr, "the read of the folder made later");
        QVERIFY(!model.parseError());
    }

    void startFindsTheFirstCandidateFolder() {
        ModelRig rig;
        AppModel& model = rig.make();
        // Places an account where the start's search of the game root looks for folders.
        SavedVariablesFixture candidate = hordeAccount(SavedVariablesFixture::inGameRoot(model.environment().wowRoot));
        candidate.writeAll();
        QVERIFY2(finishes([&](auto done) { model.start(done); }), qPrintable(notInTime("the end of the start")));
        QVERIFY(model.folder() == std::optional<std::filesystem::path>(candidate.folder));
        // The folder found by the search is stored in the settings.
        QCOMPARE(openSuite(rig.suite()).value("savedVariablesFolder").toString(),
                 QString::fromStdString(candidate.folder.string()));
        QVERIFY(model.snapshot());
        QVERIFY(model.market());
        // A second start runs again and replaces the price loop.
        QVERIFY2(finishes([&](auto done) { model.start(done); }), qPrintable(notInTime("the end of the start")));
        QVERIFY(model.snapshot());
    }

    void startWithoutAnyFolderDoesNothing() {
        ModelRig rig;
        AppModel& model = rig.make();
        QVERIFY2(finishes([&](auto done) { model.start(done); }), qPrintable(notInTime("the end of the start")));
        QVERIFY(!model.folder());
        QVERIFY(!model.snapshot());
        QVERIFY(!model.isParsing());
        // Without a folder no price request is made either.
        QVERIFY(rig.service.server.requests().empty());
    }

    void theFolderPanel() {
        ModelRig rig;
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices&) { environment.allowsNetwork = false; });
        // The shell has no answer set yet, so the panel counts as cancelled.
        model.chooseFolderWithPanel();  // cancelled
        QVERIFY(!model.folder());
        // With no folder chosen yet, the panel opens at the game root.
        QVERIFY(rig.shell->panelStarts == std::vector<std::filesystem::path>{model.environment().wowRoot});

        rig.shell->answer = rig.accountFolder;
        model.chooseFolderWithPanel();
        QVERIFY(model.folder() == std::optional<std::filesystem::path>(rig.accountFolder));
        WAIT_FOR(model.snapshot() != nullptr, "the read of the chosen folder");
        QVERIFY2(settles(model), qPrintable(notInTime("the model to settle")));

        rig.shell->answer.reset();
        model.chooseFolderWithPanel();
        // Once a folder is chosen the panel opens there, and cancelling keeps both the folder and
        // the snapshot.
        QCOMPARE(rig.shell->panelStarts.back(), rig.accountFolder);
        QVERIFY(model.snapshot());
    }

    void theLastValuationOwnsTheFile() {
        ModelRig rig;
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices&) {
            environment.allowsNetwork = false;
            environment.fixedNow = dateFromCivilUTC({2026, 12, 1, 12, 0, 0});  // every snapshot has the same date
        });
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the read")));
        const std::string key = itemWithID(*model.snapshot(), 2772)->key;
        // Thirty overrides that alternate. Round 29 is odd, so the last decision is keep.
        for (int round = 0; round < 30; ++round)
            model.setOverride(round % 2 ? Decision::keep : Decision::vendor, key);
        drainBackgroundWork();
        const InventorySnapshot onDisk = SnapshotStore::read(model.environment().supportDirectory / "snapshot.json");
        // All snapshots carry the same date, so only the order of the writes decides what lands on
        // disk, and the last one must win.
        QVERIFY(itemWithID(onDisk, 2772)->decision == Decision::keep);
    }
};

QTEST_MAIN(AppModelCyclesTests)
#include "AppModelCyclesTests.moc"
