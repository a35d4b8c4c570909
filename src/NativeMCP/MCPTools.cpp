#include "NativeMCP/MCPTools.h"

namespace hoardwell::MCPTools {

MCPToolDefinition simple(std::string name, std::string description, std::vector<std::string> commandLine,
                         bool readOnly, bool destructive, bool external) {
    MCPToolDefinition definition;
    definition.name = std::move(name);
    definition.description = std::move(description);
    definition.readOnly = readOnly;
    definition.destructive = destructive;
    definition.external = external;
    definition.command = [commandLine = std::move(commandLine)](const MCPArgumentMap&) { return commandLine; };
    return definition;
}

}  // namespace hoardwell::MCPTools
