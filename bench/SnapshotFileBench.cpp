// snapshot.json of the valuation benchmark's 20,000-item account: encoding it beside one
// write() of the same number of bytes to a file, and decoding it whole and without item
// history (as the command-line tool does for everything but one item's answer).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "GeneratedSnapshot.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"

using namespace hoardwell;
using namespace hoardwell::generated;

namespace {

const std::string& snapshotText() {
    static const std::string text = encodeSnapshot(generatedSnapshot());
    return text;
}

void BM_EncodeSnapshot(benchmark::State& state) {
    const InventorySnapshot snapshot = generatedSnapshot();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = encodeSnapshot(snapshot);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["fileMB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_EncodeSnapshot)->Unit(benchmark::kMillisecond);

// The floor for writing the file: one write() of as many bytes into a file emptied first.
void BM_WriteSameBytes(benchmark::State& state) {
    const std::string& text = snapshotText();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("hoardwell-bench-" + makeUUID());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create a file in the temporary folder");
        return;
    }
    for (auto _ : state) {
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            state.SkipWithError("write failed");
    }
    ::close(fd);
    std::filesystem::remove(file);
    state.counters["fileMB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_DecodeSnapshot(benchmark::State& state) {
    const std::string& text = snapshotText();
    const SnapshotReadOptions options{.itemHistory = state.range(0) != 0};
    for (auto _ : state) {
        InventorySnapshot snapshot = decodeSnapshot(text, "snapshot.json", options);
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_DecodeSnapshot)->ArgName("history")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
