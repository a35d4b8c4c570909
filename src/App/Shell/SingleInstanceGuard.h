#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

class QLocalServer;

namespace hoardwell {

// One program per user and data folder. The first start holds a lock that the kernel
// releases however the process ends, and answers on a socket beside it; a later start asks
// the holder to show its window and ends. Two copies would overwrite each other's settings
// and snapshot, and one would remove the other's update staging folder.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Start {
        // This process holds the data folder (or no private folder exists to guard it in).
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
    int lockFile_ = -1;
    std::string lockPath_;
    std::string socketPath_;
    QLocalServer* server_ = nullptr;
    std::function<void()> show_;
};

}  // namespace hoardwell
