#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "VarnelUpdates/UpdateFramework/UserDriver.h"

namespace hoardwell::updates {

struct DriverScript {
    UpdateChoice onUpdateFound = UpdateChoice::install;
    bool installWhenReady = true;
};

// A driver that answers by a fixed script instead of asking anyone, for automated runs.
// Every call is recorded as a line in `events()` and announced through `shown`; answers
// come from the event loop, as a person's would.
class ScriptedUserDriver : public QObject, public UserDriver {
    Q_OBJECT

public:
    explicit ScriptedUserDriver(DriverScript script = {}, QObject* parent = nullptr);

    const QStringList& events() const { return events_; }

    void showCheckingForUpdates(std::function<void()> cancel) override;
    void showUpdateFound(const Bundle& host, const FeedItem& item, std::function<void(UpdateChoice)> reply) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadProgress(uint64_t received, std::optional<uint64_t> expected) override;
    void showReadyToInstall(const Bundle& host, const FeedItem& item, std::function<void(bool)> reply) override;
    void showInstalling() override;
    void showUpToDate(const Bundle& host, std::function<void()> acknowledge) override;
    void showError(const std::string& message, std::function<void()> acknowledge) override;
    void showUpdateInFocus() override;
    void dismiss() override;

signals:
    void shown(const QString& event);

private:
    void record(const QString& event);

    DriverScript script_;
    QStringList events_;
};

}  // namespace hoardwell::updates
