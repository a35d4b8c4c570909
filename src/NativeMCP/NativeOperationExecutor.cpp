#include "NativeMCP/NativeOperationExecutor.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "NativeMCP/CallFolder.h"
#include "Platform/Files.h"
#include "Platform/UTF8.h"

extern char** environ;

namespace hoardwell {

namespace {

constexpr const char* timedOutText = "App operation timed out. Inspect current state before retrying a change.";
constexpr const char* oversizedText = "App response exceeded the supported size.";
constexpr const char* notUTF8Text = "App response was not UTF-8.";
constexpr const char* shutDownText = "App operation failed: the helper is shutting down.";

// Its text is the path, ": " and the system's description of the error.
[[noreturn]] void fail(int error, const std::filesystem::path& path) {
    throw std::system_error(error, std::system_category(), path.string());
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

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    result.reserve(words.size() + 1);
    for (auto& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// Between fork and exec only async-signal-safe calls: the helper has other threads.
[[noreturn]] void becomeTool(const char* executable, char* const* argv, int nullFd, int outputFd, int errorFd,
                             int reportFd, pid_t helper) {
    // The tool dies with the thread that started it, even when the helper is killed
    // outright; a helper already gone before this line is caught by the check after it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() != helper) ::_exit(127);
    ::dup2(nullFd, STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(errorFd, STDERR_FILENO);
    // The helper ignores SIGPIPE and blocks its termination signals; the tool starts with
    // the ordinary dispositions.
    struct sigaction ordinary {};
    ordinary.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &ordinary, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(executable, argv, environ);
    int error = errno;
    [[maybe_unused]] auto written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

pid_t launch(const std::filesystem::path& executable, const std::vector<std::string>& arguments, int outputFd,
             int errorFd) {
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(executable.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto argv = pointers(words);

    int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullFd < 0) fail(errno, "/dev/null");
    // The child writes exec's error here; a successful exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        int error = errno;
        ::close(nullFd);
        fail(error, executable);
    }
    pid_t helper = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) becomeTool(words.front().c_str(), argv.data(), nullFd, outputFd, errorFd, report[1], helper);
    int forkError = errno;
    ::close(nullFd);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        fail(forkError, executable);
    }
    int execError = 0;
    ssize_t count = 0;
    do count = ::read(report[0], &execError, sizeof execError);
    while (count < 0 && errno == EINTR);
    ::close(report[0]);
    if (count == static_cast<ssize_t>(sizeof execError)) {
        ::waitpid(pid, nullptr, 0);
        fail(execError, executable);
    }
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

void NativeOperationExecutor::shutDown() {
    shuttingDown_ = true;
}

OperationResult NativeOperationExecutor::execute(const std::vector<std::string>& arguments) {
    std::lock_guard turn(turn_);
    reapAbandoned();
    if (shuttingDown_) return {false, shutDownText};

    try {
        CallFolder folder(std::filesystem::temp_directory_path());
        return executeInFolder(folder.path(), arguments);
    } catch (const std::exception& error) {
        return {false, std::string("App operation failed: ") + error.what()};
    }
}

OperationResult NativeOperationExecutor::executeInFolder(const std::filesystem::path& folder,
                                                         const std::vector<std::string>& arguments) {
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
        if (shuttingDown_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return {false, shutDownText};
        }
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
}

}  // namespace hoardwell
