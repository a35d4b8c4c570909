#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A check that cannot run for want of a tool (or of another thing the machine lacks)
// skips on a developer's machine, saying why, and fails under CI, where scripts/setup has
// installed everything and a skip would hide a check that never ran.
//
//   HOARDWELL_QREQUIRE_TOOL("openbox", "openbox");       // in a QtTest function
//   HOARDWELL_GREQUIRE_TOOL("python3", "python3");       // in a GoogleTest test
//   HOARDWELL_GREQUIRE(fs::exists(file), "no real addon files at " + file.string());
//
// The tool is the command looked up on PATH, the package the Debian package holding it.

namespace hoardwell::testing {

// Whether CI is set to anything but "", "0" or "false".
bool runsUnderCI();

// The executable file `command` on PATH; empty when there is none.
std::filesystem::path findTool(std::string_view command);

// "<command> is not installed (Debian package <package>)".
std::string missingTool(std::string_view command, std::string_view package);

// What a check that cannot run reports: the reason, and under CI that this fails it.
std::string unmetRequirement(const std::string& reason);

}  // namespace hoardwell::testing

#define HOARDWELL_QREQUIRE(condition, reason)                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            const std::string unmet_ = ::hoardwell::testing::unmetRequirement(reason);             \
            if (::hoardwell::testing::runsUnderCI()) QFAIL(unmet_.c_str());                        \
            QSKIP(unmet_.c_str());                                                                 \
        }                                                                                          \
    } while (false)

#define HOARDWELL_QREQUIRE_TOOL(command, package)                                                  \
    HOARDWELL_QREQUIRE(!::hoardwell::testing::findTool(command).empty(),                           \
                       ::hoardwell::testing::missingTool(command, package))

#define HOARDWELL_GREQUIRE(condition, reason)                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            const std::string unmet_ = ::hoardwell::testing::unmetRequirement(reason);             \
            if (::hoardwell::testing::runsUnderCI()) GTEST_FAIL() << unmet_;                       \
            GTEST_SKIP() << unmet_;                                                                \
        }                                                                                          \
    } while (false)

#define HOARDWELL_GREQUIRE_TOOL(command, package)                                                  \
    HOARDWELL_GREQUIRE(!::hoardwell::testing::findTool(command).empty(),                           \
                       ::hoardwell::testing::missingTool(command, package))
