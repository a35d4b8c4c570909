#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "InventoryCore/Account/AccountData.h"
#include "Platform/Date.h"

namespace hoardwell::apptest {

// A reader for AppServices::readAccount that holds the reads of chosen folders until the
// test releases them (or the patience has passed, so a failed test still ends), then reads
// with the real reader.
class LatchReader {
public:
    using Read = std::function<AccountData(const std::filesystem::path&, Date)>;

    LatchReader();
    void hold(const std::filesystem::path& folder);
    void release(const std::filesystem::path& folder);
    // How many reads of the folder have begun (held or not).
    int started(const std::filesystem::path& folder) const;
    Read reader() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::set<std::filesystem::path> held;
        std::map<std::filesystem::path, int> started;
    };
    std::shared_ptr<State> state_;
};

}  // namespace hoardwell::apptest
