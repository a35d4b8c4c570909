#pragma once

#include <string>
#include <vector>

#include "NativeMCP/MCPToolDefinition.h"

namespace hoardwell::MCPTools {

// A tool without arguments of its own that always runs the command-line tool with `commandLine`.
MCPToolDefinition simple(std::string name, std::string description, std::vector<std::string> commandLine,
                         bool readOnly, bool destructive, bool external);

}  // namespace hoardwell::MCPTools
