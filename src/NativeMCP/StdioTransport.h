#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hoardwell {

// Newline-delimited messages read from a file descriptor. A line longer than `maxBytes` is
// skipped up to its end without being held in memory and reported as oversized.
class LineReader {
public:
    struct Line {
        std::string text;  // without "\n" or "\r\n"
        bool oversized = false;
    };

    static constexpr size_t defaultMaxBytes = 1 << 20;

    explicit LineReader(int fd, size_t maxBytes = defaultMaxBytes) : fd_(fd), maxBytes_(maxBytes) {}

    // Nothing at the end of input; a last line without a line end still counts.
    std::optional<Line> next();

    // From now on next() also gives nothing once `fd` is readable while it waits for input.
    void endWhenReadable(int fd) { wake_ = fd; }

private:
    std::optional<Line> takeLine();
    bool woken() const;

    int fd_;
    int wake_ = -1;
    size_t maxBytes_;
    std::string buffer_;
    size_t scanned_ = 0;
    bool skipping_ = false;
    bool ended_ = false;
};

// Writes one message per line; safe to call from several threads. Once the peer has gone
// (a write fails) or a write gave up waiting, further messages are dropped.
class LineWriter {
public:
    explicit LineWriter(int fd) : fd_(fd) {}
    // Leaves `fd` blocking again when giveUpWhen() found it so: the terminal or pipe is
    // shared with the shell and the programs that run after us.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // From now on a write that waits for a peer that does not read gives up once
    // `signalFd` is readable or `inputFd` has been closed by its writer, so neither a
    // termination signal nor the end of input waits on the peer. Makes `fd` non-blocking
    // for the writer's life.
    void giveUpWhen(int signalFd, int inputFd);

    void write(std::string_view text);

    // True once messages are being dropped: nothing written from now on reaches the peer.
    bool closed();

private:
    // False when a write should give up rather than wait on.
    bool waitForRoom() const;

    int fd_;
    int signal_ = -1;
    int input_ = -1;
    std::mutex mutex_;
    bool closed_ = false;
    bool madeNonBlocking_ = false;
};

}  // namespace hoardwell
