// Scenes of the items table and the item inspector on the demo account.

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Theme/Theme.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Items/ItemsTableModel.h"
#include "App/Views/Items/ItemsView.h"
#include "InventoryCore/Market/MarketLoader.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/TradeSkillMaster/TSMLoader.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "SceneRegistry.h"

using namespace hoardwell;
using namespace hoardwell::screenshots;
namespace fs = std::filesystem;

namespace {

// The moment the demo account's files are written for: 2026-12-01 12:00 UTC.
constexpr Date demoNow{1796126400};
const fs::path demoRoot = fs::path(HOARDWELL_SAMPLES) / "demo";

Date localMidnight(int year, int month, int day) {
    return Date{static_cast<double>(QDateTime(QDate(year, month, day), QTime(0, 0)).toSecsSinceEpoch())};
}

// The demo account valued offline as the app values it, with the default raid date and the
// given pins.
std::shared_ptr<const InventorySnapshot> demoSnapshot(Shot& shot, const std::map<std::string, Decision>& pins) {
    const fs::path prices = shot.scratch() / "Prices";
    if (!fs::exists(prices)) fs::copy(demoRoot / "Prices", prices, fs::copy_options::recursive);
    const fs::path folder = SavedVariablesReader::candidateFolders(demoRoot / "wow-root").front();
    const AccountData account = SavedVariablesReader::read(folder, demoNow);
    const MarketClient client(prices, false, "Hoardwell screenshots");
    const MarketData market = MarketLoader::load(client, "eu", account, std::nullopt, std::nullopt);
    const TSMClient tsmClient(prices, false, "Hoardwell screenshots");
    const auto tsm = TSMLoader::load(tsmClient, folder, "eu", TradeSkillMaster::realmSlug("pvp", "horde"), "Horde");
    const ValuationSettings settings{localMidnight(2026, 12, 9), pins, demoNow};
    return std::make_shared<const InventorySnapshot>(Valuator::snapshot(
        account, &market.snapshot, market.history ? &*market.history : nullptr, tsm ? &*tsm : nullptr, &market.choice,
        settings));
}

// The first item of a list in the snapshot, to pin or to inspect.
const ValuedItem* firstOf(const InventorySnapshot& snapshot, Decision decision, bool withHistory = false) {
    for (const ValuedItem& item : snapshot.items)
        if (item.decision == decision && (!withHistory || item.history.size() > 4)) return &item;
    return nullptr;
}

std::unique_ptr<AppModel> sceneModel(Shot& shot) {
    shot.useScratchHome();
    return std::make_unique<AppModel>(apptest::isolatedEnvironment(shot.scratch(), "Screenshots"));
}

// The detail pane as the main window lays it out: the filter field above the table, the
// inspector beside it.
struct ItemsWindow {
    QWidget root;
    ItemsView* items;
    ItemInspector* inspector;

    explicit ItemsWindow(AppModel& model) : items(new ItemsView(model)), inspector(new ItemInspector(model)) {
        Theme::installOn(&root, Theme::horde());
        root.resize(1280, 680);
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(8, 6, 8, 6);
        bar->addStretch();
        items->searchField()->setFixedWidth(220);
        bar->addWidget(items->searchField());
        column->addLayout(bar);
        column->addWidget(items);
        auto* row = new QHBoxLayout(&root);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addLayout(column, 1);
        inspector->setFixedWidth(320);
        row->addWidget(inspector);
    }

    void inspect(const std::shared_ptr<const InventorySnapshot>& snapshot, const ValuedItem* item) {
        items->setSelectedItem(item ? std::optional(item->id) : std::nullopt);
        inspector->setItem(item, snapshot);
    }
};

void itemsScene(Shot& shot, bool dark, std::optional<Decision> list, const QString& name) {
    shot.setDarkAppearance(dark);
    auto model = sceneModel(shot);
    auto plain = demoSnapshot(shot, {});
    // Pin the most valuable item that is to be sold, so its row shows the pin.
    const ValuedItem* pinned = firstOf(*plain, Decision::sell);
    auto snapshot = demoSnapshot(shot, {{pinned->key, Decision::hold}});
    ItemsWindow window(*model);
    window.items->setItems(snapshot, list);
    const ValuedItem* inspected = nullptr;
    for (const ValuedItem& item : snapshot->items)
        if (item.id == pinned->id) inspected = &item;
    if (list && list != Decision::hold) inspected = firstOf(*snapshot, *list, true);
    window.inspect(snapshot, inspected);
    shot.save(&window.root, name);
    shot.setDarkAppearance(false);
}

void emptyScenes(Shot& shot) {
    auto model = sceneModel(shot);
    auto snapshot = demoSnapshot(shot, {});
    ItemsWindow window(*model);
    window.items->setItems(std::make_shared<const InventorySnapshot>(), Decision::hold);
    window.inspect(snapshot, nullptr);
    shot.save(&window.root, QStringLiteral("items-empty-hold"));

    window.items->setItems(snapshot, Decision::vendor);
    QTest::keyClicks(window.items->searchField(), QStringLiteral("Dragon"));
    shot.settle(200);
    shot.save(&window.root, QStringLiteral("items-no-matches"));
}

// The table re-sorted by a click on a heading: by name with the pinned item selected before
// the sort (the selection moves with it), then a list by "7 days", highest first.
void sortedScenes(Shot& shot) {
    auto model = sceneModel(shot);
    auto plain = demoSnapshot(shot, {});
    const ValuedItem* pinned = firstOf(*plain, Decision::sell);
    auto snapshot = demoSnapshot(shot, {{pinned->key, Decision::hold}});
    ItemsWindow window(*model);
    QTableView* table = window.items->table();
    window.items->setItems(snapshot, std::nullopt);
    for (const ValuedItem& item : snapshot->items)
        if (item.id == pinned->id) window.inspect(snapshot, &item);
    table->horizontalHeader()->setSortIndicator(ItemsTableModel::item, Qt::AscendingOrder);
    table->scrollTo(table->currentIndex(), QAbstractItemView::PositionAtCenter);
    shot.save(&window.root, QStringLiteral("items-by-name"));

    window.items->setItems(snapshot, Decision::sell);
    table->horizontalHeader()->setSortIndicator(ItemsTableModel::trend, Qt::DescendingOrder);
    table->scrollToTop();
    shot.save(&window.root, QStringLiteral("items-sell-by-trend"));
}

// Where the raid date falls against an item's price history.
enum class RaidDate { insideHistory, demoDefault, yearAhead };

// One item's inspector with a history that has gaps in both series, and the raid date.
void inspectorScene(Shot& shot, RaidDate raidDate, const QString& name) {
    auto model = sceneModel(shot);
    auto demo = demoSnapshot(shot, {});
    auto changed = std::make_shared<InventorySnapshot>(*demo);
    ValuedItem* item = nullptr;
    for (ValuedItem& candidate : changed->items)
        if (candidate.tradeSkillMaster && candidate.history.size() > 6 && candidate.holdings.size() > 1) {
            item = &candidate;
            break;
        }
    if (!item) return;
    std::vector<HistoryPoint>& history = item->history;
    history[2].market.reset();
    history[3].market.reset();
    history[history.size() - 3].minBuyout.reset();
    // Inside: a few days before the last point; a year after it; or the default raid date,
    // days after it.
    if (raidDate == RaidDate::insideHistory) changed->raidDate = history[history.size() - 4].date.adding(43200);
    if (raidDate == RaidDate::yearAhead) changed->raidDate = history.back().date.adding(365 * 86400.0);

    QWidget root;
    Theme::installOn(&root, Theme::horde());
    root.resize(340, 1150);
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inspector = new ItemInspector(*model);
    layout->addWidget(inspector);
    inspector->setItem(item, changed);
    shot.save(&root, name);
}

const SceneRegistration allItems(QStringLiteral("items-all-dark"), [](Shot& shot) {
    itemsScene(shot, true, std::nullopt, QStringLiteral("items-all-dark"));
});
const SceneRegistration sellList(QStringLiteral("items-sell"), [](Shot& shot) {
    itemsScene(shot, false, Decision::sell, QStringLiteral("items-sell"));
});
const SceneRegistration emptyStates(QStringLiteral("items-empty"), emptyScenes);
const SceneRegistration sortedTables(QStringLiteral("items-sorted"), sortedScenes);
const SceneRegistration raidInside(QStringLiteral("inspector-raid-inside"), [](Shot& shot) {
    inspectorScene(shot, RaidDate::insideHistory, QStringLiteral("inspector-raid-inside"));
});
const SceneRegistration raidAfter(QStringLiteral("inspector-raid-after"), [](Shot& shot) {
    inspectorScene(shot, RaidDate::demoDefault, QStringLiteral("inspector-raid-after"));
});
const SceneRegistration raidYearAhead(QStringLiteral("inspector-raid-year-ahead"), [](Shot& shot) {
    inspectorScene(shot, RaidDate::yearAhead, QStringLiteral("inspector-raid-year-ahead"));
});

}  // namespace
