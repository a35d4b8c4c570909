#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hoardwell::jsonrpc {

enum class ErrorCode : int {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
};

// "Parse error", "Invalid Request", ... as JSON-RPC 2.0 names them.
std::string_view standardMessage(ErrorCode code);

// A failure that reaches the peer as a JSON-RPC error object with this code and text.
class ProtocolError : public std::runtime_error {
public:
    ProtocolError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

// One decoded message from the peer.
struct IncomingMessage {
    enum class Kind {
        request,       // method and id: must be answered
        notification,  // method without id: never answered
        response,      // a result or error for a request of ours: we send none, so it is dropped
        invalid,       // answered with invalidRequest, under `id` when it was usable, else null
    };
    Kind kind = Kind::invalid;
    nlohmann::json id;  // null unless the message carried a usable id
    std::string method;
    nlohmann::json params;  // null when absent
};

// Deeper nesting is refused while parsing: copying, printing or freeing such a value
// recurses once per level, and a few hundred kilobytes of brackets would exhaust the stack.
inline constexpr int maxNestingDepth = 512;

// A message's text as JSON, or why it is refused: parseError when it is not JSON,
// invalidRequest when it nests deeper than maxNestingDepth.
struct ParsedMessage {
    nlohmann::json value;
    std::optional<ErrorCode> refusal;
};
ParsedMessage parse(std::string_view text);

IncomingMessage classify(const nlohmann::json& message);

nlohmann::json resultMessage(const nlohmann::json& id, nlohmann::json result);
nlohmann::json errorMessage(const nlohmann::json& id, ErrorCode code, std::string_view message);

}  // namespace hoardwell::jsonrpc
