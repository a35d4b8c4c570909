#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "VarnelUpdates/UpdateFramework/Bundle.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"

namespace hoardwell::updates {

enum class UpdateChoice { install, skipThisVersion, remindLater };

// What people see of an update session. The framework calls these on the main thread,
// one session at a time; every reply may come later (after a dialog closes) and is
// called at most once.
class UserDriver {
public:
    virtual ~UserDriver() = default;

    virtual void showCheckingForUpdates(std::function<void()> cancel) = 0;
    virtual void showUpdateFound(const Bundle& host, const FeedItem& item, std::function<void(UpdateChoice)> reply) = 0;
    virtual void showDownloadStarted(std::function<void()> cancel) = 0;
    virtual void showDownloadProgress(uint64_t received, std::optional<uint64_t> expected) = 0;
    // `reply(true)` installs now and relaunches; `reply(false)` drops the downloaded update.
    virtual void showReadyToInstall(const Bundle& host, const FeedItem& item, std::function<void(bool)> reply) = 0;
    virtual void showInstalling() = 0;
    virtual void showUpToDate(const Bundle& host, std::function<void()> acknowledge) = 0;
    virtual void showError(const std::string& message, std::function<void()> acknowledge) = 0;
    // The user asked for updates again while this session's window is open: bring it to the front.
    virtual void showUpdateInFocus() = 0;
    // The session ended; close whatever is still shown.
    virtual void dismiss() = 0;
};

}  // namespace hoardwell::updates
