#include "App/Views/MenuBar/MenuBarEntries.h"

#include "InventoryCore/Valuation/Decision.h"
#include "InventoryCore/Valuation/Money.h"

namespace hoardwell {

namespace {

MenuBarEntry line(const std::string& text) { return {QString::fromStdString(text), false, false, MenuBarEntry::Command::none}; }
MenuBarEntry separator() { return {QString(), false, true, MenuBarEntry::Command::none}; }
MenuBarEntry command(const char* text, MenuBarEntry::Command command) {
    return {QString::fromUtf8(text), true, false, command};
}

}  // namespace

std::vector<MenuBarEntry> menuBarEntries(const InventorySnapshot* snapshot) {
    std::vector<MenuBarEntry> entries;
    if (snapshot) {
        entries.push_back(line("Gold: " + Money::format(snapshot->gold())));
        entries.push_back(line("Items to sell: " + Money::format(snapshot->tradableValue())));
        entries.push_back(line(std::string(title(Decision::sell)) + ": " + Money::format(snapshot->total(Decision::sell).value)));
        for (const auto& warning : snapshot->warnings) {
            if (warning.severity != InventoryWarning::Severity::info) entries.push_back(line(warning.message));
        }
        entries.push_back(separator());
    }
    entries.push_back(command("Open Hoardwell", MenuBarEntry::Command::openHoardwell));
    entries.push_back(command("Refresh Prices", MenuBarEntry::Command::refreshPrices));
    entries.push_back(separator());
    entries.push_back(command("Quit", MenuBarEntry::Command::quit));
    return entries;
}

}  // namespace hoardwell
