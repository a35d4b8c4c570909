#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

class QThreadPool;

namespace hoardwell {

// The desktop's reduce-motion setting: on when GNOME's
// org.gnome.desktop.interface enable-animations is false, off where it cannot be read.
// The question takes a process start, so it is asked off the main thread: when a motion
// is about to start and the last answer is not fresh, and again and again while motions
// play. `changed` reports a new answer. Tests fix the flag or give a source of their own.
class ReduceMotion : public QObject {
    Q_OBJECT

public:
    // Answers on a worker thread: the flag, or nothing when it cannot be read.
    using Source = std::function<std::optional<bool>()>;

    static ReduceMotion& shared();
    // The desktop's answer, through gsettings.
    static std::optional<bool> askDesktop();

    // The flag as known now; the desktop is asked on first use.
    bool isOn();
    // The flag as known now, asking again unless a question is open or the answer is fresh.
    bool refresh();
    // Runs `then` on the main thread once the flag is current: at once when it is, else
    // when the question this asks is answered (not at all once `context` is gone).
    void whenCurrent(QObject* context, std::function<void()> then);
    // A fixed flag in place of the source's; nothing returns to the source's.
    void setOverride(std::optional<bool> on);
    // Where the flag comes from; the answer known so far is forgotten.
    void setSource(Source source);
    // While any motion plays, the flag is asked for again and again.
    void setPlaying(QObject* motion, bool playing);

signals:
    void changed(bool on);
    // A question was answered (also when the answer changed nothing).
    void answered();

private:
    ReduceMotion();
    bool isCurrent() const;
    void ask();
    void receive(std::optional<bool> answer, quint64 generation);
    void assign(bool on);

    bool on_ = false;
    std::optional<bool> override_{};
    Source source_;
    quint64 generation_ = 0;
    bool asking_ = false;
    QElapsedTimer lastAnswer_{};
    QThreadPool* questions_;
    QSet<QObject*> playing_;
    QTimer playingCheck_;
};

}  // namespace hoardwell
