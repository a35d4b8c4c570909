#include "VarnelMotion/ReduceMotion.h"

#include <QProcess>
#include <QStandardPaths>

namespace hoardwell {

namespace {

bool desktopReducesMotion() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return false;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    if (!process.waitForFinished(2000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(500);
        return false;
    }
    return process.readAllStandardOutput().trimmed() == "false";
}

}  // namespace

ReduceMotion& ReduceMotion::shared() {
    static ReduceMotion* instance = new ReduceMotion;
    return *instance;
}

bool ReduceMotion::isOn() {
    if (!value_) assign(override_ ? *override_ : desktopReducesMotion());
    return *value_;
}

bool ReduceMotion::refresh() {
    assign(override_ ? *override_ : desktopReducesMotion());
    return *value_;
}

void ReduceMotion::setOverride(std::optional<bool> on) {
    override_ = on;
    refresh();
}

void ReduceMotion::assign(bool on) {
    const bool changedValue = value_ && *value_ != on;
    value_ = on;
    if (changedValue) emit changed(on);
}

}  // namespace hoardwell
