#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Date.h"
#include "Platform/HttpClient.h"
#include "VarnelUpdates/UpdateFramework/Bundle.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/UpdateSettings.h"
#include "VarnelUpdates/UpdateFramework/UserDriver.h"
#include "VarnelUpdates/UpdateFramework/WorkerThreads.h"

namespace hoardwell::updates {

enum class UpdateCheck { updates, updatesInBackground, updateInformation };

class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // An update session of any kind ended; `error` is its failure text, if any.
    virtual void updaterDidFinishUpdateCycle(UpdateCheck check, const std::optional<std::string>& error) = 0;
};

struct UpdaterOptions {
    // Where the settings file lives; empty means "<support folder>/Updates".
    std::filesystem::path settingsFolder{};
    // Empty means libcurl.
    std::shared_ptr<const HttpClient> http{};
    // Asked after an update of the running application was installed; empty means start
    // the installed executable and quit.
    std::function<void(const Bundle& installed)> relaunch{};
    double checkIntervalSeconds = 86400;
    // The first scheduled check waits at least this long after start.
    double launchCheckDelaySeconds = 60;
};

// Checks a host bundle's feed, downloads, verifies and installs newer builds, and keeps
// its settings per host. All members are used on the main thread; network and disk work
// runs on worker threads, which the main thread never waits for: a session that ends
// cancels its worker and drops whatever the worker still hands back.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(bool automaticallyDownloadsUpdates READ automaticallyDownloadsUpdates WRITE
                   setAutomaticallyDownloadsUpdates NOTIFY automaticallyDownloadsUpdatesChanged)
    Q_PROPERTY(bool allowsAutomaticUpdates READ allowsAutomaticUpdates NOTIFY allowsAutomaticUpdatesChanged)
    Q_PROPERTY(QDateTime lastUpdateCheckDate READ lastUpdateCheckDateTime NOTIFY lastUpdateCheckDateChanged)

public:
    Updater(Bundle host, Bundle application, std::unique_ptr<UserDriver> driver, UpdaterDelegate* delegate,
            UpdaterOptions options = {}, QObject* parent = nullptr);
    ~Updater() override;

    // Checks the host's signing key and feed location and begins scheduled checks.
    // Throws UpdateError; a second call after success does nothing.
    void start();

    // Also while a session's window is open: asking again brings that window to the front.
    bool canCheckForUpdates() const { return started_ && (!session_ || session_->shownToUser); }
    bool automaticallyChecksForUpdates() const { return settings_.automaticallyChecks; }
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const { return allowsAutomaticUpdates() && settings_.automaticallyDownloads; }
    void setAutomaticallyDownloadsUpdates(bool on);
    bool allowsAutomaticUpdates() const;
    std::optional<Date> lastUpdateCheckDate() const { return settings_.lastCheckDate; }
    QDateTime lastUpdateCheckDateTime() const;

    const Bundle& host() const { return host_; }

    // With the driver's windows; while a session's window is open, shows that one instead.
    void checkForUpdates();
    // Scheduled: the driver appears only when an update is found.
    void checkForUpdatesInBackground();
    // Fetches the feed without any window.
    void checkForUpdateInformation();

signals:
    void canCheckForUpdatesChanged();
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
    void allowsAutomaticUpdatesChanged();
    void lastUpdateCheckDateChanged();

private:
    struct Session {
        UpdateCheck check;
        uint64_t id;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::optional<FeedItem> item{};
        std::filesystem::path staged{};
        bool shownToUser = false;
    };
    struct CheckResult {
        std::optional<FeedItem> item;
        std::optional<std::string> error;
    };
    struct DownloadResult {
        std::filesystem::path staged;
        std::optional<std::string> error;
    };

    bool idle() const { return started_ && !session_; }
    void beginSession(UpdateCheck check);
    // From here on the session has a window the user can be sent back to.
    void showToUser();
    void checkFinished(uint64_t id, const CheckResult& result);
    void offer(const FeedItem& item);
    void download(bool visible);
    void downloadFinished(uint64_t id, bool visible, const DownloadResult& result);
    void install();
    void fail(const std::string& message);
    void finish(std::optional<std::string> error);
    bool isCurrent(uint64_t id) const { return session_ && session_->id == id; }
    // Removes a staged or replaced bundle off the main thread: it may hold many files.
    void discardInBackground(const std::filesystem::path& folder);
    void saveSettings();
    void reschedule(bool justStarted);

    Bundle host_;
    Bundle application_;
    std::unique_ptr<UserDriver> driver_;
    UpdaterDelegate* delegate_;
    UpdaterOptions options_;
    std::filesystem::path settingsFile_;
    UpdateSettings settings_;
    std::string publicKey_;
    std::string feedURL_;
    bool started_ = false;
    std::optional<Session> session_;
    uint64_t nextSessionId_ = 1;
    QTimer scheduledCheck_;
    // Declared last, so it goes first: once the updater begins to go nothing more is handed
    // back to it, and its end waits only briefly for the workers (Quit must not hang).
    WorkerThreads workers_{this, std::chrono::milliseconds(500)};
};

}  // namespace hoardwell::updates
