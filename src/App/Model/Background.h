#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace hoardwell {

// The result of work done off the main thread: a value, or the text of what it threw.
template <class Result>
struct Outcome {
    std::optional<Result> value{};
    std::string error{};
};

// The pool for reads, price loads and snapshot writes. Downloads may wait for their time-out
// here, so it is wider than the processor count and kept apart from Qt's global pool.
QThreadPool& backgroundPool();

// A main-thread object that lives as long as the process: results are posted to it, so
// they never target an object that may already be gone.
QObject& mainThreadGuard();

// Runs `work` on the background pool and hands its outcome to `apply` on the main thread,
// unless `owner` has been destroyed by then. Call on the main thread.
template <class Work, class Apply>
void runInBackground(QObject* owner, Work work, Apply apply) {
    using Result = decltype(work());
    QObject& guard = mainThreadGuard();
    // Nobody waits on the future: the outcome arrives through the guard.
    static_cast<void>(QtConcurrent::run(&backgroundPool(), [owner = QPointer<QObject>(owner), &guard, work = std::move(work),
                                          apply = std::move(apply)]() mutable {
        Outcome<Result> outcome;
        try {
            outcome.value.emplace(work());
        } catch (const std::exception& error) {
            outcome.error = error.what();
        } catch (...) {
            outcome.error = "unknown error";
        }
        QMetaObject::invokeMethod(
            &guard,
            [owner = std::move(owner), apply = std::move(apply), outcome = std::move(outcome)]() mutable {
                if (owner) apply(std::move(outcome));
            },
            Qt::QueuedConnection);
    }));
}

// Runs `work` on the background pool without waiting for it; what it throws is dropped.
template <class Work>
void runDetached(Work work) {
    static_cast<void>(QtConcurrent::run(&backgroundPool(), [work = std::move(work)]() mutable {
        try {
            work();
        } catch (...) {
        }
    }));
}

// Drops a reference on the background pool, so freeing a large account or snapshot never
// holds up the main thread.
template <class T>
void releaseInBackground(std::shared_ptr<T> reference) {
    if (reference) runDetached([reference = std::move(reference)]() mutable { reference.reset(); });
}

}  // namespace hoardwell
