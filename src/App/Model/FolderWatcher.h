#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hoardwell {

// Tells the model which files changed in a folder and its subfolders (also ones made
// later): batches of file names on the main thread, one name per change in event order
// (a file saved twice is named twice), the first change after a quiet spell at once,
// later ones at most every half second. It watches again when the folder is
// deleted and made anew. A watcher that cannot start stays silent.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const std::vector<std::string>& names)>;

    static constexpr std::chrono::milliseconds batchInterval{500};

    // Construct on the main thread; nothing from before construction is delivered.
    FolderWatcher(std::filesystem::path folder, Handler handler);
    ~FolderWatcher() override;

    bool isRunning() const { return descriptor_ >= 0; }

private:
    void readEvents();
    void watchTree(const std::filesystem::path& directory, bool reportContents);
    void unwatchTree(const std::filesystem::path& directory);
    void unwatchAll();
    void note(const std::string& name);
    void noteEvent(const std::filesystem::path& path, uint32_t mask);
    void noteContents(const std::filesystem::path& directory);
    void scheduleDelivery();
    void deliver();

    std::filesystem::path folder_;
    Handler handler_;
    int descriptor_ = -1;
    int parentWatch_ = -1;
    int rootWatch_ = -1;
    std::map<int, std::filesystem::path> directories_;  // watch descriptor to folder
    std::vector<std::string> pending_;
    std::set<std::filesystem::path> writing_;  // files written to since their last change was noted
    std::optional<std::chrono::steady_clock::time_point> lastDelivery_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer batchTimer_;
};

}  // namespace hoardwell
