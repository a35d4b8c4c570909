#include "VarnelUpdates/UpdateFramework/WorkerThreads.h"

#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace hoardwell::updates {

struct WorkerThreads::State {
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = 0;
    QObject* owner;  // null once the owner is going
};

void WorkerThreads::Mailbox::post(std::function<void()> function) const {
    // Held while posting, so the owner cannot begin to go between the test and the post.
    std::lock_guard lock(state_->mutex);
    if (state_->owner) QMetaObject::invokeMethod(state_->owner, std::move(function), Qt::QueuedConnection);
}

WorkerThreads::WorkerThreads(QObject* owner, std::chrono::milliseconds endWait)
    : state_(std::make_shared<State>()), endWait_(endWait) {
    state_->owner = owner;
}

WorkerThreads::~WorkerThreads() {
    std::unique_lock lock(state_->mutex);
    state_->owner = nullptr;
    state_->ended.wait_for(lock, endWait_, [&] { return state_->running == 0; });
}

void WorkerThreads::start(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->running;
    }
    try {
        std::thread([state = state_, work = std::move(work)] {
            try {
                work();
            } catch (...) {
            }
            {
                std::lock_guard lock(state->mutex);
                --state->running;
            }
            state->ended.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(state_->mutex);
        --state_->running;
        throw;
    }
}

}  // namespace hoardwell::updates
