#pragma once

#include <string>
#include <vector>

#include "NativeMCP/MCPToolDefinition.h"
#include "NativeMCP/NativeOperationExecutor.h"

namespace hoardwell::HoardwellMCP {

// The helper's five read-only tools, in the order they are listed.
std::vector<MCPToolDefinition> tools();

// Runs the helper with the command-line arguments after its own path; returns the exit status.
int main(const std::vector<std::string>& arguments, ExecutorLimits limits = {});

}  // namespace hoardwell::HoardwellMCP
