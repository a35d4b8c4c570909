// Feeds arbitrary bytes to the helper's protocol server as one incoming message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MCP/HoardwellMCP.h"
#include "NativeMCP/MCPServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hoardwell::MCPServer server(
        {"Hoardwell", "1.0", "Fuzzing."}, hoardwell::HoardwellMCP::tools(),
        [](const std::vector<std::string>&) { return hoardwell::OperationResult{true, "{}"}; },
        [](const nlohmann::json& message) {
            (void)message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        });
    server.receive(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
