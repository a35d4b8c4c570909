#include "TestBundle.h"

#include <fstream>

namespace hoardwell::testing {

namespace fs = std::filesystem;

TestBundle::TestBundle(fs::path appPath, std::optional<std::string> identifier, std::optional<std::string> version)
    : app(std::move(appPath)) {
    fs::create_directories(helpers());
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    if (identifier) plist += "\t<key>CFBundleIdentifier</key>\n\t<string>" + *identifier + "</string>\n";
    if (version) plist += "\t<key>CFBundleShortVersionString</key>\n\t<string>" + *version + "</string>\n";
    plist += "\t<key>CFBundleExecutable</key>\n\t<string>Hoardwell</string>\n</dict>\n</plist>\n";
    std::ofstream(app / "Contents" / "Info.plist", std::ios::binary) << plist;
}

// Copied beside and renamed over, so a helper still running from an earlier case keeps
// its own file and the copy never meets "Text file busy".
void TestBundle::installHelper(const fs::path& program) const {
    fs::path staged = helper();
    staged += ".new";
    fs::copy_file(program, staged, fs::copy_options::overwrite_existing);
    fs::permissions(staged, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::rename(staged, helper());
}

void TestBundle::installTool(std::string_view script) const {
    writeScript(tool(), script);
}

void writeScript(const fs::path& path, std::string_view script) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "#!/bin/sh\n" << script << "\n";
    }
    fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> callFolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (name.rfind("corvane-mcp-", 0) == 0 || name.rfind(".corvane-mcp-", 0) == 0) names.push_back(name);
    }
    return names;
}

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    if (previous_)
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace hoardwell::testing
