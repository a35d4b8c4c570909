// Valuing a large account against large price sets, beside reading the same account's
// SavedVariables files, so the two can be compared in one run. The account is written as
// Syndicator.lua, Auctionator.lua and TradeSkillMaster.lua and valued as the reader reads it.

#include <benchmark/benchmark.h>

#include "GeneratedAccount.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/Valuator.h"

using namespace hoardwell;
using namespace hoardwell::generated;

namespace {

// The measured shape: the account against the market rows and TradeSkillMaster items.
void BM_ValueAccount(benchmark::State& state) {
    const Inputs& in = inputs();
    size_t items = 0;
    for (auto _ : state) {
        InventorySnapshot snapshot = Valuator::snapshot(in.account, &in.market, nullptr, &in.tsm, &in.choice, in.settings);
        items = snapshot.items.size();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ValueAccount)->Unit(benchmark::kMillisecond);

// The same with fourteen days of history for half of the items, which the snapshot copies.
void BM_ValueAccountWithHistory(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        InventorySnapshot snapshot =
            Valuator::snapshot(in.account, &in.market, &in.history, &in.tsm, &in.choice, in.settings);
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_ValueAccountWithHistory)->Unit(benchmark::kMillisecond);

void BM_ReadSavedVariables(benchmark::State& state) {
    const SavedVariablesFolder& files = savedVariables();
    size_t records = 0;
    size_t ownScans = 0;
    size_t vendorPrices = 0;
    for (auto _ : state) {
        AccountData account = SavedVariablesReader::read(files.folder, now);
        records = 0;
        for (const auto& character : account.characters) records += character.records.size();
        ownScans = account.ownScans.empty() ? 0 : account.ownScans[0].entries.size();
        vendorPrices = account.vendorPrices.size();
        benchmark::DoNotOptimize(account);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["ownScans"] = static_cast<double>(ownScans);
    state.counters["vendorPrices"] = static_cast<double>(vendorPrices);
    state.counters["filesMB"] = static_cast<double>(files.bytes) / 1e6;
}
BENCHMARK(BM_ReadSavedVariables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
