#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

class QLocalServer;

namespace hoardwell {

// One program per user and data folder. The first start locks the data folder itself, so
// every start for it meets the lock whatever runtime folder its environment names, no
// cleaner can remove the lock, and the kernel releases it however the process ends. It
// answers on a socket in its runtime folder and leaves the socket's path in the data folder;
// a later start asks the holder there to show its window and ends. Two copies would
// overwrite each other's settings and snapshot, and one would remove the other's update
// staging folder.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Start {
        // This process holds the data folder (or the folder can't be locked at all).
        first,
        // The running copy was asked to show its window: this process has nothing to do.
        handedOver,
        // A running copy holds the data folder but never answered.
        unanswered,
    };

    // Decides before the application object exists, so a later start reads and writes none
    // of the program's files.
    explicit SingleInstanceGuard(const std::filesystem::path& dataFolder);
    ~SingleInstanceGuard() override;
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    Start start() const { return start_; }

    // Once the application object exists: `show` runs for every later start, until quit.
    void answerLaterStarts(std::function<void()> show);

private:
    void answer();
    void stopAnswering();

    Start start_ = Start::first;
    // The data folder, open and locked while this process holds it.
    int lockedFolder_ = -1;
    std::filesystem::path handOverFile_;
    std::string socketName_;
    // In this process's runtime folder; empty where it has no private one.
    std::string socketPath_;
    QLocalServer* server_ = nullptr;
    std::function<void()> show_;
};

}  // namespace hoardwell
