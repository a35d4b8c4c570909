#include <cstdio>
#include <exception>

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/Valuator.h"

// The bare pipeline behind the desktop program's first snapshot, as one process: read a
// SavedVariables folder and value it without market prices, as the program does before its
// first price refresh.   ReadAndValueOnce FOLDER
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: ReadAndValueOnce FOLDER\n", stderr);
        return 2;
    }
    try {
        const hoardwell::Date now = hoardwell::Date::now();
        const hoardwell::AccountData account = hoardwell::SavedVariablesReader::read(argv[1], now);
        const hoardwell::ValuationSettings settings{std::nullopt, {}, now};
        const hoardwell::InventorySnapshot snapshot =
            hoardwell::Valuator::snapshot(account, nullptr, nullptr, nullptr, nullptr, settings);
        std::printf("%zu items\n", snapshot.items.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
