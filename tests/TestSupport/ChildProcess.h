#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "TestSupport/Patience.h"

namespace hoardwell::testing {

// A program started with pipes on its standard input, output and error, for tests that
// drive a real executable. The destructor kills it if it still runs.
class ChildProcess {
public:
    // `environment` is added to (or replaces entries of) the test's own environment.
    ChildProcess(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    void write(std::string_view bytes);
    void closeInput();
    // Lets the input pipe hold up to `bytes` the program has not read yet; the size it got.
    int enlargeInput(int bytes);

    // The next line of standard output without its "\n"; nothing when none came within
    // `timeout` or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = patience);

    // The exit status (128 + the signal's number when a signal ended it); nothing when it
    // still runs after `timeout`. A check of a promised bound times the end itself.
    std::optional<int> wait(std::chrono::milliseconds timeout = patience);

    // Whether its standard output pipe holds all it can unread, so its next write waits.
    bool outputPipeFull() const;

    // What it wrote so far that no readLine took; complete once wait() has returned a status.
    const std::string& output() const { return output_; }
    const std::string& error() const { return error_; }

private:
    // Reads whatever is ready within `timeout`; false once both outputs have ended.
    bool pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int input_ = -1;
    int outputFd_ = -1;
    int errorFd_ = -1;
    std::string output_;
    std::string error_;
    std::optional<int> status_;
};

// Runs a program to its end with standard input closed, waiting for it with patience.
struct Completed {
    int status = -1;  // -1 when it still ran after patience; `error` then says so
    std::string output;
    std::string error;
};
Completed runToEnd(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment = {});

// The ID of a process that has ended and been reaped: one that no running process has.
pid_t endedProcessID();

}  // namespace hoardwell::testing
