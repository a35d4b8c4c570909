#pragma once

#include <string>
#include <vector>

#include "NativeMCP/MCPToolDefinition.h"
#include "NativeMCP/NativeOperationExecutor.h"

namespace hoardwell::AppMCPServer {

// Finds and checks the application bundle this helper belongs to (or the one named by
// "--app"), hands over to that bundle's own helper when this is another copy, then serves
// `tools` over standard input and output until the client closes its end.
// `arguments` are the command-line arguments after the program's own path.
// Throws jsonrpc::ProtocolError with the start-up failure's text.
void run(const std::string& name, const std::string& bundleIdentifier, const std::string& cliName,
         std::vector<MCPToolDefinition> tools, const std::vector<std::string>& arguments,
         ExecutorLimits limits = {});

}  // namespace hoardwell::AppMCPServer
