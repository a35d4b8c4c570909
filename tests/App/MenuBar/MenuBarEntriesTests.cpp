/*
 * Checks the menu bar's entry list built from an inventory snapshot: value lines first, then the
 * listed warnings, a separator and the fixed commands. The helpers build expected entries in
 * MenuBarEntry's field order, and they build a two-character snapshot whose totals the tests trace
 * into money texts. Without a snapshot only the commands appear.
 */
#include <QtTest>

#include "App/Views/MenuBar/MenuBarEntries.h"

using namespace hoardwell;

namespace {

using Command = MenuBarEntry::Command;

// Informational lines carry only text: both flags are false and they trigger no command.
MenuBarEntry info(const char* text) { return {QString::fromUtf8(text), false, false, Command::none}; }
MenuBarEntry separator() { return {QString(), false, true, Command::none}; }

// The fixed tail of every menu built from a snapshot, and the whole menu without one; the
// separator keeps Quit apart from the other two commands.
const std::vector<MenuBarEntry> commands = {
    {QStringLiteral("Open Hoardwell"), true, false, Command::openHoardwell},
    {QStringLiteral("Refresh Prices"), true, false, Command::refreshPrices},
    separator(),
    {QStringLiteral("Quit"), true, false, Command::quit},
};

// Appends the commands after the given lines, so each expected list states only what depends on
// the snapshot.
std::vector<MenuBarEntry> withCommands(std::vector<MenuBarEntry> lines) {
    lines.insert(lines.end(), commands.begin(), commands.end());
    return lines;
}

// The message doubles as the id, which keeps the warnings within one test distinct.
InventoryWarning warning(InventoryWarning::Severity severity, const char* message) {
    InventoryWarning result;
    result.id = message;
    result.severity = severity;
    result.message = message;
    return result;
}

// Two characters' gold and tradable values; a sell total when given.
InventorySnapshot snapshot(std::optional<int64_t> sellValue) {
    InventorySnapshot result;
    result.characters = {CharacterSummary{"Ada", "Realm", "Horde", "Mage", 12'000'000, 3'000'000, {}},
                         CharacterSummary{"Brom", "Realm", "Horde", "Warrior", 340'000, 45'600, {}}};
    // Without a sell value the snapshot has no sell total at all, and the menu shows that as "0c".
    if (sellValue) result.totals = {DecisionTotal{Decision::sell, 3, *sellValue}};
    return result;
}

}  // namespace

class MenuBarEntriesTests : public QObject {
    Q_OBJECT

private slots:
    void withoutSnapshotOnlyTheCommands() { QCOMPARE(menuBarEntries(nullptr), commands); }

    // The full money text keeps silver and copper where the sidebar rounds: 1,234,567 copper reads
    // "123g 45s", dropping the 67 copper, and 12,340,000 reads "1234g" with its zero silver left
    // out.
    void valueLinesUseTheFullMoneyText() {
        const InventorySnapshot values = snapshot(1'234'567);
        const auto entries = menuBarEntries(&values);
        // 12,340,000 copper of gold in all, 3,045,600 tradable, 1,234,567 to sell.
        QCOMPARE(entries, withCommands({info("Gold: 1234g"), info("Items to sell: 304g 56s"), info("Sell now: 123g 45s"),
                                        separator()}));
    }

    // Index 2 is the third value line, the sell line, which shows "0c" rather than an empty money
    // text.
    void emptySellListShowsNoCopper() {
        const InventorySnapshot empty = snapshot(std::nullopt);
        QCOMPARE(menuBarEntries(&empty).at(2), info("Sell now: 0c"));
    }

    // Info warnings are left out, and the critical and warning entries keep their given order
    // after the value lines.
    void onlyWarningsAndCriticalWarningsAreListedInOrder() {
        InventorySnapshot withWarnings = snapshot(0);
        withWarnings.warnings = {warning(InventoryWarning::Severity::critical, "Mail expires"),
                                 warning(InventoryWarning::Severity::info, "Prices are a day old"),
                                 warning(InventoryWarning::Severity::warning, "Auction ended")};
        const auto entries = menuBarEntries(&withWarnings);
        QCOMPARE(entries, withCommands({info("Gold: 1234g"), info("Items to sell: 304g 56s"), info("Sell now: 0c"),
                                        info("Mail expires"), info("Auction ended"), separator()}));
    }

    // With only info warnings nothing follows the three value lines, so index 3 is the separator.
    void infoWarningsAloneLeaveTheValueLinesBeforeTheSeparator() {
        InventorySnapshot withInfo = snapshot(0);
        withInfo.warnings = {warning(InventoryWarning::Severity::info, "Prices are a day old")};
        QVERIFY(menuBarEntries(&withInfo).at(3).separator);
    }
};

QTEST_GUILESS_MAIN(MenuBarEntriesTests)
#include "MenuBarEntriesTests.moc"
