#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace hoardwell::updates {

// Threads for the updater's network and disk work. Nothing on the owner's thread ever waits
// for one, except the owner's end, and that only briefly: a worker still busy then runs on
// by itself and what it hands back is dropped.
class WorkerThreads {
    struct State;

public:
    // Hands functions to the owner's thread. Copies may be used on any thread, also after
    // the owner is gone.
    class Mailbox {
    public:
        // Runs `function` on the owner's thread later, unless the owner is gone by then.
        void post(std::function<void()> function) const;

    private:
        friend class WorkerThreads;
        explicit Mailbox(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    WorkerThreads(QObject* owner, std::chrono::milliseconds endWait);
    // Stops handing anything to the owner and waits up to `endWait` in all for the work
    // still running.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    Mailbox mailbox() const { return Mailbox(state_); }
    // Runs `work` on a thread of its own; what it throws is dropped.
    void start(std::function<void()> work);

private:
    std::shared_ptr<State> state_;
    std::chrono::milliseconds endWait_;
};

}  // namespace hoardwell::updates
