#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "InventoryCore/CBOR/CBORDecoder.h"
#include "InventoryCore/Lua/LuaParser.h"
#include "InventoryCore/SavedVariables/AuctionatorScanChunk.h"
#include "Platform/Files.h"
#include "Platform/Numbers.h"

using namespace hoardwell;
namespace fs = std::filesystem;

namespace {

// The bytes of one house of the real Auctionator file, which stores each house as one
// CBOR string.
std::string houseBytes(const std::string& houseKey) {
    const fs::path path = fs::path(HOARDWELL_REALDATA) / "classic-gehennas" / "Auctionator.lua";
    if (!fs::exists(path)) return {};
    LuaFile file = LuaParser::parseFile(readFile(path));
    const LuaValue* database = file["AUCTIONATOR_PRICE_DATABASE"];
    const LuaValue* house = database && database->table() ? (*database->table())[houseKey] : nullptr;
    return house && house->bytes() ? std::string(*house->bytes()) : std::string();
}

void ownScanEntries(benchmark::State& state, const std::string& houseKey) {
    const std::string bytes = houseBytes(houseKey);
    if (bytes.empty()) {
        state.SkipWithError("real Auctionator file not present");
        return;
    }
    for (auto _ : state) {
        std::map<std::string, OwnScanPrices::Entry> entries;
        addScanChunk(bytes, entries);
        benchmark::DoNotOptimize(entries);
        state.PauseTiming();
        entries = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.SetLabel(integerText(static_cast<int64_t>(bytes.size())) + " bytes");
}

// Items as maps inside the house's map: 0.8 MB.
void BM_OwnScanEntriesGehennas(benchmark::State& state) { ownScanEntries(state, "Gehennas"); }
BENCHMARK(BM_OwnScanEntriesGehennas)->Unit(benchmark::kMillisecond);

// Items as CBOR strings inside the house's map: 1.7 MB.
void BM_OwnScanEntriesGehennasHorde(benchmark::State& state) { ownScanEntries(state, "Gehennas Horde"); }
BENCHMARK(BM_OwnScanEntriesGehennasHorde)->Unit(benchmark::kMillisecond);

void BM_DecodeTreeGehennas(benchmark::State& state) {
    const std::string bytes = houseBytes("Gehennas");
    if (bytes.empty()) {
        state.SkipWithError("real Auctionator file not present");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CBORDecoder::decode(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeTreeGehennas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
