#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "NativeMCP/MCPToolDefinition.h"
#include "NativeMCP/NativeOperationExecutor.h"

namespace hoardwell {

struct MCPServerIdentity {
    std::string name;
    std::string version;
    std::string instructions;
};

// The Model Context Protocol over JSON-RPC 2.0 for a server that offers tools only.
// Messages arrive through `receive` on one thread; tool calls run one after another on a
// worker thread, so "tools/list", "ping" and errors are answered while a call runs.
class MCPServer {
public:
    using Send = std::function<void(const nlohmann::json& message)>;  // called from both threads
    using Runner = std::function<OperationResult(const std::vector<std::string>& commandLine)>;
    // Ends the run in progress early; called from the thread that stops the server.
    using Cancel = std::function<void()>;

    // Tool calls waiting for their turn beyond this many are refused at once.
    static constexpr size_t maxWaitingCalls = 32;

    // Protocol revisions we speak, newest first.
    static const std::vector<std::string>& supportedProtocolVersions();

    MCPServer(MCPServerIdentity identity, std::vector<MCPToolDefinition> tools, Runner runner, Send send,
              Cancel cancel = {});
    ~MCPServer();
    MCPServer(const MCPServer&) = delete;
    MCPServer& operator=(const MCPServer&) = delete;

    // One message's text, without its line end.
    void receive(std::string_view text);
    // A message longer than the transport accepts.
    void receiveOversized();
    // The client has gone: calls not yet started are dropped and the running one is
    // cancelled, unanswered. Returns once the worker has ended.
    void stop();

private:
    struct Job {
        nlohmann::json id;
        std::vector<std::string> commandLine;
    };

    void dispatch(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
    nlohmann::json initialize(const nlohmann::json& params) const;
    nlohmann::json listTools() const;
    void callTool(const nlohmann::json& id, const nlohmann::json& params);
    void work();

    MCPServerIdentity identity_;
    std::vector<MCPToolDefinition> tools_;
    Runner runner_;
    Send send_;
    Cancel cancel_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace hoardwell
