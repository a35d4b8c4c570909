#include "TestSupport/Patience.h"

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace hoardwell::testing {

namespace {

// A start of the program promising the bound does far more than a trivial one (loading
// its libraries, its own work): a machine that delays the trivial start by d delays it by
// about this many times d.
constexpr int workOfAProgramStart = 25;

std::chrono::milliseconds oneTrivialStart() {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    char program[] = "/bin/true";
    char* arguments[] = {program, nullptr};
    if (::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) != 0) return {};
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace

std::chrono::milliseconds machineDelay() {
    std::chrono::milliseconds longest{0};
    for (int i = 0; i < 3; ++i) longest = std::max(longest, oneTrivialStart());
    return longest;
}

std::optional<std::string> promiseBroken(std::string_view what, std::chrono::milliseconds measured,
                                         std::chrono::milliseconds promise) {
    if (measured <= promise) return std::nullopt;
    const std::chrono::milliseconds machine = machineDelay();
    if (measured <= promise + machine * workOfAProgramStart) return std::nullopt;
    return std::string(what) + " took " + std::to_string(measured.count()) + " ms, over the promised " +
           std::to_string(promise.count()) + " ms; a trivial program took " + std::to_string(machine.count()) +
           " ms from start to end just after, so the machine's delay explains at most " +
           std::to_string((machine * workOfAProgramStart).count()) + " ms of it";
}

}  // namespace hoardwell::testing
