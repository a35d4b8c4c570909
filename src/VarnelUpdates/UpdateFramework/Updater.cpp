#include "VarnelUpdates/UpdateFramework/Updater.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Paths.h"
#include "VarnelUpdates/UpdateFramework/BundleInstaller.h"
#include "VarnelUpdates/UpdateFramework/InfoKeys.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/UpdateError.h"

namespace hoardwell::updates {

namespace {

std::string httpFailure(const std::string& what, long status) {
    return what + ": the server answered " + std::to_string(status) + ".";
}

void relaunchApplication(const Bundle& installed) {
    QProcess::startDetached(QString::fromStdString(installed.executable().string()), {});
    QCoreApplication::quit();
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

Updater::Updater(Bundle host, Bundle application, std::unique_ptr<UserDriver> driver, UpdaterDelegate* delegate,
                 UpdaterOptions options, QObject* parent)
    : QObject(parent),
      host_(std::move(host)),
      application_(std::move(application)),
      driver_(std::move(driver)),
      delegate_(delegate),
      options_(std::move(options)) {
    if (!options_.http) options_.http = std::make_shared<CurlHttpClient>();
    if (!options_.relaunch) options_.relaunch = relaunchApplication;
    auto folder = options_.settingsFolder.empty() ? applicationSupportFolder() / "Updates" : options_.settingsFolder;
    settingsFile_ = updateSettingsFile(folder, host_.identifier());
    UpdateSettings defaults;
    defaults.automaticallyChecks = host_.info().boolean(infokeys::automaticChecks).value_or(false);
    settings_ = loadUpdateSettings(settingsFile_, defaults);
    scheduledCheck_.setSingleShot(true);
    connect(&scheduledCheck_, &QTimer::timeout, this, &Updater::checkForUpdatesInBackground);
}

Updater::~Updater() {
    if (!session_) return;
    session_->cancelled->store(true);
    if (!session_->staged.empty()) discardInBackground(session_->staged);
}

void Updater::start() {
    if (started_) return;
    auto key = publicKeyFromBase64(host_.info().text(infokeys::publicKey).value_or(""));
    if (!key) throw UpdateError("The application's update signing key is missing or malformed.");
    auto feed = host_.info().text(infokeys::feedURL).value_or("");
    QUrl url(QString::fromStdString(feed), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty())
        throw UpdateError("The application names no valid update feed.");
    std::error_code error;
    std::filesystem::create_directories(settingsFile_.parent_path(), error);
    if (error) throw UpdateError("The update settings folder can't be created: " + error.message());
    // Listed now, before any session can stage beside the host; removed in the background.
    for (const auto& leftover : leftoverStaging(host_)) discardInBackground(leftover);
    publicKey_ = *key;
    feedURL_ = feed;
    started_ = true;
    emit canCheckForUpdatesChanged();
    reschedule(true);
}

void Updater::setAutomaticallyChecksForUpdates(bool on) {
    if (settings_.automaticallyChecks == on) return;
    settings_.automaticallyChecks = on;
    saveSettings();
    emit automaticallyChecksForUpdatesChanged();
    reschedule(false);
}

void Updater::setAutomaticallyDownloadsUpdates(bool on) {
    bool before = automaticallyDownloadsUpdates();
    settings_.automaticallyDownloads = on;
    saveSettings();
    if (automaticallyDownloadsUpdates() != before) emit automaticallyDownloadsUpdatesChanged();
}

bool Updater::allowsAutomaticUpdates() const {
    return host_.info().boolean(infokeys::automaticUpdates).value_or(true);
}

QDateTime Updater::lastUpdateCheckDateTime() const {
    if (!settings_.lastCheckDate) return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(settings_.lastCheckDate->secondsSince1970 * 1000)),
                                          Qt::UTC);
}

void Updater::checkForUpdates() {
    if (idle()) beginSession(UpdateCheck::updates);
    else if (canCheckForUpdates()) driver_->showUpdateInFocus();
}

void Updater::checkForUpdatesInBackground() {
    if (idle()) beginSession(UpdateCheck::updatesInBackground);
    else reschedule(false);
}

void Updater::checkForUpdateInformation() {
    if (idle()) beginSession(UpdateCheck::updateInformation);
}

void Updater::beginSession(UpdateCheck check) {
    scheduledCheck_.stop();
    session_ = Session{check, nextSessionId_++, std::make_shared<std::atomic<bool>>(false)};
    uint64_t id = session_->id;
    if (check == UpdateCheck::updates) {
        session_->shownToUser = true;
        driver_->showCheckingForUpdates([this, id] {
            if (!isCurrent(id)) return;
            session_->cancelled->store(true);
            finish(std::nullopt);
        });
    } else {
        emit canCheckForUpdatesChanged();
    }

    HttpRequest request{feedURL_, {{"Accept", "application/json"}}};
    request.maxBodyBytes = maxFeedBytes;
    auto cancelled = session_->cancelled;
    request.progress = [cancelled](uint64_t, std::optional<uint64_t>) { return !cancelled->load(); };
    workers_.start([this, id, request, mailbox = workers_.mailbox(), http = options_.http, key = publicKey_,
                    build = host_.build(), requireSigned = host_.info().boolean(infokeys::requireSignedFeed).value_or(false)] {
        CheckResult result;
        try {
            auto response = http->get(request);
            if (response.status != 200) throw UpdateError(httpFailure("The update feed couldn't be loaded", response.status));
            result.item = newestItem(readFeed(response.body, key, requireSigned), build);
        } catch (const URLError& failure) {
            if (failure.kind() == URLErrorKind::responseTooLarge)
                result.error = "The update feed is larger than " + std::to_string(maxFeedBytes) + " bytes.";
            else
                result.error = std::string("The update feed couldn't be loaded: ") + failure.what();
        } catch (const std::exception& failure) {
            result.error = failure.what();
        }
        mailbox.post([this, id, result] { checkFinished(id, result); });
    });
}

void Updater::checkFinished(uint64_t id, const CheckResult& result) {
    if (!isCurrent(id)) return;
    settings_.lastCheckDate = Date::fromSeconds(std::floor(Date::now().secondsSince1970));
    saveSettings();
    emit lastUpdateCheckDateChanged();
    if (result.error) return fail(*result.error);

    auto check = session_->check;
    if (!result.item) {
        if (check != UpdateCheck::updates) return finish(std::nullopt);
        return driver_->showUpToDate(host_, [this, id] {
            if (isCurrent(id)) finish(std::nullopt);
        });
    }
    session_->item = result.item;
    if (check == UpdateCheck::updateInformation) return finish(std::nullopt);
    if (check == UpdateCheck::updatesInBackground) {
        if (result.item->build == settings_.skippedBuild) return finish(std::nullopt);
        if (automaticallyDownloadsUpdates()) return download(false);
    }
    offer(*result.item);
}

void Updater::showToUser() {
    if (session_->shownToUser) return;
    session_->shownToUser = true;
    emit canCheckForUpdatesChanged();
}

void Updater::offer(const FeedItem& item) {
    uint64_t id = session_->id;
    showToUser();
    driver_->showUpdateFound(host_, item, [this, id](UpdateChoice choice) {
        if (!isCurrent(id)) return;
        switch (choice) {
        case UpdateChoice::install:
            return download(true);
        case UpdateChoice::skipThisVersion:
            settings_.skippedBuild = session_->item->build;
            saveSettings();
            return finish(std::nullopt);
        case UpdateChoice::remindLater:
            return finish(std::nullopt);
        }
    });
}

void Updater::download(bool visible) {
    uint64_t id = session_->id;
    auto cancelled = session_->cancelled;
    if (visible) driver_->showDownloadStarted([this, id] {
        if (!isCurrent(id)) return;
        session_->cancelled->store(true);
        finish(std::nullopt);
    });
    HttpRequest request{session_->item->url};
    request.timeoutSeconds = 600;
    // Anything past the signed length can't verify, so it is never taken in.
    request.maxBodyBytes = session_->item->length;
    auto mailbox = workers_.mailbox();
    request.progress = [this, id, cancelled, mailbox, visible, lastShown = uint64_t(0)](
                           uint64_t received, std::optional<uint64_t> expected) mutable {
        if (cancelled->load()) return false;
        if (visible && received != lastShown) {
            lastShown = received;
            mailbox.post([this, id, received, expected] {
                if (isCurrent(id)) driver_->showDownloadProgress(received, expected);
            });
        }
        return true;
    };
    workers_.start([this, id, visible, request, mailbox, cancelled, http = options_.http, item = *session_->item,
                    key = publicKey_, host = host_] {
        DownloadResult result;
        try {
            auto response = http->get(request);
            if (response.status != 200)
                throw UpdateError(httpFailure("The update couldn't be downloaded", response.status));
            verifyArchive(response.body, item, key);
            // A cancelled session's worker leaves the host's folder alone: a newer session
            // may be staging there.
            if (!cancelled->load()) {
                removeLeftoverStaging(host);
                result.staged = stageUpdate(response.body, host, item, [&] { return cancelled->load(); });
            }
            if (cancelled->load() && !result.staged.empty()) {
                discardStagedUpdate(result.staged);
                result.staged.clear();
            }
        } catch (const URLError& failure) {
            if (failure.kind() == URLErrorKind::responseTooLarge)
                result.error = archiveLengthMismatch;
            else
                result.error = std::string("The update couldn't be downloaded: ") + failure.what();
        } catch (const std::exception& failure) {
            result.error = failure.what();
        }
        mailbox.post([this, id, visible, result] { downloadFinished(id, visible, result); });
    });
}

void Updater::downloadFinished(uint64_t id, bool visible, const DownloadResult& result) {
    if (!isCurrent(id)) {
        if (!result.staged.empty()) discardInBackground(result.staged);
        return;
    }
    if (result.error) {
        if (!visible) return finish(*result.error);
        return fail(*result.error);
    }
    session_->staged = result.staged;
    showToUser();
    driver_->showReadyToInstall(host_, *session_->item, [this, id](bool installNow) {
        if (!isCurrent(id)) return;
        if (installNow) return install();
        discardInBackground(session_->staged);
        session_->staged.clear();
        finish(std::nullopt);
    });
}

void Updater::install() {
    driver_->showInstalling();
    try {
        discardInBackground(swapInUpdate(session_->staged, host_));
    } catch (const std::exception& failure) {
        discardInBackground(session_->staged);
        session_->staged.clear();
        return fail(failure.what());
    }
    session_->staged.clear();
    bool running = sameFile(host_.path(), application_.path());
    if (auto installed = Bundle::open(host_.path())) host_ = *installed;
    finish(std::nullopt);
    if (running) options_.relaunch(host_);
}

void Updater::fail(const std::string& message) {
    if (session_->check != UpdateCheck::updates && session_->check != UpdateCheck::updatesInBackground)
        return finish(message);
    if (session_->check == UpdateCheck::updatesInBackground && !session_->item) return finish(message);
    uint64_t id = session_->id;
    showToUser();
    driver_->showError(message, [this, id, message] {
        if (isCurrent(id)) finish(message);
    });
}

void Updater::finish(std::optional<std::string> error) {
    auto check = session_->check;
    // A worker still running for this session is left to end by itself; what it hands
    // back no longer matches a session.
    session_->cancelled->store(true);
    if (!session_->staged.empty()) discardInBackground(session_->staged);
    session_.reset();
    driver_->dismiss();
    emit canCheckForUpdatesChanged();
    if (delegate_) delegate_->updaterDidFinishUpdateCycle(check, error);
    reschedule(false);
}

void Updater::discardInBackground(const std::filesystem::path& folder) {
    workers_.start([folder] { discardStagedUpdate(folder); });
}

void Updater::saveSettings() {
    try {
        saveUpdateSettings(settingsFile_, settings_);
    } catch (const std::exception& failure) {
        qWarning("Update settings couldn't be saved: %s", failure.what());
    }
}

void Updater::reschedule(bool justStarted) {
    scheduledCheck_.stop();
    if (!started_ || !settings_.automaticallyChecks || session_) return;
    double now = Date::now().secondsSince1970;
    double due = settings_.lastCheckDate ? settings_.lastCheckDate->secondsSince1970 + options_.checkIntervalSeconds : now;
    double wait = std::max(due - now, justStarted ? options_.launchCheckDelaySeconds : 0.0);
    double milliseconds = std::clamp(wait * 1000, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    scheduledCheck_.start(static_cast<int>(milliseconds));
}

}  // namespace hoardwell::updates
