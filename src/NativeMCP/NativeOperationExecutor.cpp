#include "NativeMCP/NativeOperationExecutor.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "Platform/Files.h"
#include "Platform/UTF8.h"
#include "Platform/UUID.h"

extern char** environ;

namespace hoardwell {

namespace {

constexpr const char* timedOutText = "App operation timed out. Inspect current state before retrying a change.";
constexpr const char* oversizedText = "App response exceeded the supported size.";
constexpr const char* notUTF8Text = "App response was not UTF-8.";

struct Failure {
    std::string description;
};

[[noreturn]] void fail(int error, const std::filesystem::path& path) {
    throw Failure{path.string() + ": " + std::system_category().message(error)};
}

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) fail(errno, path);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

pid_t launch(const std::filesystem::path& executable, const std::vector<std::string>& arguments, int outputFd,
             int errorFd) {
    SpawnSetup setup;
    ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, outputFd, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, errorFd, STDERR_FILENO);

    // The helper ignores SIGPIPE and may run this on a thread with signals blocked; the
    // tool starts with the ordinary dispositions.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    ::posix_spawnattr_setsigmask(&setup.attributes, &noneBlocked);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(executable.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int error = ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) fail(error, executable);
    return pid;
}

}  // namespace

NativeOperationExecutor::NativeOperationExecutor(std::filesystem::path app, std::string cliName, ExecutorLimits limits)
    : app_(std::move(app)), cliName_(std::move(cliName)), limits_(limits) {}

NativeOperationExecutor::~NativeOperationExecutor() {
    reapAbandoned();
}

void NativeOperationExecutor::reapAbandoned() {
    std::erase_if(abandoned_, [](pid_t pid) {
        int status = 0;
        pid_t result = ::waitpid(pid, &status, WNOHANG);
        return result == pid || (result < 0 && errno == ECHILD);
    });
}

OperationResult NativeOperationExecutor::execute(const std::vector<std::string>& arguments) {
    std::lock_guard turn(turn_);
    reapAbandoned();

    std::filesystem::path folder;
    try {
        folder = std::filesystem::temp_directory_path() / ("corvane-mcp-" + makeUUID());
        if (::mkdir(folder.c_str(), 0700) != 0) fail(errno, folder);
        if (::chmod(folder.c_str(), 0700) != 0) fail(errno, folder);
    } catch (const Failure& failure) {
        return {false, "App operation failed: " + failure.description};
    } catch (const std::exception& error) {
        return {false, std::string("App operation failed: ") + error.what()};
    }

    OperationResult result = executeInFolder(folder, arguments);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

OperationResult NativeOperationExecutor::executeInFolder(const std::filesystem::path& folder,
                                                         const std::vector<std::string>& arguments) {
    try {
        const auto outputPath = folder / "output.json";
        const auto errorPath = folder / "error.json";
        OpenFile output(outputPath);
        OpenFile error(errorPath);

        const auto executable = app_ / "Contents" / "Helpers" / cliName_;
        pid_t pid = launch(executable, arguments, output.fd(), error.fd());
        const auto deadline = std::chrono::steady_clock::now() + limits_.timeLimit;

        int status = 0;
        for (;;) {
            pid_t finished = ::waitpid(pid, &status, WNOHANG);
            if (finished == pid) break;
            if (finished < 0 && errno != EINTR) fail(errno, executable);
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGTERM);
                abandoned_.push_back(pid);
                return {false, timedOutText};
            }
            std::this_thread::sleep_for(limits_.pollInterval);
        }

        const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const auto& chosen = succeeded ? outputPath : errorPath;
        struct stat info {};
        if (::stat(chosen.c_str(), &info) != 0) fail(errno, chosen);
        if (static_cast<std::uintmax_t>(info.st_size) > limits_.maxResponseBytes) return {false, oversizedText};

        std::string text = readFile(chosen);
        if (!isValidUTF8(text)) return {succeeded, notUTF8Text};
        return {succeeded, std::move(text)};
    } catch (const Failure& failure) {
        return {false, "App operation failed: " + failure.description};
    } catch (const std::exception& error) {
        return {false, std::string("App operation failed: ") + error.what()};
    }
}

}  // namespace hoardwell
