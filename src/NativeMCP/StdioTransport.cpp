#include "NativeMCP/StdioTransport.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace hoardwell {

std::optional<LineReader::Line> LineReader::takeLine() {
    for (;;) {
        size_t end = buffer_.find('\n', scanned_);
        if (end == std::string::npos) {
            scanned_ = buffer_.size();
            if (buffer_.size() > maxBytes_) {
                skipping_ = true;
                buffer_.clear();
                scanned_ = 0;
            }
            return std::nullopt;
        }
        std::string text = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        scanned_ = 0;
        if (skipping_) {
            skipping_ = false;
            return Line{{}, true};
        }
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() > maxBytes_) return Line{{}, true};
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        return Line{std::move(text), false};
    }
}

// Waits until there is input to read or the wake descriptor is readable.
bool LineReader::woken() const {
    pollfd watched[] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    while (::poll(watched, 2, -1) < 0)
        if (errno != EINTR) return false;
    return (watched[1].revents & POLLIN) != 0;
}

std::optional<LineReader::Line> LineReader::next() {
    for (;;) {
        if (auto line = takeLine()) return line;
        if (ended_) {
            if (skipping_) {
                skipping_ = false;
                return Line{{}, true};
            }
            if (buffer_.find_first_not_of(" \t\r") == std::string::npos) return std::nullopt;
            std::string text = std::move(buffer_);
            buffer_.clear();
            if (text.back() == '\r') text.pop_back();
            return Line{std::move(text), false};
        }
        if (wake_ >= 0 && woken()) return std::nullopt;
        char chunk[1 << 16];
        ssize_t count = ::read(fd_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        // Input shares its open file with the output when both are one socket or terminal,
        // so it may be non-blocking too.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (woken()) return std::nullopt;
            continue;
        }
        if (count <= 0) {
            ended_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<size_t>(count));
    }
}

LineWriter::~LineWriter() {
    if (!madeNonBlocking_) return;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

void LineWriter::giveUpWhen(int signalFd, int inputFd) {
    std::lock_guard lock(mutex_);
    signal_ = signalFd;
    input_ = inputFd;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0)
        madeNonBlocking_ = ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool LineWriter::waitForRoom() const {
    // Hang-ups are reported without being asked for; asking for data on the input would
    // wake at every request the client sends.
    pollfd watched[] = {{fd_, POLLOUT, 0}, {signal_, POLLIN, 0}, {input_, POLLRDHUP, 0}};
    while (::poll(watched, 3, -1) < 0)
        if (errno != EINTR) return false;
    if ((watched[1].revents & POLLIN) != 0) return false;
    return (watched[2].revents & (POLLHUP | POLLRDHUP | POLLERR)) == 0;
}

bool LineWriter::closed() {
    std::lock_guard lock(mutex_);
    return closed_;
}

void LineWriter::write(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    std::string line(text);
    line.push_back('\n');
    size_t written = 0;
    while (written < line.size()) {
        ssize_t count = ::write(fd_, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom()) continue;
        if (count <= 0) {
            closed_ = true;
            return;
        }
        written += static_cast<size_t>(count);
    }
}

}  // namespace hoardwell
