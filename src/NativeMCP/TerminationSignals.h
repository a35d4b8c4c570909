#pragma once

namespace hoardwell {

// SIGTERM, SIGINT and SIGHUP held back and read from a descriptor instead, so the helper
// can end its running call and remove that call's folder before it dies of the signal.
class TerminationSignals {
public:
    // Blocks the signals in the calling thread; threads started later inherit that, so
    // make this before starting any. Throws std::system_error.
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Readable once one of the signals has arrived.
    int fd() const { return fd_; }

    // When one has arrived, ends the process by it as if it had never been held back;
    // otherwise returns.
    void dieOfArrived();

private:
    int fd_ = -1;
};

}  // namespace hoardwell
