#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hoardwell {

struct OperationResult {
    bool success = false;
    std::string text;

    bool operator==(const OperationResult&) const = default;
};

struct ExecutorLimits {
    std::chrono::milliseconds timeLimit{25'000};
    std::chrono::milliseconds pollInterval{25};
    std::uintmax_t maxResponseBytes = 2'100'000;
};

// Runs the bundle's command-line tool once per call, one call at a time, in a private
// folder under the temporary folder, and turns what it printed into a result. Never throws.
class NativeOperationExecutor {
public:
    NativeOperationExecutor(std::filesystem::path app, std::string cliName, ExecutorLimits limits = {});
    ~NativeOperationExecutor();
    NativeOperationExecutor(const NativeOperationExecutor&) = delete;
    NativeOperationExecutor& operator=(const NativeOperationExecutor&) = delete;

    OperationResult execute(const std::vector<std::string>& arguments);

    // From any thread: the running call's tool is killed and its folder removed before
    // that call returns, and every later call fails at once.
    void shutDown();

    const std::filesystem::path& app() const { return app_; }
    const std::string& cliName() const { return cliName_; }

private:
    OperationResult executeInFolder(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
    void reapAbandoned();

    std::filesystem::path app_;
    std::string cliName_;
    ExecutorLimits limits_;
    std::mutex turn_;
    std::atomic<bool> shuttingDown_{false};
    // Processes that outlived their time limit; collected later so none stays a zombie.
    std::vector<pid_t> abandoned_;
};

}  // namespace hoardwell
