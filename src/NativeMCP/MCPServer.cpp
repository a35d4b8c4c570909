#include "NativeMCP/MCPServer.h"

#include <algorithm>

#include "NativeMCP/JSONRPC.h"

namespace hoardwell {

using jsonrpc::ErrorCode;
using jsonrpc::IncomingMessage;
using jsonrpc::ProtocolError;

const std::vector<std::string>& MCPServer::supportedProtocolVersions() {
    static const std::vector<std::string> versions = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
    return versions;
}

MCPServer::MCPServer(MCPServerIdentity identity, std::vector<MCPToolDefinition> tools, Runner runner, Send send,
                     Cancel cancel)
    : identity_(std::move(identity)),
      tools_(std::move(tools)),
      runner_(std::move(runner)),
      send_(std::move(send)),
      cancel_(std::move(cancel)) {
    worker_ = std::thread([this] { work(); });
}

MCPServer::~MCPServer() {
    stop();
}

void MCPServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (cancel_) cancel_();
    if (worker_.joinable()) worker_.join();
}

void MCPServer::receiveOversized() {
    send_(jsonrpc::errorMessage(nullptr, ErrorCode::invalidRequest, jsonrpc::standardMessage(ErrorCode::invalidRequest)));
}

void MCPServer::receive(std::string_view text) {
    auto message = jsonrpc::parse(text);
    if (message.refusal) {
        send_(jsonrpc::errorMessage(nullptr, *message.refusal, jsonrpc::standardMessage(*message.refusal)));
        return;
    }
    IncomingMessage incoming = jsonrpc::classify(message.value);
    switch (incoming.kind) {
    case IncomingMessage::Kind::notification:
    case IncomingMessage::Kind::response:
        return;
    case IncomingMessage::Kind::invalid:
        send_(jsonrpc::errorMessage(incoming.id, ErrorCode::invalidRequest,
                                    jsonrpc::standardMessage(ErrorCode::invalidRequest)));
        return;
    case IncomingMessage::Kind::request:
        break;
    }
    try {
        dispatch(incoming.id, incoming.method, incoming.params);
    } catch (const ProtocolError& error) {
        send_(jsonrpc::errorMessage(incoming.id, error.code(), error.what()));
    } catch (const std::exception& error) {
        send_(jsonrpc::errorMessage(incoming.id, ErrorCode::internalError, error.what()));
    }
}

void MCPServer::dispatch(const nlohmann::json& id, const std::string& method, const nlohmann::json& params) {
    if (method == "initialize") {
        send_(jsonrpc::resultMessage(id, initialize(params)));
    } else if (method == "ping") {
        send_(jsonrpc::resultMessage(id, nlohmann::json::object()));
    } else if (method == "tools/list") {
        send_(jsonrpc::resultMessage(id, listTools()));
    } else if (method == "tools/call") {
        callTool(id, params);
    } else {
        throw ProtocolError(ErrorCode::methodNotFound, std::string(jsonrpc::standardMessage(ErrorCode::methodNotFound)));
    }
}

nlohmann::json MCPServer::initialize(const nlohmann::json& params) const {
    const nlohmann::json* requested = nullptr;
    if (params.is_object()) {
        if (auto found = params.find("protocolVersion"); found != params.end() && found->is_string())
            requested = &*found;
    }
    if (!requested)
        throw ProtocolError(ErrorCode::invalidParams, std::string(jsonrpc::standardMessage(ErrorCode::invalidParams)));

    const auto& versions = supportedProtocolVersions();
    // A revision we speak is echoed; for any other we offer our newest and the client decides.
    std::string version = std::find(versions.begin(), versions.end(), *requested) != versions.end()
                              ? requested->get<std::string>()
                              : versions.front();
    return {
        {"protocolVersion", version},
        {"capabilities", {{"tools", {{"listChanged", false}}}}},
        {"serverInfo", {{"name", identity_.name}, {"version", identity_.version}}},
        {"instructions", identity_.instructions},
    };
}

nlohmann::json MCPServer::listTools() const {
    auto list = nlohmann::json::array();
    for (const auto& tool : tools_) list.push_back(tool.tool());
    return {{"tools", std::move(list)}};
}

void MCPServer::callTool(const nlohmann::json& id, const nlohmann::json& params) {
    const auto invalidParams = [] {
        return ProtocolError(ErrorCode::invalidParams, std::string(jsonrpc::standardMessage(ErrorCode::invalidParams)));
    };
    if (!params.is_object()) throw invalidParams();
    auto name = params.find("name");
    if (name == params.end() || !name->is_string()) throw invalidParams();

    auto tool = std::find_if(tools_.begin(), tools_.end(),
                             [&](const MCPToolDefinition& definition) { return definition.name == *name; });
    if (tool == tools_.end()) throw ProtocolError(ErrorCode::invalidParams, "Unknown tool");

    MCPArgumentMap arguments;
    if (auto given = params.find("arguments"); given != params.end() && !given->is_null()) {
        if (!given->is_object()) throw invalidParams();
        arguments = given->get<MCPArgumentMap>();
    }
    tool->validate(arguments);
    Job job{id, tool->command(arguments)};
    {
        std::lock_guard lock(mutex_);
        // A client that sends calls faster than they run must not grow the helper without bound.
        if (jobs_.size() >= maxWaitingCalls)
            throw ProtocolError(ErrorCode::internalError,
                                "Too many tool calls are waiting. Send more once earlier calls are answered.");
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void MCPServer::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        OperationResult result = runner_(job.commandLine);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        nlohmann::json answer = {
            {"content", nlohmann::json::array({{{"type", "text"}, {"text", std::move(result.text)}}})},
            {"isError", !result.success},
        };
        send_(jsonrpc::resultMessage(job.id, std::move(answer)));
    }
}

}  // namespace hoardwell
