#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace hoardwell {

// The information dictionary of an application bundle ("<bundle>/Contents/Info.plist").
// Only the top level's text, Boolean and integer entries are kept; that is all the
// application and its helpers read.
class BundleInfo {
public:
    using Value = std::variant<std::string, bool, int64_t>;

    // Nothing when the file is missing or not a property list dictionary.
    static std::optional<BundleInfo> load(const std::filesystem::path& bundle);
    static std::optional<BundleInfo> parse(const std::string& bytes);

    std::optional<std::string> text(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;

    std::optional<std::string> identifier() const { return text("CFBundleIdentifier"); }
    std::optional<std::string> shortVersion() const { return text("CFBundleShortVersionString"); }
    std::optional<std::string> version() const { return text("CFBundleVersion"); }

    const std::map<std::string, Value>& entries() const { return entries_; }

private:
    std::map<std::string, Value> entries_;
};

std::filesystem::path infoPlistPath(const std::filesystem::path& bundle);

}  // namespace hoardwell
