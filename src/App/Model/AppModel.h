#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/Model/AppEnvironment.h"
#include "App/Model/AppShell.h"
#include "App/Theme/Faction.h"
#include "InventoryCore/Account/AccountData.h"
#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Market/MarketData.h"
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "InventoryCore/Valuation/Decision.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "Platform/Cancellation.h"
#include "Platform/Date.h"
#include "VarnelUpdates/VarnelUpdater.h"

namespace hoardwell {

class FolderWatcher;
struct MarketClient;
class PriceLoop;
class SettingsStore;
struct TSMClient;

// What the model uses of the desktop and the disk, replaceable in tests.
struct AppServices {
    std::unique_ptr<AppShell> shell{};  // null: no window icon, the panel always cancels
    // Reads one SavedVariables folder on a worker thread; empty: SavedVariablesReader::read.
    std::function<AccountData(const std::filesystem::path& folder, Date now)> readAccount{};
    // The price services' roots; empty: the hosts the program was built with.
    std::string marketBaseURL{};
    std::string tsmBaseURL{};
};

// The application's one owner of state, on the main thread only. Views read its fields
// and call its operations; every observed field has its own change signal, emitted only
// on a real change (market on every assignment, overrides on every setOverride).
class AppModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<std::pair<const char*, const char*>, 2> regions{
        {{"eu", "Europe"}, {"us", "Americas"}}};
    // 9 December 2026 at local midnight, Gregorian whatever the user's calendar.
    static std::optional<Date> defaultRaidDate();
    // The assistant client configuration naming "<bundle>/Contents/Helpers/hoardwell-mcp".
    static std::string mcpConfiguration(const std::filesystem::path& bundle);

    explicit AppModel(AppEnvironment environment, AppServices services = {}, QObject* parent = nullptr);
    ~AppModel() override;

    const AppEnvironment& environment() const { return environment_; }
    VarnelUpdater& updater() { return *updater_; }

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    // Shared so views keep the snapshot they show without copying 20,000 items.
    const std::shared_ptr<const InventorySnapshot>& snapshot() const { return snapshot_; }
    const std::shared_ptr<const MarketData>& market() const { return market_; }
    const std::optional<TSMPrices>& tradeSkillMaster() const { return tradeSkillMaster_; }
    const std::optional<std::string>& parseError() const { return parseError_; }
    const std::optional<std::string>& priceError() const { return priceError_; }
    bool isParsing() const { return isParsing_; }
    bool isFetchingPrices() const { return isFetchingPrices_; }
    const std::optional<Date>& lastParsed() const { return lastParsed_; }
    const std::vector<std::string>& lastChangedFiles() const { return lastChangedFiles_; }
    const std::string& region() const { return region_; }
    const std::optional<std::string>& pinnedSet() const { return pinnedSet_; }
    const std::optional<Date>& raidDate() const { return raidDate_; }
    const std::map<std::string, Decision>& overrides() const { return overrides_; }
    Faction faction() const { return faction_; }
    bool showMenuBarExtra() const { return showMenuBarExtra_; }
    const std::shared_ptr<const AccountData>& account() const { return account_; }
    const std::optional<HouseDetector::Choice>& rememberedChoice() const { return rememberedChoice_; }
    // The settings file in use (the suite's, or the standard one when that cannot be opened).
    std::filesystem::path settingsFile() const;

    // Settings operations; each writes its key at once.
    void setFaction(Faction faction);
    void setOverride(std::optional<Decision> decision, const std::string& itemKey);
    void setRaidDate(std::optional<Date> date);
    void setRegion(const std::string& code);
    void setPinnedSet(const std::optional<std::string>& set);
    void redetect();
    void setShowMenuBarExtra(bool show);
    // The configuration for the running program's bundle, computed on each call.
    std::string mcpConfiguration() const;

    // Cycles. The asynchronous ones return at once; `done` runs on the main thread when
    // the operation has finished (also when it returned early).
    void start(std::function<void()> done = {});
    void choose(const std::filesystem::path& folder);
    void reload(std::function<void()> done = {});
    void refreshPrices(std::function<void()> done = {});
    void chooseFolderWithPanel();
    std::optional<Date> nextPriceFetch() const;

signals:
    void folderChanged();
    void snapshotChanged();
    void marketChanged();
    void tradeSkillMasterChanged();
    void parseErrorChanged();
    void priceErrorChanged();
    void isParsingChanged();
    void isFetchingPricesChanged();
    void lastParsedChanged();
    void lastChangedFilesChanged();
    void regionChanged();
    void pinnedSetChanged();
    void raidDateChanged();
    void overridesChanged();
    void factionChanged();
    void showMenuBarExtraChanged();

private:
    static constexpr double reloadDelaySeconds = 0.6;
    static constexpr double priceLoopSeconds = 900;

    void watch();
    void filesChanged(const std::vector<std::string>& names);
    void scheduleReload();
    void rebuild();
    void remember(const std::optional<HouseDetector::Choice>& choice);
    void refreshPricesSoon();
    void loadTradeSkillMaster(uint64_t generation, std::optional<std::string> marketError, std::function<void()> done);
    void finishRefresh(std::optional<std::string> marketError, std::function<void()> done);
    void refreshAgain(std::function<void()> done);
    void setIsParsing(bool value);
    void setIsFetchingPrices(bool value);
    void setSnapshot(std::shared_ptr<const InventorySnapshot> value);
    void setMarket(std::shared_ptr<const MarketData> value);
    void setAccount(std::shared_ptr<const AccountData> value);
    MarketClient marketClient() const;
    TSMClient tsmClient() const;

    AppEnvironment environment_;
    AppServices services_;
    std::unique_ptr<VarnelUpdater> updater_;
    std::unique_ptr<SettingsStore> defaults_;

    std::optional<std::filesystem::path> folder_{};
    std::shared_ptr<const InventorySnapshot> snapshot_{};
    std::shared_ptr<const MarketData> market_{};
    std::optional<TSMPrices> tradeSkillMaster_{};
    std::optional<std::string> parseError_{};
    std::optional<std::string> priceError_{};
    bool isParsing_ = false;
    bool isFetchingPrices_ = false;
    std::optional<Date> lastParsed_{};
    std::vector<std::string> lastChangedFiles_{};
    std::string region_ = "eu";
    std::optional<std::string> pinnedSet_{};
    std::optional<Date> raidDate_{};
    std::map<std::string, Decision> overrides_{};
    Faction faction_ = Faction::horde;
    bool showMenuBarExtra_ = true;
    std::shared_ptr<const AccountData> account_{};
    std::optional<HouseDetector::Choice> rememberedChoice_{};
    std::unique_ptr<FolderWatcher> watcher_{};
    QTimer* reloadTimer_ = nullptr;
    QPointer<PriceLoop> priceLoop_{};
    // Bumped by every choice that changes which prices apply (folder, region, pin, Detect
    // Again): a refresh begun under an older one applies nothing and runs once more.
    uint64_t choiceGeneration_ = 0;
    // Reads in the order they began, and the latest-begun one that has finished: an older
    // read finishing after it holds an older file.
    uint64_t readsBegun_ = 0;
    // Cancelled at quit and when the model goes: the reads and price loads it started stop.
    CancelToken backgroundWork_;
    uint64_t newestReadFinished_ = 0;
};

}  // namespace hoardwell
