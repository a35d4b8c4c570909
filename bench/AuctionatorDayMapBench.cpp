#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>

#include "InventoryCore/SavedVariables/AuctionatorScanChunk.h"
#include "Platform/Numbers.h"

using namespace hoardwell;

namespace {

// The shortest CBOR head, as Auctionator's encoder writes it.
std::string head(int majorType, uint64_t argument) {
    if (argument < 24) return std::string(1, static_cast<char>(majorType << 5 | static_cast<int>(argument)));
    const int length = argument <= 0xFF ? 1 : argument <= 0xFFFF ? 2 : argument <= 0xFFFFFFFF ? 4 : 8;
    std::string bytes(1, static_cast<char>(majorType << 5 | (24 + std::countr_zero(static_cast<unsigned>(length)))));
    for (int i = length - 1; i >= 0; --i) bytes += static_cast<char>(argument >> (8 * i) & 0xFF);
    return bytes;
}

std::string text(const std::string& value) { return head(3, value.size()) + value; }

enum class Keys { signedText, descendingIntegers };

// One item whose "h" map holds `count` days.
std::string chunkWithHistory(int64_t count, Keys keys) {
    std::string pairs = head(5, static_cast<uint64_t>(count));
    for (int64_t i = 1; i <= count; ++i) {
        if (keys == Keys::signedText)
            pairs += text("+" + integerText(i));
        else
            pairs += head(0, static_cast<uint64_t>(count + 1 - i));
        pairs += head(0, static_cast<uint64_t>(i % 100'000));
    }
    return head(5, 1) + text("12345") + head(5, 1) + text("h") + pairs;
}

void readHistory(benchmark::State& state, Keys keys) {
    const std::string chunk = chunkWithHistory(state.range(0), keys);
    for (auto _ : state) {
        std::map<std::string, OwnScanPrices::Entry> entries;
        addScanChunk(chunk, entries);
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetLabel(integerText(static_cast<int64_t>(chunk.size())) + " bytes");
}

// Day keys written "+N", in ascending order: each is kept by its text.
void BM_HistoryOfSignedTextDays(benchmark::State& state) { readHistory(state, Keys::signedText); }
BENCHMARK(BM_HistoryOfSignedTextDays)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

// Integer day keys, latest first.
void BM_HistoryOfDescendingDays(benchmark::State& state) { readHistory(state, Keys::descendingIntegers); }
BENCHMARK(BM_HistoryOfDescendingDays)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Arg(640'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
