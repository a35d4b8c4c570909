#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "GeneratedSavedVariables.h"
#include "InventoryCore/Lua/LuaParser.h"
#include "Platform/Files.h"

using namespace hoardwell;
namespace fs = std::filesystem;

namespace {

const fs::path realdata = HOARDWELL_REALDATA;

void parseRealFile(benchmark::State& state, const fs::path& path) {
    if (!fs::exists(path)) {
        state.SkipWithError("real addon file not present");
        return;
    }
    for (auto _ : state) {
        LuaFile file = LuaParser::parseFile(readFile(path));
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}

void BM_ParseSyndicator(benchmark::State& state) {
    parseRealFile(state, realdata / "retail-twistingnether" / "Syndicator.lua");
}
BENCHMARK(BM_ParseSyndicator)->Unit(benchmark::kMillisecond);

void BM_ParseAuctionator(benchmark::State& state) {
    parseRealFile(state, realdata / "classic-gehennas" / "Auctionator.lua");
}
BENCHMARK(BM_ParseAuctionator)->Unit(benchmark::kMillisecond);

void BM_ParseGenerated30MB(benchmark::State& state) {
    static const std::string source = generatedSavedVariables(generatedSavedVariablesSize);
    for (auto _ : state) {
        LuaFile file = LuaParser::parseFile(source);
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_ParseGenerated30MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
