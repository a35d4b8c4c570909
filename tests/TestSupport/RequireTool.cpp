#include "TestSupport/RequireTool.h"

#include <cstdlib>
#include <unistd.h>

namespace hoardwell::testing {

bool runsUnderCI() {
    const char* value = std::getenv("CI");
    if (value == nullptr) return false;
    const std::string_view ci = value;
    return !ci.empty() && ci != "0" && ci != "false";
}

std::filesystem::path findTool(std::string_view command) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / command;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string_view::npos) return {};
        folders.remove_prefix(end + 1);
    }
}

std::string missingTool(std::string_view command, std::string_view package) {
    return std::string(command) + " is not installed (Debian package " + std::string(package) + ")";
}

std::string unmetRequirement(const std::string& reason) {
    if (runsUnderCI()) return reason + "; under CI this fails the check: scripts/setup installs what CI needs";
    return reason + ", so this check cannot run here";
}

}  // namespace hoardwell::testing
