#include "VarnelMotion/ReduceMotion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace hoardwell {

namespace {

// A desktop that takes longer than this to answer counts as unreadable.
constexpr int answerLimitMilliseconds = 500;
// The monitor listens only a moment after it starts; the setting is read once more then, so
// a switch made in between is not missed.
constexpr int monitorListeningMilliseconds = 1000;
// A monitor that ends is started again after a second, then after twice as long each time it
// ends again, up to a minute.
constexpr int firstRestartMilliseconds = 1000;
constexpr int lastRestartMilliseconds = 60000;

bool sessionBusKnown() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
           (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")));
}

QStringList settingArguments(const char* command) {
    return {QString::fromLatin1(command), QStringLiteral("org.gnome.desktop.interface"),
            QStringLiteral("enable-animations")};
}

}  // namespace

ReduceMotion& ReduceMotion::shared() {
    static ReduceMotion* instance = new ReduceMotion;
    return *instance;
}

ReduceMotion::ReduceMotion() : restartDelay_(firstRestartMilliseconds), questions_(new QThreadPool(this)) {
    questions_->setMaxThreadCount(1);
    restart_.setSingleShot(true);
    connect(&restart_, &QTimer::timeout, this, &ReduceMotion::startMonitor);
    // The monitor ends with the program, and a question still open is waited for, so no
    // worker outlives the program's data; also where the program never runs its event loop.
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &ReduceMotion::stop);
        qAddPostRoutine([] { shared().stop(); });
    }
}

std::optional<bool> ReduceMotion::askDesktop() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return std::nullopt;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(gsettings, settingArguments("get"));
    if (!process.waitForFinished(answerLimitMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    const QByteArray answer = process.readAllStandardOutput().trimmed();
    if (answer != "true" && answer != "false") return std::nullopt;
    return answer == "false";
}

bool ReduceMotion::isOn() {
    if (override_) return *override_;
    if (!watching_) watch();
    return desktop_;
}

void ReduceMotion::setOverride(std::optional<bool> on) {
    const bool before = override_.value_or(desktop_);
    override_ = on;
    if (!override_ && !watching_) watch();
    const bool after = override_.value_or(desktop_);
    if (after != before) emit changed(after);
}

void ReduceMotion::watch() {
    watching_ = true;
    // The monitor starts first, so it is listening as soon as possible after the reading.
    startMonitor();
    desktop_ = askDesktop().value_or(false);
}

void ReduceMotion::startMonitor() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty() || stopped_) return;
    monitor_ = new QProcess(this);
    monitor_->setStandardErrorFile(QProcess::nullDevice());
    // Without a session bus it would have D-Bus start one of its own, which would outlive
    // this program; an address that is no bus keeps it from trying.
    if (!sessionBusKnown()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        monitor_->setProcessEnvironment(environment);
    }
    // It ends with this program, also when this program ends abruptly.
    monitor_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(monitor_, &QProcess::readyReadStandardOutput, this, &ReduceMotion::readMonitor);
    connect(monitor_, &QProcess::finished, this, &ReduceMotion::monitorEnded);
    connect(monitor_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) monitorEnded();
    });
    monitor_->start(gsettings, settingArguments("monitor"));
    QTimer::singleShot(monitorListeningMilliseconds, this, &ReduceMotion::askAgain);
}

void ReduceMotion::readMonitor() {
    while (monitor_ && monitor_->canReadLine()) {
        // "enable-animations: false"
        const QByteArray line = monitor_->readLine().trimmed();
        const QByteArray value = line.mid(line.lastIndexOf(' ') + 1);
        if (value != "true" && value != "false") continue;
        ++reports_;
        restartDelay_ = firstRestartMilliseconds;
        setDesktop(value == "false");
    }
}

void ReduceMotion::monitorEnded() {
    if (!monitor_) return;
    monitor_->disconnect(this);
    monitor_->deleteLater();
    monitor_ = nullptr;
    if (stopped_) return;
    restart_.start(restartDelay_);
    restartDelay_ = std::min(restartDelay_ * 2, lastRestartMilliseconds);
}

void ReduceMotion::askAgain() {
    if (stopped_) return;
    const quint64 reports = reports_;
    questions_->start([this, reports] {
        const std::optional<bool> answer = askDesktop();
        QMetaObject::invokeMethod(
            this,
            [this, answer, reports] {
                // A switch the monitor reported meanwhile is newer than this answer.
                if (answer && reports == reports_) setDesktop(*answer);
            },
            Qt::QueuedConnection);
    });
}

void ReduceMotion::setDesktop(bool on) {
    const bool before = override_.value_or(desktop_);
    desktop_ = on;
    const bool after = override_.value_or(desktop_);
    if (after != before) emit changed(after);
}

void ReduceMotion::stop() {
    stopped_ = true;
    restart_.stop();
    if (monitor_) {
        monitor_->disconnect(this);
        monitor_->kill();
        monitor_->waitForFinished(answerLimitMilliseconds);
        delete monitor_;
        monitor_ = nullptr;
    }
    questions_->waitForDone(answerLimitMilliseconds + 100);
}

}  // namespace hoardwell
