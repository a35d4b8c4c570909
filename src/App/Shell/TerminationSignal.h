#pragma once

#include <QObject>

class QSocketNotifier;

namespace hoardwell {

// Turns SIGTERM and SIGINT into a clean quit of the event loop: the handler only writes a
// byte to a pipe, and the loop reads it and quits.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace hoardwell
