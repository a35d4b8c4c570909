#include <csignal>
#include <string>
#include <vector>

#include "MCP/HoardwellMCP.h"

int main(int argc, char** argv) {
    // A client that goes away mid-answer must not kill the helper with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return hoardwell::HoardwellMCP::main(arguments);
}
