#include "NativeMCP/MCPToolDefinition.h"

#include <algorithm>
#include <cmath>

#include "NativeMCP/JSONRPC.h"

namespace hoardwell {

using jsonrpc::ErrorCode;
using jsonrpc::ProtocolError;

nlohmann::json MCPToolDefinition::tool() const {
    auto properties = nlohmann::json::object();
    auto required = nlohmann::json::array();
    for (const auto& argument : arguments) {
        nlohmann::json property = {{"type", argument.type}, {"description", argument.description}};
        if (argument.type == "string") property["maxLength"] = argument.maxBytes;
        if (!argument.choices.empty()) property["enum"] = argument.choices;
        properties[argument.name] = std::move(property);
        if (argument.required) required.push_back(argument.name);
    }
    return {
        {"name", name},
        {"description", description},
        {"inputSchema",
         {{"type", "object"},
          {"properties", std::move(properties)},
          {"required", std::move(required)},
          {"additionalProperties", false}}},
        {"annotations", {{"readOnlyHint", readOnly}, {"destructiveHint", destructive}, {"openWorldHint", external}}},
    };
}

namespace {

bool isAcceptedString(const MCPArgument& argument, const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > static_cast<size_t>(std::max(argument.maxBytes, 0))) return false;
    if (text.find('\0') != std::string::npos) return false;
    if (argument.choices.empty()) return true;
    return std::find(argument.choices.begin(), argument.choices.end(), text) != argument.choices.end();
}

bool isFiniteNumber(const nlohmann::json& value) {
    if (value.is_number_integer()) return true;
    return value.is_number_float() && std::isfinite(value.get<double>());
}

}  // namespace

void MCPToolDefinition::validate(const MCPArgumentMap& given) const {
    for (const auto& entry : given) {
        bool known = std::any_of(arguments.begin(), arguments.end(),
                                 [&](const MCPArgument& argument) { return argument.name == entry.first; });
        if (!known) throw ProtocolError(ErrorCode::invalidParams, "Unknown argument");
    }
    for (const auto& argument : arguments) {
        auto found = given.find(argument.name);
        if (found == given.end()) {
            if (argument.required) throw ProtocolError(ErrorCode::invalidParams, "Missing " + argument.name);
            continue;
        }
        const auto& value = found->second;
        if (argument.type == "string") {
            if (!isAcceptedString(argument, value))
                throw ProtocolError(ErrorCode::invalidParams, "Invalid " + argument.name);
        } else if (argument.type == "boolean") {
            if (!value.is_boolean())
                throw ProtocolError(ErrorCode::invalidParams, argument.name + " must be boolean");
        } else if (argument.type == "number") {
            if (!isFiniteNumber(value))
                throw ProtocolError(ErrorCode::invalidParams, argument.name + " must be finite");
        } else {
            throw ProtocolError(ErrorCode::internalError, "Unsupported schema");
        }
    }
}

}  // namespace hoardwell
