#include "TestSupport/Patience.h"

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>

extern char** environ;

namespace hoardwell::testing {

namespace {

// A start of the program promising the bound does far more than a trivial one (loading
// its libraries, its own work): a machine that delays the trivial start by d delays it by
// about this many times d.
constexpr int workOfAProgramStart = 25;

// Long enough that a thread waking up spends its head start and gets its fair share.
constexpr auto busyProcessorTime = std::chrono::milliseconds(50);

std::chrono::nanoseconds threadProcessorTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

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

bool waitUntil(const std::function<bool()>& happened, std::chrono::milliseconds ceiling) {
    const auto deadline = std::chrono::steady_clock::now() + ceiling;
    for (;;) {
        if (happened()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::chrono::milliseconds millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

std::chrono::milliseconds machineDelay() {
    std::chrono::milliseconds longest{0};
    for (int i = 0; i < 3; ++i) longest = std::max(longest, oneTrivialStart());
    return longest;
}

double processorStretch() {
    double longest = 1;
    for (int i = 0; i < 3; ++i) {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto processorStart = threadProcessorTime();
        while (threadProcessorTime() - processorStart < busyProcessorTime) {
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        longest = std::max(longest, wall / std::chrono::duration<double>(busyProcessorTime));
    }
    return longest;
}

std::optional<std::string> promiseBroken(std::string_view what, std::chrono::milliseconds measured,
                                         std::chrono::milliseconds promise) {
    if (measured <= promise) return std::nullopt;
    const std::chrono::milliseconds machine = machineDelay();
    const double stretch = processorStretch();
    const auto allowed = std::chrono::duration_cast<std::chrono::milliseconds>(promise * stretch) +
                         machine * workOfAProgramStart;
    if (measured <= allowed) return std::nullopt;
    return std::string(what) + " took " + std::to_string(measured.count()) + " ms, over the promised " +
           std::to_string(promise.count()) + " ms; just after, a trivial program took " +
           std::to_string(machine.count()) + " ms from start to end and a busy loop " + std::to_string(stretch) +
           " times its processor time, so the machine's delay explains at most " +
           std::to_string((allowed - promise).count()) + " ms of it";
}

}  // namespace hoardwell::testing
