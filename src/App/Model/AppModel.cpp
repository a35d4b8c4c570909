#include "App/Model/AppModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <nlohmann/json.hpp>

#include "App/Model/Background.h"
#include "App/Model/FolderWatcher.h"
#include "App/Model/Observed.h"
#include "App/Model/PriceLoop.h"
#include "App/Model/SettingsKeys.h"
#include "App/Model/SettingsStore.h"
#include "VarnelUpdates/UpdateFramework/Bundle.h"

namespace hoardwell {

namespace {

std::map<std::string, Decision> storedOverrides(const SettingsStore& defaults) {
    std::map<std::string, Decision> overrides;
    for (const auto& [key, raw] : defaults.textMap(SettingsKey::overrides).value_or(std::map<std::string, std::string>{}))
        if (auto decision = decisionFromRaw(raw)) overrides.emplace(key, *decision);
    return overrides;
}

std::optional<HouseDetector::Choice> storedChoice(const SettingsStore& defaults) {
    const auto data = defaults.data(SettingsKey::detectedHouse);
    if (!data) return std::nullopt;
    try {
        return HouseDetector::Choice::fromJSONData(*data);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

AppModel::AppModel(AppEnvironment environment, AppServices services, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      services_(std::move(services)),
      updater_(std::make_unique<VarnelUpdater>(updates::Bundle::main())),
      defaults_(std::make_unique<SettingsStore>(environment_.defaultsSuite)) {
    reloadTimer_ = new QTimer(this);
    reloadTimer_->setSingleShot(true);
    reloadTimer_->setTimerType(Qt::PreciseTimer);
    reloadTimer_->setInterval(static_cast<int>(reloadDelaySeconds * 1000));
    connect(reloadTimer_, &QTimer::timeout, this, [this] { reload(); });
    // The process waits for its background work at exit; reads and price decodes stop at
    // their next cancellation point instead of running to the end of a large file.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { backgroundWork_.cancel(); });

    region_ = defaults_->text(SettingsKey::region).value_or("eu");
    pinnedSet_ = defaults_->text(SettingsKey::pinnedSet);
    if (defaults_->boolean(SettingsKey::raidDateCleared) != true)
        raidDate_ = defaults_->date(SettingsKey::raidDate) ? defaults_->date(SettingsKey::raidDate) : defaultRaidDate();
    overrides_ = storedOverrides(*defaults_);
    showMenuBarExtra_ = defaults_->boolean(SettingsKey::showMenuBarExtra).value_or(true);
    faction_ = defaults_->text(SettingsKey::faction) == "alliance" ? Faction::alliance : Faction::horde;
    rememberedChoice_ = storedChoice(*defaults_);
    if (environment_.folderOverride) {
        assignObserved(*this, folder_, environment_.folderOverride, &AppModel::folderChanged);
    } else if (auto stored = defaults_->text(SettingsKey::savedVariablesFolder)) {
        assignObserved(*this, folder_, std::optional<std::filesystem::path>(*stored), &AppModel::folderChanged);
    }
}

AppModel::~AppModel() { backgroundWork_.cancel(); }

std::optional<Date> AppModel::defaultRaidDate() {
    // QDate is always Gregorian; the local time zone places its midnight.
    static const std::optional<Date> date = []() -> std::optional<Date> {
        const QDateTime midnight = QDate(2026, 12, 9).startOfDay();
        if (!midnight.isValid()) return std::nullopt;
        return Date::fromSeconds(static_cast<double>(midnight.toMSecsSinceEpoch()) / 1000);
    }();
    return date;
}

std::string AppModel::mcpConfiguration(const std::filesystem::path& bundle) {
    const std::string helper = (bundle / "Contents/Helpers/hoardwell-mcp").string();
    const std::string command = nlohmann::json(helper).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "{\n"
           "  \"mcpServers\": {\n"
           "    \"hoardwell\": {\n"
           "      \"command\": " +
           command +
           "\n"
           "    }\n"
           "  }\n"
           "}";
}

std::string AppModel::mcpConfiguration() const { return mcpConfiguration(updates::Bundle::main().path()); }

std::filesystem::path AppModel::settingsFile() const { return defaults_->file(); }

void AppModel::setFaction(Faction faction) {
    assignObserved(*this, faction_, faction, &AppModel::factionChanged);
    defaults_->setText(SettingsKey::faction, std::string(rawValue(faction)));
    if (services_.shell) services_.shell->setDockIcon(faction);
}

void AppModel::setOverride(std::optional<Decision> decision, const std::string& itemKey) {
    if (decision)
        overrides_[itemKey] = *decision;
    else
        overrides_.erase(itemKey);
    emit overridesChanged();
    std::map<std::string, std::string> stored;
    for (const auto& [key, value] : overrides_) stored.emplace(key, std::string(rawValue(value)));
    defaults_->setTextMap(SettingsKey::overrides, stored);
    rebuild();
}

void AppModel::setRaidDate(std::optional<Date> date) {
    assignObserved(*this, raidDate_, date, &AppModel::raidDateChanged);
    defaults_->setBoolean(SettingsKey::raidDateCleared, !date);
    if (date) defaults_->setDate(SettingsKey::raidDate, *date);
    rebuild();
}

void AppModel::setRegion(const std::string& code) {
    if (code == region_) return;
    assignObserved(*this, region_, code, &AppModel::regionChanged);
    defaults_->setText(SettingsKey::region, code);
    redetect();
}

void AppModel::setPinnedSet(const std::optional<std::string>& set) {
    assignObserved(*this, pinnedSet_, set, &AppModel::pinnedSetChanged);
    if (set)
        defaults_->setText(SettingsKey::pinnedSet, *set);
    else
        defaults_->remove(SettingsKey::pinnedSet);
    ++choiceGeneration_;
    refreshPricesSoon();
}

void AppModel::redetect() {
    rememberedChoice_.reset();
    defaults_->remove(SettingsKey::detectedHouse);
    setMarket(nullptr);
    ++choiceGeneration_;
    refreshPricesSoon();
}

void AppModel::setShowMenuBarExtra(bool show) {
    assignObserved(*this, showMenuBarExtra_, show, &AppModel::showMenuBarExtraChanged);
    defaults_->setBoolean(SettingsKey::showMenuBarExtra, show);
}

void AppModel::remember(const std::optional<HouseDetector::Choice>& choice) {
    rememberedChoice_ = choice;
    std::optional<std::string> data;
    if (choice) {
        try {
            data = choice->jsonData();
        } catch (...) {
            data.reset();
        }
    }
    if (data)
        defaults_->setData(SettingsKey::detectedHouse, *data);
    else
        defaults_->remove(SettingsKey::detectedHouse);
}

void AppModel::setIsParsing(bool value) { assignObserved(*this, isParsing_, value, &AppModel::isParsingChanged); }

void AppModel::setIsFetchingPrices(bool value) {
    assignObserved(*this, isFetchingPrices_, value, &AppModel::isFetchingPricesChanged);
}

void AppModel::setSnapshot(std::shared_ptr<const InventorySnapshot> value) {
    const bool same = value == snapshot_ || (value && snapshot_ && *value == *snapshot_);
    releaseInBackground(std::exchange(snapshot_, std::move(value)));
    if (!same) emit snapshotChanged();
}

void AppModel::setMarket(std::shared_ptr<const MarketData> value) {
    releaseInBackground(std::exchange(market_, std::move(value)));
    emit marketChanged();
}

void AppModel::setAccount(std::shared_ptr<const AccountData> value) {
    releaseInBackground(std::exchange(account_, std::move(value)));
}

}  // namespace hoardwell

#include "moc_AppModel.cpp"
