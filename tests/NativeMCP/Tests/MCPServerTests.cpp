/*
 * Tests the MCP server end to end by feeding it raw JSON-RPC lines through receive() and checking
 * the JSON it sends back and the tool runs it asks for. Each test builds a fresh ServerProbe,
 * which supplies the server's tool-run callback, its send callback and a callback that calls
 * release(). All three share one mutex and condition variable, so a test can block until enough
 * messages or runs have arrived, up to patience. Holding runs lets tests see what the server
 * answers while a call waits, and what stop() does to queued and running calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MCP/HoardwellMCP.h"
#include "NativeMCP/MCPServer.h"
#include "TestSupport/Patience.h"

using namespace hoardwell;
using Json = nlohmann::json;
using hoardwell::testing::patience;

namespace {

// A server whose tool runs are answered by the test and whose messages are collected.
class ServerProbe {
public:
    // The name, version and instructions given here are what the initialize test expects back as
    // serverInfo and instructions, and HoardwellMCP::tools() is the tool set the tools/list and
    // tools/call tests rely on.
    ServerProbe()
        : server_({"Hoardwell", "2.3.4", "Be careful."}, HoardwellMCP::tools(),
                  [this](const std::vector<std::string>& words) { return run(words); },
                  [this](const Json& message) {
                      // The send callback may be called from the server's own thread, so it takes
                      // the lock and wakes any test blocked in sent().
                      std::lock_guard lock(mutex_);
                      sent_.push_back(message);
                      changed_.notify_all();
                  },
                  [this] { release(); }) {}

    MCPServer& server() { return server_; }

    // Messages sent so far, waiting until at least `count` have come; a failure when they
    // had not within patience.
    std::vector<Json> sent(size_t count) {
        std::unique_lock lock(mutex_);
        // wait_for with a predicate returns false only if patience ran out with too few messages;
        // the failure is recorded but whatever did arrive is still returned, so callers check the
        // size themselves.
        if (!changed_.wait_for(lock, patience, [&] { return sent_.size() >= count; }))
            ADD_FAILURE() << "the server had sent " << sent_.size() << " of " << count << " messages after "
                          << patience.count() / 1000 << " s";
        // Returns a copy, so the caller can inspect it after the lock is dropped while the server
        // may still be sending.
        return sent_;
    }

    // Holds every tool run until release().
    void hold() {
        std::lock_guard lock(mutex_);
        // No notify is needed here because nothing waits for held_ to become true.
        held_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        // Wakes every run blocked in run() as well as any waiter in sent() or waitForRuns().
        changed_.notify_all();
    }
    void answerWith(OperationResult result) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(result);
    }
    std::vector<std::vector<std::string>> runs() {
        std::lock_guard lock(mutex_);
        return runs_;
    }
    // Waits until at least `count` runs have started; a failure when they had not within
    // patience.
    void waitForRuns(size_t count) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, patience, [&] { return runs_.size() >= count; }))
            ADD_FAILURE() << runs_.size() << " of " << count << " tool runs had started after "
                          << patience.count() / 1000 << " s";
    }

private:
    // Records the words and notifies before blocking, so waitForRuns() sees a held run as already
    // started. Waiting releases the mutex, so sends and the other probe methods keep working
    // meanwhile. answer_ is read only after release, so answerWith() must come before the run
    // ends.
    OperationResult run(const std::vector<std::string>& words) {
        std::unique_lock lock(mutex_);
        runs_.push_back(words);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        return answer_;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Json> sent_;
    std::vector<std::vector<std::string>> runs_;
    bool held_ = false;
    // By default every run succeeds with the text "{}".
    OperationResult answer_{true, "{}"};
    MCPServer server_;  // last: its worker thread uses the members above
};

// params is left out entirely when null, so request(3, "tools/list") has no "params" key.
Json request(const Json& id, const std::string& method, const Json& params = nullptr) {
    Json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    if (!params.is_null()) message["params"] = params;
    return message;
}

Json error(const Json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

}  // namespace

// Every line goes to a fresh probe and is followed by a ping with id "after", which shows the
// server kept working. Unreadable ids such as an object, 1.5 or null are answered with a null id.
// Notifications, unknown notification methods and incoming results or errors get no reply.
TEST(MCPServer, AnswersMalformedMessagesAsJSONRPCSaysAndStaysSilentForNotifications) {
    struct Case {
        std::string line;
        std::optional<Json> answer;
    };
    const Case cases[] = {
        {"{not json", error(nullptr, -32700, "Parse error")},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"", error(nullptr, -32700, "Parse error")},
        {"\"\xFF\"", error(nullptr, -32700, "Parse error")},
        {"[]", error(nullptr, -32600, "Invalid Request")},
        {"[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}]", error(nullptr, -32600, "Invalid Request")},
        {"42", error(nullptr, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":1})", error(1, -32600, "Invalid Request")},
        {R"({"jsonrpc":"1.0","id":2,"method":"ping"})", error(2, -32600, "Invalid Request")},
        {R"({"id":3,"method":"ping"})", error(3, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":4,"method":7})", error(4, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":5,"method":"ping","params":"x"})", error(5, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})", error(nullptr, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", error(nullptr, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", error(nullptr, -32600, "Invalid Request")},
        {R"({"jsonrpc":"2.0","id":6,"method":"resources/list"})", error(6, -32601, "Method not found")},
        {R"({"jsonrpc":"2.0","id":"seven","method":"ping"})",
         Json{{"jsonrpc", "2.0"}, {"id", "seven"}, {"result", Json::object()}}},
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", std::nullopt},
        {R"({"jsonrpc":"2.0","method":"no/such/method"})", std::nullopt},
        {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"nope"}})", std::nullopt},
        {R"({"jsonrpc":"2.0","id":8,"result":{}})", std::nullopt},
        {R"({"jsonrpc":"2.0","id":9,"error":{"code":1,"message":"x"}})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ServerProbe probe;
        probe.server().receive(c.line);
        probe.server().receive(R"({"jsonrpc":"2.0","id":"after","method":"ping"})");
        // For a silent case a stray reply would arrive before the ping's answer, so the back()
        // check below would then fail.
        auto sent = probe.sent(c.answer ? 2 : 1);
        ASSERT_EQ(sent.size(), c.answer ? 2u : 1u);
        if (c.answer) {
            EXPECT_EQ(sent.front(), *c.answer);
        }
        EXPECT_EQ(sent.back()["id"], "after");
    }
}

// The 510 case makes 512 levels and is accepted; 511 makes 513 and is refused. The 100,000 case
// checks that very deep input gets the same error with a null id.
TEST(MCPServer, RefusesNestingDeeperThan512LevelsAsAnInvalidRequest) {
    // The message object and "params" are two levels; the arrays add the rest.
    const auto ping = [](int arrays) {
        // For example, ping(2) makes params {"x":[[]]}.
        return R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" + std::string(arrays, '[') +
               std::string(arrays, ']') + "}}";
    };
    struct Case {
        int arrays;
        Json answer;
    };
    const Case cases[] = {
        {510, Json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", Json::object()}}},
        {511, error(nullptr, -32600, "Invalid Request")},
        {100'000, error(nullptr, -32600, "Invalid Request")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrays);
        ServerProbe probe;
        probe.server().receive(ping(c.arrays));
        EXPECT_EQ(probe.sent(1).front(), c.answer);
    }
}

// Each listed revision is echoed back, an unknown string such as "1999-01-01" gets "2025-11-25",
// and a non-string or missing version is Invalid params.
TEST(MCPServer, InitializeNegotiatesTheProtocolRevision) {
    struct Case {
        Json requested;
        std::optional<std::string> answered;  // nothing: invalid params
    };
    const Case cases[] = {
        {"2024-11-05", "2024-11-05"}, {"2025-03-26", "2025-03-26"}, {"2025-06-18", "2025-06-18"},
        {"2025-11-25", "2025-11-25"}, {"1999-01-01", "2025-11-25"}, {42, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested.dump());
        ServerProbe probe;
        Json params = {{"capabilities", Json::object()}, {"clientInfo", {{"name", "test"}, {"version", "1"}}}};
        // The null case leaves protocolVersion out of params altogether.
        if (!c.requested.is_null()) params["protocolVersion"] = c.requested;
        probe.server().receive(request(1, "initialize", params).dump());
        Json answer = probe.sent(1).front();
        if (!c.answered) {
            EXPECT_EQ(answer, error(1, -32602, "Invalid params"));
            continue;
        }
        EXPECT_EQ(answer["result"],
                  (Json{{"protocolVersion", *c.answered},
                        {"capabilities", {{"tools", {{"listChanged", false}}}}},
                        {"serverInfo", {{"name", "Hoardwell"}, {"version", "2.3.4"}}},
                        {"instructions", "Be careful."}}));
    }
}

// Covers a missing or non-string name, non-object arguments, case-sensitive tool names, unknown
// arguments, a missing item for item_get, and bad decision or limit values. Each is refused with
// -32602 and its own message.
TEST(MCPServer, ToolCallFailuresAreProtocolErrorsAndNothingRuns) {
    struct Case {
        Json params;
        Json error;
    };
    const Case cases[] = {
        {nullptr, error(1, -32602, "Invalid params")},
        {{{"arguments", Json::object()}}, error(1, -32602, "Invalid params")},
        {{{"name", 5}}, error(1, -32602, "Invalid params")},
        {{{"name", "items_list"}, {"arguments", {1, 2}}}, error(1, -32602, "Invalid params")},
        {{{"name", "delete_everything"}}, error(1, -32602, "Unknown tool")},
        {{{"name", "App_Status"}}, error(1, -32602, "Unknown tool")},
        {{{"name", "app_status"}, {"arguments", {{"x", 1}}}}, error(1, -32602, "Unknown argument")},
        {{{"name", "item_get"}}, error(1, -32602, "Missing item")},
        {{{"name", "items_list"}, {"arguments", {{"decision", "later"}}}}, error(1, -32602, "Invalid decision")},
        {{{"name", "items_list"}, {"arguments", {{"limit", "ten"}}}}, error(1, -32602, "limit must be finite")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.dump());
        ServerProbe probe;
        probe.server().receive(request(1, "tools/call", c.params).dump());
        EXPECT_EQ(probe.sent(1).front(), c.error);
        // Calls run in order, so a run queued by the refused call would come first.
        probe.server().receive(request(2, "tools/call", {{"name", "warnings_list"}}).dump());
        // Waiting for the second reply means the warnings_list run has finished, so runs() holds
        // every run the server has started.
        probe.sent(2);
        EXPECT_EQ(probe.runs(), (std::vector<std::vector<std::string>>{{"warnings"}}));
    }
}

// The run's output becomes the single text content either way, and isError is true only when the
// run failed. Arguments become command-line words, so decision "sell" and limit 10 give {"items",
// "--decision", "sell", "--limit", "10"}.
TEST(MCPServer, ToolCallAnswersWithOneTextAndTheRunsOutcome) {
    for (bool success : {true, false}) {
        ServerProbe probe;
        probe.answerWith({success, success ? "{\"items\":[]}" : "snapshot.json is missing"});
        Json params = {{"name", "items_list"}, {"arguments", {{"decision", "sell"}, {"limit", 10}}}};
        probe.server().receive(request(7, "tools/call", params).dump());
        Json answer = probe.sent(1).front();
        EXPECT_EQ(answer["id"], 7);
        EXPECT_EQ(answer["result"], (Json{{"content", {{{"type", "text"}, {"text", success ? "{\"items\":[]}"
                                                                                             : "snapshot.json is missing"}}}},
                                          {"isError", !success}}));
        EXPECT_EQ(probe.runs(),
                  (std::vector<std::vector<std::string>>{{"items", "--decision", "sell", "--limit", "10"}}));
    }
}

// While the two tool calls are held, the tools/list and ping requests are answered first. An
// explicit null arguments is accepted like no arguments.
TEST(MCPServer, AnswersOtherRequestsWhileToolCallsWaitTheirTurn) {
    ServerProbe probe;
    probe.hold();
    probe.server().receive(request(1, "tools/call", {{"name", "app_status"}}).dump());
    probe.server().receive(request(2, "tools/call", {{"name", "warnings_list"}, {"arguments", nullptr}}).dump());
    probe.server().receive(request(3, "tools/list").dump());
    probe.server().receive(request(4, "ping").dump());
    auto early = probe.sent(2);
    ASSERT_EQ(early.size(), 2u);
    EXPECT_EQ(early[0]["id"], 3);
    // Five is the number of tools in HoardwellMCP::tools().
    EXPECT_EQ(early[0]["result"]["tools"].size(), 5u);
    EXPECT_EQ(early[1]["id"], 4);

    probe.release();
    // After release the held calls are answered in the order they arrived, after the two early
    // replies.
    auto all = probe.sent(4);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2]["id"], 1);
    EXPECT_EQ(all[3]["id"], 2);
    EXPECT_EQ(probe.runs(), (std::vector<std::vector<std::string>>{{"status"}, {"warnings"}}));
}

// Three calls are queued and runs are held, so one call is running and two are waiting when stop()
// is called.
TEST(MCPServer, StoppingDropsWaitingCallsAndCancelsTheRunningOneUnanswered) {
    ServerProbe probe;
    probe.hold();
    for (int id = 1; id <= 3; ++id)
        probe.server().receive(request(id, "tools/call", {{"name", "app_status"}}).dump());
    // Waiting for the first run to start ensures stop() has a running call to cancel, not just
    // queued ones.
    probe.waitForRuns(1);
    probe.server().stop();  // returns only once the held run was cancelled
    EXPECT_EQ(probe.runs().size(), 1u);
    // sent(0) returns at once; an empty list shows that neither the cancelled call nor the dropped
    // ones were answered.
    EXPECT_TRUE(probe.sent(0).empty());
}
