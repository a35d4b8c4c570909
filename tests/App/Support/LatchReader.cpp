#include "App/Support/LatchReader.h"

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "TestSupport/Patience.h"

namespace hoardwell::apptest {

LatchReader::LatchReader() : state_(std::make_shared<State>()) {}

void LatchReader::hold(const std::filesystem::path& folder) {
    std::lock_guard lock(state_->mutex);
    state_->held.insert(folder);
}

void LatchReader::release(const std::filesystem::path& folder) {
    {
        std::lock_guard lock(state_->mutex);
        state_->held.erase(folder);
    }
    state_->changed.notify_all();
}

int LatchReader::started(const std::filesystem::path& folder) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->started.find(folder);
    return found == state_->started.end() ? 0 : found->second;
}

LatchReader::Read LatchReader::reader() const {
    return [state = state_](const std::filesystem::path& folder, Date now) {
        {
            std::unique_lock lock(state->mutex);
            ++state->started[folder];
            state->changed.wait_for(lock, testing::patience, [&] { return !state->held.count(folder); });
        }
        return SavedVariablesReader::read(folder, now);
    };
}

}  // namespace hoardwell::apptest
