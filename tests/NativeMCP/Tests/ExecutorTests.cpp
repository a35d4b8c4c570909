#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "NativeMCP/NativeOperationExecutor.h"
#include "Platform/Files.h"
#include "TestBundle.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::testing;
namespace fs = std::filesystem;

namespace {

constexpr const char* timedOutText = "App operation timed out. Inspect current state before retrying a change.";
constexpr const char* oversizedText = "App response exceeded the supported size.";
constexpr const char* notUTF8Text = "App response was not UTF-8.";

// A bundle with a stand-in tool, and a private temporary folder for the calls' folders.
class ExecutorTest : public ::testing::Test {
protected:
    TemporaryFolder root;
    fs::path temporary = root.path / "tmp";
    TestBundle bundle{root.path / "Hoardwell.app"};
    std::optional<ScopedVariable> tmpdir;

    void SetUp() override {
        fs::create_directories(temporary);
        tmpdir.emplace("TMPDIR", temporary.string());
    }
    void TearDown() override { EXPECT_EQ(callFolders(temporary), std::vector<std::string>{}); }

    OperationResult run(const std::string& script, const std::vector<std::string>& arguments = {"status"},
                        ExecutorLimits limits = patientLimits()) {
        bundle.installTool(script);
        NativeOperationExecutor executor(bundle.app, "hoardwell", limits);
        return executor.execute(arguments);
    }

    // A tool that does not time out here only ends slowly because the machine is busy.
    static ExecutorLimits patientLimits() {
        ExecutorLimits limits;
        limits.timeLimit = patience;
        return limits;
    }
};

// This test's own processes, the tools it started among them: their IDs and whether each
// has ended and waits to be collected.
std::map<pid_t, bool> childProcesses() {
    std::map<pid_t, bool> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        const std::string stat = readFileIfPresent(entry.path() / "stat").value_or("");
        std::istringstream rest(stat.substr(stat.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == ::getpid()) children[std::stoi(name)] = state == "Z";
    }
    return children;
}

}  // namespace

TEST_F(ExecutorTest, TurnsExitStatusAndPrintedTextIntoResults) {
    struct Case {
        const char* script;
        OperationResult result;
    };
    const Case cases[] = {
        {"printf '{}'", {true, "{}"}},
        {"printf 'broken' >&2; printf 'ignored'; exit 2", {false, "broken"}},
        {"exit 1", {false, ""}},
        {"printf 'half' >&2; kill -KILL $$", {false, "half"}},
        {"printf 'caf\\303\\251 \\342\\234\\223'", {true, "caf\xC3\xA9 \xE2\x9C\x93"}},
        {"printf 'bad \\377'", {true, notUTF8Text}},
        {"printf '\\300\\257'", {true, notUTF8Text}},
        {"printf '\\355\\240\\200'", {true, notUTF8Text}},
        {"printf 'bad \\377' >&2; exit 3", {false, notUTF8Text}},
        {"printf 'bad \\377' >&2; printf ok", {true, "ok"}},
        // The tool's standard input is the null device, so reading it ends at once.
        {"cat; printf done", {true, "done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.result);
    }
}

TEST_F(ExecutorTest, ChecksTheChosenFilesSizeBeforeReadingIt) {
    struct Case {
        const char* script;
        OperationResult result;
    };
    const std::string exact(2'100'000, 'a');
    const Case cases[] = {
        {"head -c 2100000 /dev/zero | tr '\\0' a", {true, exact}},
        {"head -c 2100001 /dev/zero | tr '\\0' a", {false, oversizedText}},
        {"head -c 2100001 /dev/zero | tr '\\0' a >&2; exit 1", {false, oversizedText}},
        {"head -c 2100001 /dev/zero | tr '\\0' a; printf small >&2; exit 1", {false, "small"}},
        {"head -c 2100001 /dev/zero | tr '\\0' a >&2; printf small", {true, "small"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.result);
    }
}

TEST_F(ExecutorTest, PassesArgumentsAsSeparateWordsWithTheHelpersEnvironment) {
    ScopedVariable probe("HOARDWELL_PROBE", "inherited");
    auto result = run(R"sh(for word in "$@"; do printf '[%s]' "$word"; done; printf '%s' "$HOARDWELL_PROBE")sh",
                      {"items", "--query", "a b; $(touch pwned) *", "", "it's"});
    EXPECT_EQ(result, (OperationResult{true, "[items][--query][a b; $(touch pwned) *][][it's]inherited"}));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ExecutorTest, RunsEachCallInItsOwnPrivateFolder) {
    auto result = run(R"sh(output=$(readlink /proc/$$/fd/1); error=$(readlink /proc/$$/fd/2)
folder=$(dirname "$output")
printf '%s %s %s %s %s' "$(basename "$folder")" "$(stat -c %a "$folder")" \
  "$(basename "$output")" "$(stat -c %a "$output")" "$(stat -c %a "$error")")sh");
    ASSERT_TRUE(result.success) << result.text;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        result.text, match,
        std::regex("corvane-mcp-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12} 700 output.json 600 600")))
        << result.text;
}

// The tool sleeps past any wait of the test, so only the time limit ends it in time.
TEST_F(ExecutorTest, TerminatesAToolThatOutlivesTheTimeLimit) {
    ExecutorLimits limits;
    limits.timeLimit = std::chrono::milliseconds(300);
    const auto hang = std::chrono::duration_cast<std::chrono::seconds>(2 * patience).count();
    const auto started = std::chrono::steady_clock::now();
    auto result = run("exec sleep " + std::to_string(hang), {"status"}, limits);
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(result, (OperationResult{false, timedOutText}));
    EXPECT_LT(elapsed, patience) << "the call waited for the tool's own end";
    // Ended by the terminate signal: gone, or a zombie until the next call collects it.
    EXPECT_TRUE(waitUntil([] {
        for (const auto& [pid, ended] : childProcesses())
            if (!ended) return false;
        return true;
    })) << "the tool still ran " << patience.count() / 1000 << " s after its time limit";
}

TEST_F(ExecutorTest, LaunchAndFolderFailuresBecomeFailureResults) {
    NativeOperationExecutor missing(root.path / "Other.app", "hoardwell");
    auto result = missing.execute({"status"});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.text.rfind("App operation failed: ", 0), 0u) << result.text;
    EXPECT_NE(result.text.find("No such file or directory"), std::string::npos) << result.text;

    bundle.installTool("printf never");
    fs::permissions(bundle.tool(), fs::perms::owner_read | fs::perms::owner_write);
    NativeOperationExecutor notExecutable(bundle.app, "hoardwell");
    result = notExecutable.execute({"status"});
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.text.find("Permission denied"), std::string::npos) << result.text;

    ScopedVariable gone("TMPDIR", (root.path / "no-such-folder").string());
    fs::permissions(bundle.tool(), fs::perms::owner_all);
    NativeOperationExecutor noFolder(bundle.app, "hoardwell");
    result = noFolder.execute({"status"});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.text.rfind("App operation failed: ", 0), 0u) << result.text;
}

TEST_F(ExecutorTest, RunsSimultaneousCallsOneAfterTheOther) {
    const fs::path lock = root.path / "lock";
    bundle.installTool("mkdir '" + lock.string() + "' || { printf overlap >&2; exit 9; }\nsleep 0.2\nrmdir '" +
                       lock.string() + "'\nbasename \"$(dirname \"$(readlink /proc/$$/fd/1)\")\"");
    NativeOperationExecutor executor(bundle.app, "hoardwell", patientLimits());
    OperationResult first, second;
    std::thread other([&] { first = executor.execute({"status"}); });
    second = executor.execute({"status"});
    other.join();
    EXPECT_TRUE(first.success) << first.text;
    EXPECT_TRUE(second.success) << second.text;
    EXPECT_NE(first.text, second.text);
}
