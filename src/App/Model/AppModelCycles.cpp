// The model over time: start-up, watching and reading the folder, price refreshes, the
// price loop, valuation and the folder panel.

#include <QTimer>

#include "App/Model/AppModel.h"
#include "App/Model/Background.h"
#include "App/Model/FolderWatcher.h"
#include "App/Model/Observed.h"
#include "App/Model/PriceLoop.h"
#include "App/Model/SettingsKeys.h"
#include "App/Model/SettingsStore.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Market/MarketLoader.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/TradeSkillMaster/TSMClient.h"
#include "InventoryCore/TradeSkillMaster/TSMLoader.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell {

namespace {

void call(const std::function<void()>& done) {
    if (done) done();
}

std::optional<std::string> realmFor(const MarketData& market, const std::string& faction) {
    for (const auto& houseSet : market.houses.sets) {
        if (houseSet.set != market.choice.set) continue;
        if (!houseSet.ruleset) return std::nullopt;
        return TradeSkillMaster::realmSlug(*houseSet.ruleset, faction);
    }
    return std::nullopt;
}

}  // namespace

MarketClient AppModel::marketClient() const {
    MarketClient client(environment_.supportDirectory / "Prices", environment_.allowsNetwork, AppEnvironment::userAgent());
    if (!services_.marketBaseURL.empty()) client.baseURL = services_.marketBaseURL;
    return client;
}

TSMClient AppModel::tsmClient() const {
    TSMClient client(environment_.supportDirectory / "Prices", environment_.allowsNetwork, AppEnvironment::userAgent());
    if (!services_.tsmBaseURL.empty()) client.baseURL = services_.tsmBaseURL;
    return client;
}

void AppModel::start(std::function<void()> done) {
    if (environment_.allowsNetwork) updater_->start();
    if (services_.shell) services_.shell->setDockIcon(faction_);
    std::vector<std::filesystem::path> candidates;
    if (!folder_) candidates = SavedVariablesReader::candidateFolders(environment_.wowRoot);
    if (!candidates.empty())
        choose(candidates.front());
    else
        watch();
    reload([this, done = std::move(done)] {
        refreshPrices([this, done] {
            if (priceLoop_) priceLoop_->cancel();
            priceLoop_ = new PriceLoop(
                priceLoopSeconds, [this](std::function<void()> loopDone) { refreshPrices(std::move(loopDone)); }, this);
            call(done);
        });
    });
}

void AppModel::choose(const std::filesystem::path& folder) {
    assignObserved(*this, folder_, std::optional<std::filesystem::path>(folder), &AppModel::folderChanged);
    defaults_->setText(SettingsKey::savedVariablesFolder, folder.string());
    setAccount(nullptr);
    setSnapshot(nullptr);
    ++choiceGeneration_;
    watch();
}

void AppModel::watch() {
    if (!folder_) return;
    watcher_ = std::make_unique<FolderWatcher>(*folder_, [model = QPointer<AppModel>(this)](const auto& names) {
        if (model) model->filesChanged(names);
    });
}

void AppModel::filesChanged(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const auto& name : names)
        for (std::string_view watched : SavedVariablesReader::watchedFiles)
            if (name == watched) kept.push_back(name);
    if (kept.empty()) return;
    assignObserved(*this, lastChangedFiles_, std::move(kept), &AppModel::lastChangedFilesChanged);
    scheduleReload();
}

void AppModel::scheduleReload() { reloadTimer_->start(); }

void AppModel::reload(std::function<void()> done) {
    if (!folder_) {
        call(done);
        return;
    }
    setIsParsing(true);
    const Date now = environment_.fixedNow.value_or(Date::now());
    const std::filesystem::path folder = *folder_;
    const uint64_t begun = ++readsBegun_;
    auto read = services_.readAccount;
    if (!read) read = [](const std::filesystem::path& at, Date when) { return SavedVariablesReader::read(at, when); };
    runInBackground(
        this,
        [read, folder, now, token = backgroundWork_] {
            CancelScope scope(token);
            return read(folder, now);
        },
        [this, folder, begun, done = std::move(done)](Outcome<AccountData> outcome) {
            auto finish = [this, done] {
                setIsParsing(false);
                call(done);
            };
            // The folder changed while it was read: this account is no longer the player's choice.
            if (folder_ != folder) return finish();
            // A read begun later has finished first: this one holds an older file.
            if (begun < newestReadFinished_) return finish();
            newestReadFinished_ = begun;
            if (!outcome.value) {
                assignObserved(*this, parseError_, std::optional<std::string>(outcome.error), &AppModel::parseErrorChanged);
                return finish();
            }
            setAccount(std::make_shared<const AccountData>(std::move(*outcome.value)));
            if (!defaults_->text(SettingsKey::faction) && !account_->characters.empty())
                if (auto adopted = factionFromRaw(lowercased(account_->characters.front().faction))) setFaction(*adopted);
            assignObserved(*this, parseError_, std::optional<std::string>(), &AppModel::parseErrorChanged);
            assignObserved(*this, lastParsed_, std::optional<Date>(Date::now()), &AppModel::lastParsedChanged);
            rebuild();
            if (!market_ && !isFetchingPrices_)
                refreshPrices(finish);
            else
                finish();
        });
}

void AppModel::refreshPrices(std::function<void()> done) {
    if (!account_ || !folder_ || isFetchingPrices_) {
        call(done);
        return;
    }
    setIsFetchingPrices(true);
    const uint64_t generation = choiceGeneration_;
    runInBackground(
        this,
        [client = marketClient(), region = region_, account = account_, pinned = pinnedSet_,
         remembered = rememberedChoice_, token = backgroundWork_] {
            CancelScope scope(token);
            return MarketLoader::load(client, region, *account, pinned, remembered);
        },
        [this, generation, done = std::move(done)](Outcome<MarketData> outcome) {
            if (generation != choiceGeneration_) return refreshAgain(done);
            std::optional<std::string> marketError;
            if (outcome.value) {
                auto market = std::make_shared<const MarketData>(std::move(*outcome.value));
                setMarket(market);
                if (market->choice.method.kind() != HouseDetector::Method::Kind::manual) remember(market->choice);
            } else {
                marketError = outcome.error;
            }
            loadTradeSkillMaster(generation, std::move(marketError), done);
        });
}

void AppModel::loadTradeSkillMaster(uint64_t generation, std::optional<std::string> marketError,
                                    std::function<void()> done) {
    const std::string faction = market_ ? market_->snapshot.faction : std::string(rawValue(faction_));
    const std::optional<std::string> realm = market_ ? realmFor(*market_, faction) : std::nullopt;
    runInBackground(
        this,
        [client = tsmClient(), folder = folder_.value_or(std::filesystem::path()), region = region_, realm, faction,
         token = backgroundWork_] {
            CancelScope scope(token);
            return TSMLoader::load(client, folder, region, realm, faction);
        },
        [this, generation, marketError = std::move(marketError),
         done = std::move(done)](Outcome<std::optional<TSMPrices>> outcome) {
            if (generation != choiceGeneration_) return refreshAgain(done);
            assignObserved(*this, tradeSkillMaster_, outcome.value ? std::move(*outcome.value) : std::nullopt,
                           &AppModel::tradeSkillMasterChanged);
            finishRefresh(marketError, done);
        });
}

void AppModel::finishRefresh(std::optional<std::string> marketError, std::function<void()> done) {
    std::optional<std::string> text;
    if (marketError)
        text = tradeSkillMaster_ ? "Umbral Market is unavailable, so trends and history are missing."
                                 : "Market prices are unavailable (" + *marketError + "). Values use your own scans.";
    assignObserved(*this, priceError_, std::move(text), &AppModel::priceErrorChanged);
    rebuild();
    setIsFetchingPrices(false);
    call(done);
}

void AppModel::refreshAgain(std::function<void()> done) {
    setIsFetchingPrices(false);
    refreshPrices(std::move(done));
}

void AppModel::refreshPricesSoon() {
    // Dropped while a refresh runs: that one, begun under the earlier choice, runs again.
    QTimer::singleShot(0, this, [this] { refreshPrices(); });
}

void AppModel::rebuild() {
    if (!account_) return;
    const ValuationSettings settings{raidDate_, overrides_, environment_.fixedNow.value_or(Date::now())};
    const MarketData* market = market_.get();
    auto snapshot = std::make_shared<const InventorySnapshot>(Valuator::snapshot(
        *account_, market ? &market->snapshot : nullptr, market && market->history ? &*market->history : nullptr,
        tradeSkillMaster_ ? &*tradeSkillMaster_ : nullptr, market ? &market->choice : nullptr, settings));
    // Numbered here, in the order the valuations are made, so a slow earlier write never
    // replaces the file of a later one.
    const uint64_t sequence = SnapshotStore::nextSequence();
    setSnapshot(snapshot);
    runDetached([snapshot, sequence, target = environment_.supportDirectory / SnapshotStore::fileName] {
        SnapshotStore::write(*snapshot, target, sequence);
    });
}

std::optional<Date> AppModel::nextPriceFetch() const {
    if (!market_) return std::nullopt;
    // The loader names the cached items document with the faction key in lower case.
    const auto fetched = marketClient().fetchedAt(region_, market_->choice.set, lowercased(market_->snapshot.faction));
    if (!fetched) return std::nullopt;
    return fetched->adding(MarketClient::minimumInterval);
}

void AppModel::chooseFolderWithPanel() {
    if (!services_.shell) return;
    const auto chosen = services_.shell->chooseFolder(folder_.value_or(environment_.wowRoot));
    if (!chosen) return;
    choose(*chosen);
    QTimer::singleShot(0, this, [this] { reload([this] { refreshPrices(); }); });
}

}  // namespace hoardwell
