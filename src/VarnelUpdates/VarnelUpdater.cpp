#include "VarnelUpdates/VarnelUpdater.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "VarnelUpdates/UpdateFramework/InfoKeys.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/StandardUserDriver.h"

namespace hoardwell {

namespace {

const char* describe(VarnelUpdater::IsolatedHostError error) {
    switch (error) {
    case VarnelUpdater::IsolatedHostError::notLoopback:
        return "The feed is not plain HTTP on 127.0.0.1.";
    case VarnelUpdater::IsolatedHostError::unreadable:
        return "The written bundle can't be opened.";
    }
    return "";
}

// A plain write: create or truncate, then write everything.
void writePlainFile(const std::filesystem::path& path, const std::string& bytes) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), path.string());
    size_t written = 0;
    while (written < bytes.size()) {
        auto result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) {
            int failure = errno;
            ::close(descriptor);
            throw std::system_error(failure, std::generic_category(), path.string());
        }
        written += static_cast<size_t>(result);
    }
    if (::close(descriptor) != 0) throw std::system_error(errno, std::generic_category(), path.string());
}

}  // namespace

VarnelUpdater::IsolatedHostFailure::IsolatedHostFailure(IsolatedHostError error)
    : std::runtime_error(describe(error)), error_(error) {}

VarnelUpdater::VarnelUpdater(updates::Bundle host, UserDriverFactory userDriver, QObject* parent)
    : QObject(parent), host_(std::move(host)), userDriver_(std::move(userDriver)) {
    // qGuiApp casts without checking; a program or test without a GUI has a QCoreApplication.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window) lastActiveWindow_ = window;
        });
}

VarnelUpdater::~VarnelUpdater() {
    for (const auto& observation : observations_) QObject::disconnect(observation);
}

QDateTime VarnelUpdater::lastUpdateCheckDateTime() const {
    if (!lastUpdateCheckDate_) return {};
    auto milliseconds = std::llround(lastUpdateCheckDate_->secondsSince1970 * 1000);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC);
}

QString VarnelUpdater::startupErrorText() const {
    return startupError_ ? QString::fromStdString(*startupError_) : QString();
}

void VarnelUpdater::start() {
    if (updater_) return;
    auto key = host_.info().text(updates::infokeys::publicKey);
    if (!key || !updates::publicKeyFromBase64(*key)) {
        setStartupError(std::string(notSetUpMessage));
        return;
    }
    auto driver = userDriver_ ? userDriver_(host_) : std::make_unique<updates::StandardUserDriver>();
    updates::UpdaterDelegate* delegate = this;
    updater_ = std::make_unique<updates::Updater>(host_, updates::Bundle::main(), std::move(driver), delegate);
    try {
        updater_->start();
    } catch (const std::exception& failure) {
        setStartupError(unavailablePrefix + std::string(failure.what()));
    }
    observe();
    refresh();
}

void VarnelUpdater::observe() {
    for (const auto& observation : observations_) QObject::disconnect(observation);
    observations_.clear();
    QPointer<VarnelUpdater> weak(this);
    auto scheduleRefresh = [weak] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (weak) weak->refresh();
            },
            Qt::QueuedConnection);
    };
    auto* updater = updater_.get();
    using updates::Updater;
    observations_.push_back(connect(updater, &Updater::canCheckForUpdatesChanged, scheduleRefresh));
    observations_.push_back(connect(updater, &Updater::automaticallyChecksForUpdatesChanged, scheduleRefresh));
    observations_.push_back(connect(updater, &Updater::automaticallyDownloadsUpdatesChanged, scheduleRefresh));
    observations_.push_back(connect(updater, &Updater::allowsAutomaticUpdatesChanged, scheduleRefresh));
    observations_.push_back(connect(updater, &Updater::lastUpdateCheckDateChanged, scheduleRefresh));
}

void VarnelUpdater::checkForUpdates() {
    if (!updater_ || !updater_->canCheckForUpdates()) return;
    activateApplication();
    updater_->checkForUpdates();
}

void VarnelUpdater::checkForUpdateInformation() {
    if (!updater_ || !updater_->canCheckForUpdates()) return;
    updater_->checkForUpdateInformation();
}

void VarnelUpdater::setAutomaticallyChecks(bool on) {
    if (updater_) updater_->setAutomaticallyChecksForUpdates(on);
    refresh();
}

void VarnelUpdater::setAutomaticallyDownloads(bool on) {
    if (updater_) updater_->setAutomaticallyDownloadsUpdates(on);
    refresh();
}

void VarnelUpdater::updaterDidFinishUpdateCycle(updates::UpdateCheck, const std::optional<std::string>&) { refresh(); }

void VarnelUpdater::refresh() {
    const auto* updater = updater_.get();
    setCanCheckForUpdates(updater && updater->canCheckForUpdates());
    setAutomaticallyChecksForUpdates(updater && updater->automaticallyChecksForUpdates());
    setAutomaticallyDownloadsUpdates(updater && updater->automaticallyDownloadsUpdates());
    setAllowsAutomaticUpdates(updater && updater->allowsAutomaticUpdates());
    setLastUpdateCheckDate(updater ? updater->lastUpdateCheckDate() : std::nullopt);
}

void VarnelUpdater::activateApplication() {
    // In front already, the check's own window comes forward by itself. Otherwise only the
    // window last in use is raised: raising every window would reshuffle them, and activating
    // each one sends the focus around while the window manager races the check's window for
    // the top.
    if (qGuiApp && !QGuiApplication::focusWindow() && lastActiveWindow_ && lastActiveWindow_->isVisible())
        lastActiveWindow_->raise();
    emit applicationActivated();
}

void VarnelUpdater::setCanCheckForUpdates(bool value) {
    if (canCheckForUpdates_ == value) return;
    canCheckForUpdates_ = value;
    emit canCheckForUpdatesChanged();
}

void VarnelUpdater::setAutomaticallyChecksForUpdates(bool value) {
    if (automaticallyChecksForUpdates_ == value) return;
    automaticallyChecksForUpdates_ = value;
    emit automaticallyChecksForUpdatesChanged();
}

void VarnelUpdater::setAutomaticallyDownloadsUpdates(bool value) {
    if (automaticallyDownloadsUpdates_ == value) return;
    automaticallyDownloadsUpdates_ = value;
    emit automaticallyDownloadsUpdatesChanged();
}

void VarnelUpdater::setAllowsAutomaticUpdates(bool value) {
    if (allowsAutomaticUpdates_ == value) return;
    allowsAutomaticUpdates_ = value;
    emit allowsAutomaticUpdatesChanged();
}

void VarnelUpdater::setLastUpdateCheckDate(const std::optional<Date>& value) {
    if (lastUpdateCheckDate_ == value) return;
    lastUpdateCheckDate_ = value;
    emit lastUpdateCheckDateChanged();
}

void VarnelUpdater::setStartupError(const std::optional<std::string>& value) {
    if (startupError_ == value) return;
    startupError_ = value;
    emit startupErrorChanged();
}

updates::Bundle VarnelUpdater::isolatedHost(const QUrl& feed, const std::string& bundleIdentifier,
                                            const std::filesystem::path& directory,
                                            const updates::InfoDictionary& info) {
    if (feed.scheme() != "http" || feed.host() != "127.0.0.1")
        throw IsolatedHostFailure(IsolatedHostError::notLoopback);
    auto bundlePath = directory / (bundleIdentifier + ".app");
    auto contents = bundlePath / "Contents";
    std::filesystem::create_directories(contents);
    auto dictionary = info;
    dictionary["CFBundleIdentifier"] = bundleIdentifier;
    dictionary[updates::infokeys::feedURL] = feed.toString(QUrl::FullyEncoded).toStdString();
    dictionary[updates::infokeys::automaticChecks] = false;
    dictionary[updates::infokeys::automaticUpdates] = false;
    dictionary[updates::infokeys::requireSignedFeed] = true;
    writePlainFile(contents / "Info.plist", updates::xmlPropertyList(dictionary));
    auto bundle = updates::Bundle::open(bundlePath);
    if (!bundle) throw IsolatedHostFailure(IsolatedHostError::unreadable);
    return *bundle;
}

}  // namespace hoardwell
