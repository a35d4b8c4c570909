#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hoardwell::testing {

// An application bundle made for one test: Contents/Info.plist and the Helpers folder.
struct TestBundle {
    std::filesystem::path app;

    // `identifier` and `version` are left out of Info.plist when absent.
    TestBundle(std::filesystem::path app, std::optional<std::string> identifier = "dev.corvane.hoardwell",
               std::optional<std::string> version = "2.3.4");

    std::filesystem::path helpers() const { return app / "Contents" / "Helpers"; }
    std::filesystem::path helper() const { return helpers() / "hoardwell-mcp"; }
    std::filesystem::path tool() const { return helpers() / "hoardwell"; }

    // A copy of a built helper program as this bundle's helper.
    void installHelper(const std::filesystem::path& program = HOARDWELL_MCP_HELPER) const;
    // A /bin/sh script standing in for the command-line tool.
    void installTool(std::string_view script) const;
};

// Writes an executable /bin/sh script.
void writeScript(const std::filesystem::path& path, std::string_view script);

// Entries of `folder` whose names start with "corvane-mcp-" or ".corvane-mcp-" (one
// still being made).
std::vector<std::string> callFolders(const std::filesystem::path& folder);

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace hoardwell::testing
