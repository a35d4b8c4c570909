#include "VarnelUpdates/UpdateFramework/Bundle.h"

#include <system_error>

namespace hoardwell::updates {

std::optional<Bundle> Bundle::open(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return std::nullopt;
    auto info = BundleInfo::load(path);
    if (!info) return std::nullopt;
    return Bundle(path, std::move(*info));
}

Bundle Bundle::main() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    auto folder = executable.parent_path();
    auto contents = folder.parent_path();
    auto candidate = contents.parent_path();
    if (!error && folder.filename() == "MacOS" && contents.filename() == "Contents" &&
        candidate.extension() == ".app") {
        if (auto bundle = open(candidate)) return *bundle;
    }
    return Bundle(folder, BundleInfo{});
}

std::string Bundle::identifier() const { return info_.identifier().value_or(""); }

std::string Bundle::displayName() const {
    if (auto name = info_.text("CFBundleDisplayName"); name && !name->empty()) return *name;
    if (auto name = info_.text("CFBundleName"); name && !name->empty()) return *name;
    return path_.stem().string();
}

std::string Bundle::shortVersion() const { return info_.shortVersion().value_or(""); }

std::string Bundle::build() const {
    auto build = info_.version();
    return build && !build->empty() ? *build : "0";
}

std::filesystem::path Bundle::executable() const {
    auto name = info_.text("CFBundleExecutable");
    return path_ / "Contents" / "MacOS" / (name && !name->empty() ? *name : path_.stem().string());
}

}  // namespace hoardwell::updates
