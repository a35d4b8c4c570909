#include "VarnelMotion/ReduceMotion.h"

#include <QProcess>
#include <QStandardPaths>

namespace hoardwell {

namespace {

constexpr qint64 askAgainAfterMilliseconds = 1000;

}  // namespace

ReduceMotion& ReduceMotion::shared() {
    static ReduceMotion* instance = new ReduceMotion;
    return *instance;
}

bool ReduceMotion::isOn() {
    if (!override_ && !lastAsked_.isValid()) askDesktop();
    return on_;
}

bool ReduceMotion::refresh() {
    if (!override_ && (!lastAsked_.isValid() || lastAsked_.hasExpired(askAgainAfterMilliseconds))) askDesktop();
    return on_;
}

void ReduceMotion::setOverride(std::optional<bool> on) {
    override_ = on;
    if (on)
        assign(*on);
    else
        askDesktop();
}

void ReduceMotion::askDesktop() {
    lastAsked_.start();
    if (question_ != nullptr) return;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return;
    question_ = new QProcess(this);
    connect(question_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        const bool answered = status == QProcess::NormalExit && exitCode == 0;
        const QByteArray answer = question_->readAllStandardOutput().trimmed();
        question_->deleteLater();
        question_ = nullptr;
        if (answered && !override_) assign(answer == "false");
    });
    connect(question_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                                 QStringLiteral("enable-animations")});
}

void ReduceMotion::assign(bool on) {
    if (on_ == on) return;
    on_ = on;
    emit changed(on);
}

}  // namespace hoardwell
