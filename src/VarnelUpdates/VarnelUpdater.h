#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Date.h"
#include "VarnelUpdates/UpdateFramework/Bundle.h"
#include "VarnelUpdates/UpdateFramework/PropertyList.h"
#include "VarnelUpdates/UpdateFramework/Updater.h"
#include "VarnelUpdates/UpdateFramework/UserDriver.h"

namespace hoardwell {

// The application's one handle on software updates: starts the update framework for a
// host bundle when the build carries a signing key, mirrors the framework's state into
// properties that notify only on real changes, and offers the checks and switches.
// Main thread only.
class VarnelUpdater : public QObject, private updates::UpdaterDelegate {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates NOTIFY
                   automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(bool automaticallyDownloadsUpdates READ automaticallyDownloadsUpdates NOTIFY
                   automaticallyDownloadsUpdatesChanged)
    Q_PROPERTY(bool allowsAutomaticUpdates READ allowsAutomaticUpdates NOTIFY allowsAutomaticUpdatesChanged)
    Q_PROPERTY(QDateTime lastUpdateCheckDate READ lastUpdateCheckDateTime NOTIFY lastUpdateCheckDateChanged)
    Q_PROPERTY(QString startupError READ startupErrorText NOTIFY startupErrorChanged)

public:
    using UserDriverFactory = std::function<std::unique_ptr<updates::UserDriver>(const updates::Bundle&)>;

    enum class IsolatedHostError { notLoopback, unreadable };
    class IsolatedHostFailure : public std::runtime_error {
    public:
        explicit IsolatedHostFailure(IsolatedHostError error);
        IsolatedHostError error() const { return error_; }

    private:
        IsolatedHostError error_;
    };

    static constexpr const char* notSetUpMessage = "Updates aren't set up in this build.";
    static constexpr const char* unavailablePrefix = "Updates are unavailable: ";

    // Without a factory the framework's standard dialogs are used.
    explicit VarnelUpdater(updates::Bundle host, UserDriverFactory userDriver = {}, QObject* parent = nullptr);
    ~VarnelUpdater() override;

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    bool automaticallyDownloadsUpdates() const { return automaticallyDownloadsUpdates_; }
    bool allowsAutomaticUpdates() const { return allowsAutomaticUpdates_; }
    const std::optional<Date>& lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
    const std::optional<std::string>& startupError() const { return startupError_; }
    QDateTime lastUpdateCheckDateTime() const;
    QString startupErrorText() const;

    const updates::Bundle& host() const { return host_; }
    updates::Updater* updater() const { return updater_.get(); }
    const std::vector<QMetaObject::Connection>& observations() const { return observations_; }

    void start();
    // Brings the application to the front and lets the framework check with its windows, or
    // bring back the window of a session that is still open.
    void checkForUpdates();
    void checkForUpdateInformation();
    void setAutomaticallyChecks(bool on);
    void setAutomaticallyDownloads(bool on);

    // A throwaway host bundle "<directory>/<identifier>.app" whose feed is on the loopback
    // address, for running the framework against a local feed. Throws IsolatedHostFailure,
    // and file-system and serialization errors as they come.
    static updates::Bundle isolatedHost(const QUrl& feed, const std::string& bundleIdentifier,
                                        const std::filesystem::path& directory, const updates::InfoDictionary& info);

signals:
    void canCheckForUpdatesChanged();
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
    void allowsAutomaticUpdatesChanged();
    void lastUpdateCheckDateChanged();
    void startupErrorChanged();
    // The application was brought to the front for a user-initiated check.
    void applicationActivated();

private:
    void updaterDidFinishUpdateCycle(updates::UpdateCheck check, const std::optional<std::string>& error) override;
    void refresh();
    void observe();
    void activateApplication();

    void setCanCheckForUpdates(bool value);
    void setAutomaticallyChecksForUpdates(bool value);
    void setAutomaticallyDownloadsUpdates(bool value);
    void setAllowsAutomaticUpdates(bool value);
    void setLastUpdateCheckDate(const std::optional<Date>& value);
    void setStartupError(const std::optional<std::string>& value);

    bool canCheckForUpdates_ = false;
    bool automaticallyChecksForUpdates_ = false;
    bool automaticallyDownloadsUpdates_ = false;
    bool allowsAutomaticUpdates_ = false;
    std::optional<Date> lastUpdateCheckDate_{};
    std::optional<std::string> startupError_{};
    updates::Bundle host_;
    UserDriverFactory userDriver_;
    std::unique_ptr<updates::Updater> updater_;
    std::vector<QMetaObject::Connection> observations_;
    // The application's front window, brought forward when a check starts while another
    // application is in front.
    QPointer<QWindow> lastActiveWindow_;
};

}  // namespace hoardwell
