#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestBundle.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

// The helper's output as a terminal or a pipe that the test holds too, the way a shell
// and the programs it starts after the helper share one terminal.
class SharedOutput {
public:
    int helperInput = -1;   // the helper's standard input
    int helperOutput = -1;  // its standard output, the same open file the test keeps
    int feed = -1;          // where the test writes the helper's input
    int answers = -1;       // where the test reads what the helper writes

    explicit SharedOutput(bool terminal) {
        if (terminal) {
            feed = answers = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(feed, 0);
            EXPECT_EQ(::grantpt(feed), 0);
            EXPECT_EQ(::unlockpt(feed), 0);
            helperInput = helperOutput = ::open(::ptsname(feed), O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(helperOutput, 0);
            owned_ = {feed, helperOutput};
        } else {
            int input[2], output[2];
            EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
            EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
            helperInput = input[0];
            feed = input[1];
            answers = output[0];
            helperOutput = output[1];
            owned_ = {input[0], output[0], output[1]};
        }
    }
    ~SharedOutput() {
        for (int fd : owned_) ::close(fd);
        if (feed >= 0 && !terminal()) ::close(feed);
    }
    SharedOutput(const SharedOutput&) = delete;
    SharedOutput& operator=(const SharedOutput&) = delete;

    bool terminal() const { return helperInput == helperOutput; }

    // Ends the helper's input as a user at a terminal does (Ctrl-D) or by closing the pipe.
    void endInput() {
        if (terminal()) {
            EXPECT_EQ(::write(feed, "\x04", 1), 1);
        } else {
            ::close(feed);
            feed = -1;
        }
    }

private:
    std::vector<int> owned_;
};

// Whether a line holding `text` arrives on `fd` within patience.
bool receives(int fd, const std::string& text) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (seen.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return false;
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count <= 0) return false;
        seen.append(chunk, static_cast<size_t>(count));
    }
    return true;
}

pid_t start(const fs::path& program, const SharedOutput& shared, const fs::path& temporary) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, shared.helperInput, STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, shared.helperOutput, STDOUT_FILENO);
    std::vector<std::string> variables = {"TMPDIR=" + temporary.string()};
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "TMPDIR=", 7) != 0) variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status once it has ended; a failure naming `event` and nothing when it still ran
// patience after it (it is killed then).
std::optional<int> endAfter(pid_t pid, const std::string& event) {
    int status = 0;
    if (waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    ADD_FAILURE() << "the helper still ran " << patience.count() / 1000 << " s after " << event;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

}  // namespace

// The helper makes its output non-blocking while it serves; the terminal or pipe it shares
// with the shell and later programs must be left in the mode it found it in.
TEST(HelperOutputMode, TheOutputIsLeftInTheModeTheHelperFoundItInHoweverItEnds) {
    TemporaryFolder root;
    const fs::path temporary = root.path / "tmp";
    fs::create_directories(temporary);
    TestBundle bundle(root.path / "Hoardwell.app");
    bundle.installHelper();
    bundle.installTool("printf done");

    struct Ending {
        const char* what;
        int signal;  // 0: the end of input
    };
    for (bool terminal : {true, false}) {
        for (const Ending& ending : {Ending{"end of input", 0}, Ending{"SIGTERM", SIGTERM}, Ending{"SIGINT", SIGINT},
                                     Ending{"SIGHUP", SIGHUP}}) {
            SCOPED_TRACE(std::string(terminal ? "terminal, " : "pipe, ") + ending.what);
            SharedOutput shared(terminal);
            const int before = ::fcntl(shared.helperOutput, F_GETFL);
            ASSERT_EQ(before & O_NONBLOCK, 0);

            pid_t helper = start(bundle.helper(), shared, temporary);
            const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                                     "\n";
            ASSERT_EQ(::write(shared.feed, ping.data(), ping.size()), static_cast<ssize_t>(ping.size()));
            EXPECT_TRUE(receives(shared.answers, R"("result":{})"))
                << "no answer to the ping within " << patience.count() / 1000 << " s";

            if (ending.signal != 0)
                ::kill(helper, ending.signal);
            else
                shared.endInput();
            EXPECT_EQ(endAfter(helper, ending.what), ending.signal != 0 ? 128 + ending.signal : 0);
            EXPECT_EQ(::fcntl(shared.helperOutput, F_GETFL), before);
        }
    }
}
