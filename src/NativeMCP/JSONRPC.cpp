#include "NativeMCP/JSONRPC.h"

namespace hoardwell::jsonrpc {

std::string_view standardMessage(ErrorCode code) {
    switch (code) {
    case ErrorCode::parseError: return "Parse error";
    case ErrorCode::invalidRequest: return "Invalid Request";
    case ErrorCode::methodNotFound: return "Method not found";
    case ErrorCode::invalidParams: return "Invalid params";
    case ErrorCode::internalError: return "Internal error";
    }
    return "Internal error";
}

namespace {

// JSON-RPC ids are strings or integers; null and fractional ids are refused.
bool isUsableId(const nlohmann::json& id) {
    return id.is_string() || id.is_number_integer();
}

struct TooDeep {};

}  // namespace

ParsedMessage parse(std::string_view text) {
    // The callback sees each container before it is entered, at the depth of its parent.
    const auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= maxNestingDepth) throw TooDeep{};
        return true;
    };
    try {
        auto value = nlohmann::json::parse(text, limitDepth, false);
        if (value.is_discarded()) return {nullptr, ErrorCode::parseError};
        return {std::move(value), std::nullopt};
    } catch (const TooDeep&) {
        return {nullptr, ErrorCode::invalidRequest};
    }
}

IncomingMessage classify(const nlohmann::json& message) {
    IncomingMessage incoming;
    if (!message.is_object()) return incoming;

    auto id = message.find("id");
    bool hasId = id != message.end();
    if (hasId && isUsableId(*id)) incoming.id = *id;

    auto version = message.find("jsonrpc");
    bool versionOK = version != message.end() && version->is_string() && *version == "2.0";
    auto method = message.find("method");

    if (method == message.end()) {
        bool answers = message.contains("result") || message.contains("error");
        if (versionOK && answers && hasId) incoming.kind = IncomingMessage::Kind::response;
        return incoming;
    }
    if (!versionOK || !method->is_string()) return incoming;
    if (hasId && !isUsableId(*id)) return incoming;
    if (auto params = message.find("params"); params != message.end()) {
        if (!params->is_object() && !params->is_array()) return incoming;
        incoming.params = *params;
    }
    incoming.method = method->get<std::string>();
    incoming.kind = hasId ? IncomingMessage::Kind::request : IncomingMessage::Kind::notification;
    return incoming;
}

nlohmann::json resultMessage(const nlohmann::json& id, nlohmann::json result) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json errorMessage(const nlohmann::json& id, ErrorCode code, std::string_view message) {
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"error", {{"code", static_cast<int>(code)}, {"message", std::string(message)}}}};
}

}  // namespace hoardwell::jsonrpc
