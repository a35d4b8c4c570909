#include <cstdio>
#include <exception>

#include "GeneratedSnapshot.h"
#include "InventoryCore/Valuation/SnapshotStore.h"

// Writes the generated account's snapshot.json for whole-process comparisons:
//   WriteBenchSnapshot FILE [ITEMS_WITH_HISTORY]   (default: as the valuation benchmark)
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: WriteBenchSnapshot FILE [ITEMS_WITH_HISTORY]\n", stderr);
        return 2;
    }
    const auto itemsWithHistory = argc == 3 ? hoardwell::parseInt64(argv[2]) : hoardwell::generated::historyItems;
    if (!itemsWithHistory || *itemsWithHistory < 0) {
        std::fputs("ITEMS_WITH_HISTORY must be a whole number\n", stderr);
        return 2;
    }
    try {
        hoardwell::SnapshotStore::write(hoardwell::generated::generatedSnapshot(*itemsWithHistory), argv[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
