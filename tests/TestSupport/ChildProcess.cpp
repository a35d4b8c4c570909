#include "TestSupport/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace hoardwell::testing {

namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int decodedStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
    // Writing to a child that has already gone must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);

    int inputPipe[2], outputPipe[2], errorPipe[2];
    if (::pipe2(inputPipe, O_CLOEXEC) != 0 || ::pipe2(outputPipe, O_CLOEXEC) != 0 ||
        ::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) merged[name] = value;
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : merged) environmentTexts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> words = {executable.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int error = ::posix_spawn(&pid_, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(inputPipe[0]);
    ::close(outputPipe[1]);
    ::close(errorPipe[1]);
    input_ = inputPipe[1];
    outputFd_ = outputPipe[0];
    errorFd_ = errorPipe[0];
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("could not start " + executable.string());
    }
}

ChildProcess::~ChildProcess() {
    closeFd(input_);
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    closeFd(outputFd_);
    closeFd(errorFd_);
}

void ChildProcess::write(std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(input_, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}

int ChildProcess::enlargeInput(int bytes) {
    ::fcntl(input_, F_SETPIPE_SZ, bytes);
    return ::fcntl(input_, F_GETPIPE_SZ);
}

void ChildProcess::closeInput() {
    closeFd(input_);
}

bool ChildProcess::pump(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{outputFd_, POLLIN, 0}, {errorFd_, POLLIN, 0}};
    if (outputFd_ < 0 && errorFd_ < 0) return false;
    int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
    if (ready <= 0) return true;
    std::string* targets[2] = {&output_, &error_};
    int* descriptors[2] = {&outputFd_, &errorFd_};
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
        if (count > 0)
            targets[i]->append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            closeFd(*descriptors[i]);
    }
    return outputFd_ >= 0 || errorFd_ >= 0;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto end = output_.find('\n'); end != std::string::npos) {
            std::string line = output_.substr(0, end);
            output_.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || outputFd_ < 0) return std::nullopt;
        pump(left);
    }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!pump(std::chrono::milliseconds(10))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = decodedStatus(status);
            // What it wrote last may still be in the pipes; a grandchild could hold them
            // open, so drain only briefly.
            for (int i = 0; i < 50 && pump(std::chrono::milliseconds(10)); ++i) {
            }
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    }
}

bool ChildProcess::outputPipeFull() const {
    // A writing end of that pipe opened anew polls writable only while the pipe has room.
    const std::string path = "/proc/self/fd/" + std::to_string(outputFd_);
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) return false;
    pollfd room{writer, POLLOUT, 0};
    const bool full = ::poll(&room, 1, 0) == 0;
    ::close(writer);
    return full;
}

Completed runToEnd(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment) {
    ChildProcess child(executable, arguments, environment);
    child.closeInput();
    const auto status = child.wait(patience);
    Completed completed{status.value_or(-1), child.output(), child.error()};
    if (!status)
        completed.error +=
            executable.string() + " still ran " + std::to_string(patience.count() / 1000) + " s after it started\n";
    return completed;
}

pid_t endedProcessID() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace hoardwell::testing
