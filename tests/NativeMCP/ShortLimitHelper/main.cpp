// The helper with a time limit short enough for a test to wait for it, and long enough
// that a request sent along with a call is answered first on a busy machine too.
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "MCP/HoardwellMCP.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    hoardwell::ExecutorLimits limits;
    limits.timeLimit = std::chrono::seconds(2);
    return hoardwell::HoardwellMCP::main(arguments, limits);
}
