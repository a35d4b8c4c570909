#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/BundleInfo.h"

namespace hoardwell::updates {

// An application bundle: a "<name>.app" folder with "Contents/Info.plist".
class Bundle {
public:
    Bundle(std::filesystem::path path, BundleInfo info) : path_(std::move(path)), info_(std::move(info)) {}

    // Nothing when the folder holds no readable information dictionary.
    static std::optional<Bundle> open(const std::filesystem::path& path);
    // The bundle around the running executable ("<x>.app/Contents/MacOS/<exe>"); outside
    // a bundle, the executable's folder with an empty information dictionary.
    static Bundle main();

    const std::filesystem::path& path() const { return path_; }
    const BundleInfo& info() const { return info_; }

    std::string identifier() const;
    // CFBundleDisplayName, else CFBundleName, else the folder name without ".app".
    std::string displayName() const;
    std::string shortVersion() const;  // empty when absent
    std::string build() const;         // CFBundleVersion, "0" when absent
    std::filesystem::path executable() const;

private:
    std::filesystem::path path_;
    BundleInfo info_;
};

}  // namespace hoardwell::updates
