#include "VarnelUpdates/UpdateFramework/ScriptedUserDriver.h"

#include <QTimer>

namespace hoardwell::updates {

ScriptedUserDriver::ScriptedUserDriver(DriverScript script, QObject* parent) : QObject(parent), script_(script) {}

void ScriptedUserDriver::record(const QString& event) {
    events_.append(event);
    emit shown(event);
}

void ScriptedUserDriver::showCheckingForUpdates(std::function<void()>) { record("checking"); }

void ScriptedUserDriver::showUpdateFound(const Bundle&, const FeedItem& item, std::function<void(UpdateChoice)> reply) {
    record("updateFound " + QString::fromStdString(item.version));
    QTimer::singleShot(0, this, [reply, choice = script_.onUpdateFound] { reply(choice); });
}

void ScriptedUserDriver::showDownloadStarted(std::function<void()>) { record("downloading"); }

void ScriptedUserDriver::showDownloadProgress(uint64_t, std::optional<uint64_t>) {
    if (events_.isEmpty() || events_.last() != "progress") record("progress");
}

void ScriptedUserDriver::showReadyToInstall(const Bundle&, const FeedItem& item, std::function<void(bool)> reply) {
    record("readyToInstall " + QString::fromStdString(item.version));
    QTimer::singleShot(0, this, [reply, install = script_.installWhenReady] { reply(install); });
}

void ScriptedUserDriver::showInstalling() { record("installing"); }

void ScriptedUserDriver::showUpToDate(const Bundle&, std::function<void()> acknowledge) {
    record("upToDate");
    QTimer::singleShot(0, this, acknowledge);
}

void ScriptedUserDriver::showError(const std::string& message, std::function<void()> acknowledge) {
    record("error " + QString::fromStdString(message));
    QTimer::singleShot(0, this, acknowledge);
}

void ScriptedUserDriver::showUpdateInFocus() { record("inFocus"); }

void ScriptedUserDriver::dismiss() { record("dismissed"); }

}  // namespace hoardwell::updates
