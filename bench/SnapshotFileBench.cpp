// snapshot.json of the valuation benchmark's 20,000-item account: writing it to a file as
// the store does (encoded in pieces straight into the file) beside one write() of the same
// number of bytes, encoding it into one string, and reading it the ways the command-line
// tool does: whole, without item history, without items; piecewise and as one document.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "GeneratedSnapshot.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotStore.h"

using namespace hoardwell;
using namespace hoardwell::generated;

namespace {

const InventorySnapshot& snapshot() {
    static const InventorySnapshot made = generatedSnapshot();
    return made;
}

const std::string& snapshotText() {
    static const std::string text = encodeSnapshot(snapshot());
    return text;
}

// The text followed by the padding the decoder reads in place, as a file is mapped.
std::string_view paddedSnapshotText() {
    static const std::string padded = snapshotText() + std::string(snapshotTextPadding, ' ');
    return std::string_view(padded).substr(0, snapshotText().size());
}

// A file in the temporary folder, removed at the end.
class ScratchFile {
public:
    ScratchFile() : path_(std::filesystem::temp_directory_path() / ("hoardwell-bench-" + makeUUID())) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ~ScratchFile() {
        if (fd_ >= 0) ::close(fd_);
        std::filesystem::remove(path_);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // Empties the file and puts the write position at its start.
    bool rewind() const { return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }

    bool append(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
            if (count <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(count));
        }
        return true;
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

void report(benchmark::State& state, size_t bytes) {
    state.counters["fileMB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// Encoding in pieces, each written to the file as it fills, as the store writes the file.
void BM_WriteSnapshotFile(benchmark::State& state) {
    const InventorySnapshot& written = snapshot();
    const ScratchFile file;
    if (file.fd() < 0) return state.SkipWithError("cannot create a file in the temporary folder");
    bool ok = true;
    for (auto _ : state) {
        ok = file.rewind() && ok;
        encodeSnapshot(written, [&](std::string_view piece) { ok = ok && file.append(piece); });
    }
    if (!ok) state.SkipWithError("write failed");
    report(state, snapshotText().size());
}
BENCHMARK(BM_WriteSnapshotFile)->Unit(benchmark::kMillisecond);

// The floor for writing the file: one write() of as many bytes into a file emptied first.
void BM_WriteSameBytes(benchmark::State& state) {
    const std::string& text = snapshotText();
    const ScratchFile file;
    if (file.fd() < 0) return state.SkipWithError("cannot create a file in the temporary folder");
    bool written = true;
    for (auto _ : state) written = file.rewind() && file.append(text) && written;
    if (!written) state.SkipWithError("write failed");
    report(state, text.size());
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

// The whole text in one string, as the golden test compares it.
void BM_EncodeSnapshotText(benchmark::State& state) {
    const InventorySnapshot& encoded = snapshot();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = encodeSnapshot(encoded);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    report(state, bytes);
}
BENCHMARK(BM_EncodeSnapshotText)->Unit(benchmark::kMillisecond);

// What each command of the command-line tool reads: 0 everything, 1 no history, 2 no items.
SnapshotReadOptions readOptions(const benchmark::State& state) {
    return {.itemHistory = state.range(0) == 0, .items = state.range(0) < 2, .piecewise = state.range(1) != 0};
}

void BM_DecodeSnapshot(benchmark::State& state) {
    const std::string_view text = paddedSnapshotText();
    for (auto _ : state) {
        InventorySnapshot decoded = decodePaddedSnapshot(text, "snapshot.json", readOptions(state));
        benchmark::DoNotOptimize(decoded);
    }
    report(state, text.size());
}
BENCHMARK(BM_DecodeSnapshot)
    ->ArgNames({"leaveOut", "piecewise"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// From the file, mapped, as the command-line tool reads it.
void BM_ReadSnapshotFile(benchmark::State& state) {
    const ScratchFile file;
    if (file.fd() < 0 || !file.append(snapshotText()))
        return state.SkipWithError("cannot write a file in the temporary folder");
    for (auto _ : state) {
        InventorySnapshot read = SnapshotStore::read(file.path(), readOptions(state));
        benchmark::DoNotOptimize(read);
    }
    report(state, snapshotText().size());
}
BENCHMARK(BM_ReadSnapshotFile)->ArgNames({"leaveOut", "piecewise"})->ArgsProduct({{0, 1, 2}, {1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
