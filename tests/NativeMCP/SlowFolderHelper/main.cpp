// The helper with a pause just after it makes any folder of a call, so that other helpers
// starting meanwhile meet that folder half made. Its own mkdir stands in for the C
// library's: a program's definition takes precedence over a shared library's.
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "MCP/HoardwellMCP.h"

extern "C" int mkdir(const char* path, mode_t mode) {
    const long made = ::syscall(SYS_mkdirat, AT_FDCWD, path, mode);
    if (made == 0 && std::strstr(path, "corvane-mcp-") != nullptr)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return static_cast<int>(made);
}

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    hoardwell::ExecutorLimits limits;
    limits.pollInterval = std::chrono::milliseconds(2);
    return hoardwell::HoardwellMCP::main(arguments, limits);
}
