#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "NativeMCP/MCPArgument.h"

namespace hoardwell {

// A call's arguments: argument name to JSON value. Integers and floating-point numbers
// stay distinct kinds.
using MCPArgumentMap = nlohmann::json::object_t;

struct MCPToolDefinition {
    // Builds the command-line tool's arguments from a map that passed `validate`; may throw
    // jsonrpc::ProtocolError. Stateless, so it may run on any thread.
    using Command = std::function<std::vector<std::string>(const MCPArgumentMap&)>;

    std::string name;
    std::string description;
    bool readOnly = true;
    bool destructive = false;
    bool external = false;
    std::vector<MCPArgument> arguments;
    Command command;

    // The tool record of a "tools/list" answer.
    nlohmann::json tool() const;

    // Throws jsonrpc::ProtocolError (invalid params, or internal error for an unknown type).
    void validate(const MCPArgumentMap& arguments) const;
};

}  // namespace hoardwell
