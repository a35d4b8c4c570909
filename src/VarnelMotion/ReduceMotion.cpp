#include "VarnelMotion/ReduceMotion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

namespace hoardwell {

namespace {

// An answer this young still counts when a motion starts.
constexpr qint64 freshMilliseconds = 250;
// How often the flag is asked for while motions play.
constexpr int playingCheckMilliseconds = 100;
// A desktop that takes longer than this to answer counts as unreadable.
constexpr int answerLimitMilliseconds = 500;

}  // namespace

ReduceMotion& ReduceMotion::shared() {
    static ReduceMotion* instance = new ReduceMotion;
    return *instance;
}

ReduceMotion::ReduceMotion() : source_(&ReduceMotion::askDesktop), questions_(new QThreadPool(this)) {
    questions_->setMaxThreadCount(1);
    playingCheck_.setInterval(playingCheckMilliseconds);
    connect(&playingCheck_, &QTimer::timeout, this, [this] { refresh(); });
    // A question still open at quit is waited for, so no worker outlives the program's data.
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { questions_->waitForDone(answerLimitMilliseconds + 100); });
}

std::optional<bool> ReduceMotion::askDesktop() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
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
    if (!override_ && !lastAnswer_.isValid()) ask();
    return on_;
}

bool ReduceMotion::refresh() {
    if (!isCurrent()) ask();
    return on_;
}

bool ReduceMotion::isCurrent() const {
    return override_ || (lastAnswer_.isValid() && !lastAnswer_.hasExpired(freshMilliseconds));
}

void ReduceMotion::whenCurrent(QObject* context, std::function<void()> then) {
    if (isCurrent()) {
        then();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ReduceMotion::answered, context, [connection, then = std::move(then)] {
        disconnect(*connection);
        then();
    });
    ask();
}

void ReduceMotion::setOverride(std::optional<bool> on) {
    override_ = on;
    ++generation_;
    asking_ = false;
    if (on) {
        assign(*on);
        emit answered();
    } else {
        lastAnswer_.invalidate();
        ask();
    }
}

void ReduceMotion::setSource(Source source) {
    source_ = std::move(source);
    ++generation_;
    asking_ = false;
    lastAnswer_.invalidate();
    if (!override_) ask();
}

void ReduceMotion::setPlaying(QObject* motion, bool playing) {
    if (playing && !playing_.contains(motion)) {
        playing_.insert(motion);
        connect(motion, &QObject::destroyed, this, [this, motion] { setPlaying(motion, false); });
    } else if (!playing && playing_.remove(motion)) {
        disconnect(motion, &QObject::destroyed, this, nullptr);
    }
    if (playing_.isEmpty())
        playingCheck_.stop();
    else if (!playingCheck_.isActive())
        playingCheck_.start();
}

void ReduceMotion::ask() {
    if (override_ || asking_) return;
    asking_ = true;
    const quint64 generation = generation_;
    questions_->start([this, source = source_, generation] {
        const std::optional<bool> answer = source ? source() : std::nullopt;
        QMetaObject::invokeMethod(this, [this, answer, generation] { receive(answer, generation); }, Qt::QueuedConnection);
    });
}

void ReduceMotion::receive(std::optional<bool> answer, quint64 generation) {
    // An answer for a source or a fixed flag that has been replaced since.
    if (generation != generation_) return;
    asking_ = false;
    lastAnswer_.start();
    assign(answer.value_or(false));
    emit answered();
}

void ReduceMotion::assign(bool on) {
    if (on_ == on) return;
    on_ = on;
    emit changed(on);
}

}  // namespace hoardwell
