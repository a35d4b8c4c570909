#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Date.h"

namespace hoardwell {

// The model's fixed outside inputs. The program builds only production(); tests build
// their own.
struct AppEnvironment {
    // Another settings file beside the standard one (~/.config/corvane/<suite>.conf);
    // absent = the standard file ~/.config/corvane/Hoardwell.conf.
    std::optional<std::string> defaultsSuite{};
    std::filesystem::path supportDirectory{};
    std::optional<std::filesystem::path> folderOverride{};
    bool allowsNetwork = true;
    std::optional<Date> fixedNow{};
    std::filesystem::path wowRoot{};
    std::optional<std::string> initialSidebar{};
    std::optional<int64_t> initialItem{};

    static AppEnvironment production();

    // "Hoardwell/<short version or 0> (macOS; local inventory app by Veldin AB)".
    static std::string userAgent();
};

}  // namespace hoardwell
