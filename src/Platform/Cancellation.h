#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>

namespace hoardwell {

// Thrown by a read or a decode that stopped because its work was cancelled.
class CancelledError : public std::runtime_error {
public:
    CancelledError() : std::runtime_error("cancelled") {}
};

// A flag shared by its copies: whoever holds one may cancel, and the work that runs under it
// (see CancelScope) ends at its next cancellation point. Once cancelled it stays cancelled.
class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return flag_->load(std::memory_order_relaxed); }

private:
    friend class CancelScope;
    std::shared_ptr<std::atomic<bool>> flag_;
};

// Makes a token the current thread's while it lives, so the parsers and decoders the thread
// runs stop at their cancellation points once the token is cancelled. Scopes nest.
class CancelScope {
public:
    explicit CancelScope(const CancelToken& token);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> flag_;
    const std::atomic<bool>* outer_;
};

// Throws CancelledError when the current thread's token is cancelled; free of cost otherwise.
// Long loops call it every few thousand elements.
void throwIfCancelled();

}  // namespace hoardwell
