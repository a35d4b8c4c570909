// The helper with a time limit short enough for a test to wait for it.
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "MCP/HoardwellMCP.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    hoardwell::ExecutorLimits limits;
    limits.timeLimit = std::chrono::milliseconds(600);
    return hoardwell::HoardwellMCP::main(arguments, limits);
}
