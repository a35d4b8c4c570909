#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "HelperClient.h"
#include "Platform/Files.h"
#include "TestBundle.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* wrongBundleText = "Use the MCP server bundled with the matching installed app.";
constexpr const char* helperMissingText =
    "The matching app's MCP helper is missing. Reinstall an MCP-enabled release.";

// The stand-in command-line tool: prints its arguments, one bracketed word each.
constexpr const char* echoTool = R"sh(for word in "$@"; do printf '[%s]' "$word"; done)sh";

// A folder of its own for each test, used as the helper's temporary folder too.
class HelperProgramTest : public ::testing::Test {
protected:
    TemporaryFolder root;
    fs::path temporary = root.path / "tmp";
    std::map<std::string, std::string> environment{{"TMPDIR", temporary.string()}};

    void SetUp() override { fs::create_directories(temporary); }
    void TearDown() override { EXPECT_EQ(callFolders(temporary), std::vector<std::string>{}); }

    TestBundle servingBundle(const char* tool = echoTool, const fs::path& program = HOARDWELL_MCP_HELPER) {
        TestBundle bundle(root.path / "Hoardwell.app");
        bundle.installHelper(program);
        bundle.installTool(tool);
        return bundle;
    }

    static std::string toolText(const Json& answer) { return answer["result"]["content"][0]["text"]; }
};

std::string executablePath(pid_t pid) {
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").string();
}

}  // namespace

TEST_F(HelperProgramTest, RefusesToStartOutsideTheMatchingBundle) {
    struct Case {
        const char* name;
        std::function<std::pair<fs::path, std::vector<std::string>>(const fs::path& root)> setup;
        const char* text;
    };
    const auto loose = [](const fs::path& root) {
        fs::create_directories(root / "bin");
        fs::copy_file(HOARDWELL_MCP_HELPER, root / "bin" / "hoardwell-mcp");
        return root / "bin" / "hoardwell-mcp";
    };
    const auto inBundle = [](const fs::path& root, std::optional<std::string> identifier) {
        TestBundle bundle(root / "Hoardwell.app", std::move(identifier));
        bundle.installHelper();
        bundle.installTool(echoTool);
        return bundle.helper();
    };
    const Case cases[] = {
        {"another identifier",
         [&](const fs::path& root) { return std::pair{inBundle(root, "dev.corvane.other"), std::vector<std::string>{}}; },
         wrongBundleText},
        {"identifier in another case",
         [&](const fs::path& root) {
             return std::pair{inBundle(root, "dev.corvane.Hoardwell"), std::vector<std::string>{}};
         },
         wrongBundleText},
        {"no identifier",
         [&](const fs::path& root) { return std::pair{inBundle(root, std::nullopt), std::vector<std::string>{}}; },
         wrongBundleText},
        {"no Info.plist",
         [&](const fs::path& root) {
             auto helper = inBundle(root, "dev.corvane.hoardwell");
             fs::remove(root / "Hoardwell.app" / "Contents" / "Info.plist");
             return std::pair{helper, std::vector<std::string>{}};
         },
         wrongBundleText},
        {"--app alone",
         [&](const fs::path& root) {
             return std::pair{inBundle(root, "dev.corvane.hoardwell"), std::vector<std::string>{"--app"}};
         },
         wrongBundleText},
        {"another argument",
         [&](const fs::path& root) {
             return std::pair{inBundle(root, "dev.corvane.hoardwell"), std::vector<std::string>{"--verbose"}};
         },
         wrongBundleText},
        {"--app and one more",
         [&](const fs::path& root) {
             auto helper = inBundle(root, "dev.corvane.hoardwell");
             return std::pair{helper, std::vector<std::string>{"--app", (root / "Hoardwell.app").string(), "x"}};
         },
         wrongBundleText},
        {"loose copy", [&](const fs::path& root) { return std::pair{loose(root), std::vector<std::string>{}}; },
         wrongBundleText},
        {"--app to a folder that is no .app",
         [&](const fs::path& root) {
             TestBundle bundle(root / "Hoardwell");
             bundle.installHelper();
             return std::pair{loose(root), std::vector<std::string>{"--app", bundle.app.string()}};
         },
         wrongBundleText},
        {"--app to nothing",
         [&](const fs::path& root) {
             return std::pair{loose(root), std::vector<std::string>{"--app", (root / "Gone.app").string()}};
         },
         wrongBundleText},
        {"--app to a matching bundle without helper",
         [&](const fs::path& root) {
             TestBundle bundle(root / "Hoardwell.app");
             return std::pair{loose(root), std::vector<std::string>{"--app", bundle.app.string()}};
         },
         helperMissingText},
        {"--app to a matching bundle whose helper is not executable",
         [&](const fs::path& root) {
             TestBundle bundle(root / "Hoardwell.app");
             bundle.installHelper();
             fs::permissions(bundle.helper(), fs::perms::owner_read | fs::perms::owner_write);
             return std::pair{loose(root), std::vector<std::string>{"--app", bundle.app.string()}};
         },
         helperMissingText},
        {"--app to a matching bundle whose helper cannot be run",
         [&](const fs::path& root) {
             TestBundle bundle(root / "Hoardwell.app");
             std::ofstream(bundle.helper()) << "not a program\n";
             fs::permissions(bundle.helper(), fs::perms::owner_all);
             return std::pair{loose(root), std::vector<std::string>{"--app", bundle.app.string()}};
         },
         "Could not start the installed app's MCP helper."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder caseRoot;
        auto [program, arguments] = c.setup(caseRoot.path);
        HelperClient client(program, arguments, environment);
        client.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
        auto status = client.endAfter("a start it must refuse");
        ASSERT_TRUE(status.has_value());
        EXPECT_NE(*status, 0);
        EXPECT_EQ(client.process.error(), std::string(c.text) + "\n");
        EXPECT_EQ(client.process.output(), "");
    }
}

TEST_F(HelperProgramTest, ServesFromInsideTheBundleUntilTheClientCloses) {
    auto bundle = servingBundle();
    HelperClient client(bundle.helper(), {}, environment);

    Json initialized = client.initialize();
    EXPECT_EQ(initialized["result"]["serverInfo"], (Json{{"name", "Hoardwell"}, {"version", "2.3.4"}}));
    EXPECT_EQ(initialized["result"]["protocolVersion"], "2025-06-18");
    EXPECT_EQ(initialized["result"]["instructions"],
              "Control only this installed app through its named MCP tools. Start with app_status and discovery. "
              "Use stable returned IDs. Ask before destructive actions or installing updates. Never read or edit "
              "the app's database, preferences or credentials directly.");

    Json listed = client.request(1, "tools/list");
    std::vector<std::string> names;
    for (const auto& tool : listed["result"]["tools"]) names.push_back(tool["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"app_status", "inventory_summary", "items_list", "item_get",
                                               "warnings_list"}));

    struct Case {
        const char* tool;
        Json arguments;
        const char* words;
    };
    const Case cases[] = {
        {"app_status", nullptr, "[status]"},
        {"inventory_summary", Json::object(), "[summary]"},
        {"items_list", {{"decision", "sell"}, {"limit", 10}}, "[items][--decision][sell][--limit][10]"},
        {"items_list", {{"query", "Ore; rm -rf ~"}}, "[items][--query][Ore; rm -rf ~]"},
        {"item_get", {{"item", "Linen Cloth"}}, "[item][Linen Cloth]"},
        {"warnings_list", nullptr, "[warnings]"},
    };
    int id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        Json answer = client.callTool(++id, c.tool, c.arguments);
        EXPECT_EQ(answer["id"], id);
        EXPECT_EQ(answer["result"]["isError"], false);
        EXPECT_EQ(toolText(answer), c.words);
    }

    EXPECT_EQ(client.endInput(), 0);
}

TEST_F(HelperProgramTest, ReportsVersionOneWithoutAShortVersion) {
    TestBundle bundle(root.path / "Hoardwell.app", "dev.corvane.hoardwell", std::nullopt);
    bundle.installHelper();
    HelperClient client(bundle.helper(), {}, environment);
    EXPECT_EQ(client.initialize()["result"]["serverInfo"]["version"], "1.0");
}

TEST_F(HelperProgramTest, HandsOverToTheBundlesOwnHelper) {
    auto bundle = servingBundle();
    fs::create_directories(root.path / "elsewhere" / "deeper");
    fs::copy_file(HOARDWELL_MCP_HELPER, root.path / "elsewhere" / "hoardwell-mcp");
    fs::create_directory_symlink(bundle.app, root.path / "elsewhere" / "Linked.app");
    fs::create_directory_symlink(bundle.app, root.path / "elsewhere" / "linked-without-extension");
    fs::create_symlink(bundle.helper(), root.path / "elsewhere" / "hoardwell-mcp-link");

    struct Case {
        const char* name;
        fs::path program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"copy with --app", root.path / "elsewhere" / "hoardwell-mcp", {"--app", bundle.app.string()}},
        {"--app through a symbolic link", root.path / "elsewhere" / "hoardwell-mcp",
         {"--app", (root.path / "elsewhere" / "Linked.app").string()}},
        {"--app through a link whose name is no bundle", root.path / "elsewhere" / "hoardwell-mcp",
         {"--app", (root.path / "elsewhere" / "linked-without-extension").string()}},
        {"--app with dot components", root.path / "elsewhere" / "hoardwell-mcp",
         {"--app", (root.path / "elsewhere" / "deeper" / ".." / "." / "Linked.app").string()}},
        {"own copy named with --app", bundle.helper(), {"--app", bundle.app.string()}},
        {"symbolic link to the bundle's helper", root.path / "elsewhere" / "hoardwell-mcp-link", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperClient client(c.program, c.arguments, environment);
        Json initialized = client.initialize();
        EXPECT_EQ(initialized["result"]["serverInfo"]["version"], "2.3.4");
        EXPECT_EQ(executablePath(client.process.pid()), fs::canonical(bundle.helper()).string());
        EXPECT_EQ(toolText(client.callTool(1, "app_status")), "[status]");
        EXPECT_EQ(client.endInput(), 0);
    }
}

TEST_F(HelperProgramTest, RefusesBadCallsAsProtocolErrorsAndKeepsServing) {
    auto bundle = servingBundle();
    HelperClient client(bundle.helper(), {}, environment);
    client.initialize();

    struct Case {
        std::string line;
        Json error;  // null: no answer
    };
    const auto call = [](const Json& params) {
        return Json{{"jsonrpc", "2.0"}, {"id", 5}, {"method", "tools/call"}, {"params", params}}.dump();
    };
    const auto error = [](const Json& id, int code, const char* message) {
        return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
    };
    const Case cases[] = {
        {call({{"name", "sell_everything"}}), error(5, -32602, "Unknown tool")},
        {call({{"name", "app_status"}, {"arguments", {{"verbose", true}}}}), error(5, -32602, "Unknown argument")},
        {call({{"name", "item_get"}, {"arguments", Json::object()}}), error(5, -32602, "Missing item")},
        {call({{"name", "items_list"}, {"arguments", {{"decision", "Sell"}}}}), error(5, -32602, "Invalid decision")},
        {call({{"name", "items_list"}, {"arguments", {{"limit", "all"}}}}), error(5, -32602, "limit must be finite")},
        {"{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":", error(nullptr, -32700, "Parse error")},
        {"{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"ping\",\"params\":{\"pad\":\"" + std::string(1 << 20, 'x') + "\"}}",
         error(nullptr, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":8,"method":"prompts/list"})", error(8, -32601, "Method not found")},
        {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"app_status"}})", nullptr},
        {R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":3}})", nullptr},
    };
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 120));
        client.sendLine(c.line);
        if (!c.error.is_null()) {
            EXPECT_EQ(client.receive(), c.error);
        }
        Json pong = client.request(++id, "ping");
        EXPECT_EQ(pong, (Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", Json::object()}}));
    }
}

TEST_F(HelperProgramTest, RefusesDeeplyNestedMessagesAndKeepsServing) {
    auto bundle = servingBundle();
    HelperClient client(bundle.helper(), {}, environment);
    client.initialize();
    const Json refused = {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "Invalid Request"}}}};
    int id = 100;
    for (int levels : {10'000, 100'000, 1'000'000}) {
        const std::string nested = std::string(levels, '[') + std::string(levels, ']');
        const std::string params[] = {
            R"("method":"ping","params":{"x":)" + nested + "}",
            R"("method":"tools/call","params":{"name":"app_status","arguments":{"x":)" + nested + "}}",
            R"("method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":)" + nested + "}",
        };
        for (const auto& rest : params) {
            SCOPED_TRACE(std::to_string(levels) + " levels, " + rest.substr(0, 30));
            client.sendLine(R"({"jsonrpc":"2.0","id":1,)" + rest + "}");
            EXPECT_EQ(client.receive(), refused);
            ++id;
            EXPECT_EQ(client.request(id, "ping"), (Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", Json::object()}}));
        }
    }
}

TEST_F(HelperProgramTest, PassesTheToolsFailuresOnAsErrorResults) {
    struct Case {
        const char* tool;
        bool isError;
        std::string text;
    };
    const Case cases[] = {
        {"printf 'No inventory snapshot yet.' >&2; exit 1", true, "No inventory snapshot yet."},
        {"printf 'caf\\351'", false, "App response was not UTF-8."},
        {"head -c 2100001 /dev/zero | tr '\\0' a", true, "App response exceeded the supported size."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        auto bundle = servingBundle(c.tool);
        HelperClient client(bundle.helper(), {}, environment);
        Json answer = client.callTool(1, "app_status");
        EXPECT_EQ(answer["result"]["isError"], c.isError);
        EXPECT_EQ(toolText(answer), c.text);
    }
}

TEST_F(HelperProgramTest, TimesOutASlowToolWhileStillAnsweringOtherRequests) {
    auto bundle = servingBundle("exec sleep 30", HOARDWELL_MCP_SHORT_LIMIT_HELPER);
    HelperClient client(bundle.helper(), {}, environment);
    client.initialize();
    // In one write, so that only the helper stands between the ping and its answer.
    const Json call = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", "app_status"}}}};
    client.sendLine(call.dump() + "\n" + Json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "ping"}}.dump());
    EXPECT_EQ(client.receive()["id"], 2);
    Json answer = client.receive();
    EXPECT_EQ(answer["id"], 1);
    EXPECT_EQ(answer["result"]["isError"], true);
    EXPECT_EQ(toolText(answer), "App operation timed out. Inspect current state before retrying a change.");
    EXPECT_EQ(client.endInput(), 0);
}

TEST_F(HelperProgramTest, AnswersFromTheRealToolInTheBuildBundle) {
    const fs::path dataHome = root.path / "data";
    fs::create_directories(dataHome / "Hoardwell");
    auto env = environment;
    env["XDG_DATA_HOME"] = dataHome.string();
    HelperClient client(fs::path(HOARDWELL_BUILD_BUNDLE) / "Contents" / "Helpers" / "hoardwell-mcp", {}, env);
    client.initialize();

    Json missing = client.callTool(1, "app_status");
    EXPECT_EQ(missing["result"]["isError"], true);
    EXPECT_NE(toolText(missing).find("No inventory snapshot yet"), std::string::npos) << toolText(missing);

    fs::copy_file(fs::path(HOARDWELL_FIXTURES) / "cli" / "snapshot.json", dataHome / "Hoardwell" / "snapshot.json");
    Json listed = client.callTool(2, "items_list", {{"decision", "keep"}, {"limit", 5}});
    ASSERT_EQ(listed["result"]["isError"], false) << toolText(listed);
    Json items = Json::parse(toolText(listed));
    ASSERT_EQ(items["items"].size(), 1u);
    EXPECT_EQ(items["items"][0]["name"], "Linen Cloth");

    Json item = Json::parse(toolText(client.callTool(3, "item_get", {{"item", "2589#bound"}})));
    EXPECT_EQ(item["item"]["decision"], "soulbound");
}

// A tool that records its process ID and then hangs for longer than any wait of the test.
class HangingToolTest : public HelperProgramTest {
protected:
    fs::path pidFile = root.path / "tool.pid";
    const std::string waited = std::to_string(patience.count() / 1000) + " s";

    TestBundle hangingBundle() {
        const auto hang = std::chrono::duration_cast<std::chrono::seconds>(2 * patience).count();
        return servingBundle(("echo $$ > '" + pidFile.string() + "'; exec sleep " + std::to_string(hang)).c_str());
    }

    // The tool's process ID once it has started.
    pid_t startedTool() {
        pid_t pid = -1;
        const bool started = waitUntil([&] {
            const std::string line = readFileIfPresent(pidFile).value_or("");
            if (!line.ends_with('\n')) return false;
            pid = std::stoi(line);
            return true;
        });
        if (!started) ADD_FAILURE() << "the tool had not started after " << waited;
        return pid;
    }

    // Whether the process is gone, not merely orphaned (it may take a moment to be reaped).
    static bool ends(pid_t pid) {
        return waitUntil([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; });
    }

    // The helper's exit status once it has ended, which it promises within a second of a
    // termination signal or the end of its input: `event`, sent at `sent`. It is watched
    // without reading its output, which would let a helper stuck writing go on.
    std::optional<int> promptEnd(HelperClient& client, std::chrono::steady_clock::time_point sent,
                                 const std::string& event) {
        const pid_t pid = client.process.pid();
        const bool ended = waitUntil([pid] {
            siginfo_t info{};
            return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid;
        });
        const auto took = millisecondsSince(sent);
        if (!ended) {
            ADD_FAILURE() << "the helper still ran " << waited << " after " << event;
            return std::nullopt;
        }
        if (auto broken = promiseBroken("the helper's end after " + event, took, 1s)) ADD_FAILURE() << *broken;
        return client.process.wait();
    }

    static void callThreeTimes(HelperClient& client) {
        for (int id = 1; id <= 3; ++id)
            client.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", "app_status"}}}});
    }
};

TEST_F(HangingToolTest, ClosingInputEndsTheHelperAtOnceWithItsCalls) {
    auto bundle = hangingBundle();
    HelperClient client(bundle.helper(), {}, environment);
    callThreeTimes(client);
    pid_t tool = startedTool();

    const auto closed = std::chrono::steady_clock::now();
    client.process.closeInput();
    EXPECT_EQ(promptEnd(client, closed, "its input closed"), 0);
    EXPECT_EQ(client.process.output(), "");
    EXPECT_TRUE(ends(tool)) << "the tool still ran " << waited << " after the helper ended";
}

TEST_F(HangingToolTest, RefusesCallsBeyondThirtyTwoWaitingAtOnce) {
    auto bundle = hangingBundle();
    HelperClient client(bundle.helper(), {}, environment);
    callThreeTimes(client);
    startedTool();
    // Calls 2 and 3 wait; so do 4 to 33. The next ones find the queue full.
    for (int id = 4; id <= 36; ++id)
        client.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", "app_status"}}}});
    for (int id = 34; id <= 36; ++id) {
        Json answer = client.receive();
        EXPECT_EQ(answer["id"], id);
        EXPECT_EQ(answer["error"]["code"], -32603);
    }
    EXPECT_EQ(client.endInput(), 0);
}

TEST_F(HangingToolTest, TerminationSignalsEndTheRunningToolAndRemoveItsFolder) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(pidFile);
        auto bundle = hangingBundle();
        HelperClient client(bundle.helper(), {}, environment);
        callThreeTimes(client);
        pid_t tool = startedTool();
        ASSERT_EQ(callFolders(temporary).size(), 1u);

        const auto sent = std::chrono::steady_clock::now();
        ::kill(client.process.pid(), signal);
        EXPECT_EQ(promptEnd(client, sent, strsignal(signal)), 128 + signal);
        EXPECT_TRUE(ends(tool)) << "the tool still ran " << waited << " after the helper ended";
        EXPECT_EQ(callFolders(temporary), std::vector<std::string>{});
    }
}

TEST_F(HangingToolTest, AKilledHelpersToolDiesWithItAndTheNextHelperRemovesItsFolder) {
    auto bundle = hangingBundle();
    {
        HelperClient client(bundle.helper(), {}, environment);
        callThreeTimes(client);
        pid_t tool = startedTool();
        ::kill(client.process.pid(), SIGKILL);
        EXPECT_EQ(client.endAfter("SIGKILL"), 128 + SIGKILL);
        EXPECT_TRUE(ends(tool)) << "the tool still ran " << waited << " after the helper was killed";
    }
    auto left = callFolders(temporary);
    ASSERT_EQ(left.size(), 1u);

    // The next helper removes it, and a helper that runs keeps its own.
    fs::remove(pidFile);
    HelperClient busy(bundle.helper(), {}, environment);
    callThreeTimes(busy);
    startedTool();
    auto busyFolders = callFolders(temporary);
    ASSERT_EQ(busyFolders.size(), 1u);
    EXPECT_NE(busyFolders, left);

    HelperClient next(bundle.helper(), {}, environment);
    EXPECT_EQ(next.request(1, "ping")["result"], Json::object());
    EXPECT_EQ(callFolders(temporary), busyFolders);
    for (auto* client : {&busy, &next}) EXPECT_EQ(client->endInput(), 0);
}

// A client that sends requests but never reads the answers: once the output pipe is full
// every write of the helper waits, and a signal or the end of input must still end it,
// without first answering the requests queued behind, which no one would read.
TEST_F(HangingToolTest, AClientThatNeverReadsCannotKeepTheHelperFromEnding) {
    struct Ending {
        const char* what;
        int signal;  // 0: closing the input
    };
    for (const Ending& ending : {Ending{"SIGTERM", SIGTERM}, Ending{"SIGINT", SIGINT}, Ending{"SIGHUP", SIGHUP},
                                 Ending{"its input closed", 0}}) {
        SCOPED_TRACE(ending.what);
        fs::remove(pidFile);
        auto bundle = hangingBundle();
        HelperClient client(bundle.helper(), {}, environment);
        client.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", "app_status"}}}});
        pid_t tool = startedTool();
        // Far more answers than the output pipe holds, and a queue behind them that takes
        // seconds to answer.
        const int queued = client.process.enlargeInput(1 << 20) / 64;
        ASSERT_GT(queued, 10000);
        for (int id = 2; id < queued; ++id) client.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/list"}});
        ASSERT_TRUE(waitUntil([&] { return client.process.outputPipeFull(); }))
            << "the helper's answers had not filled its output pipe after " << waited;

        const auto sent = std::chrono::steady_clock::now();
        if (ending.signal != 0)
            ::kill(client.process.pid(), ending.signal);
        else
            client.process.closeInput();
        EXPECT_EQ(promptEnd(client, sent, ending.what), ending.signal != 0 ? 128 + ending.signal : 0);
        EXPECT_TRUE(ends(tool)) << "the tool still ran " << waited << " after the helper ended";
        EXPECT_EQ(callFolders(temporary), std::vector<std::string>{});
    }
}
