#include "Platform/Cancellation.h"

namespace hoardwell {

namespace {

thread_local const std::atomic<bool>* currentFlag = nullptr;

}  // namespace

CancelScope::CancelScope(const CancelToken& token) : flag_(token.flag_), outer_(currentFlag) {
    currentFlag = flag_.get();
}

CancelScope::~CancelScope() { currentFlag = outer_; }

void throwIfCancelled() {
    if (currentFlag && currentFlag->load(std::memory_order_relaxed)) throw CancelledError();
}

}  // namespace hoardwell
