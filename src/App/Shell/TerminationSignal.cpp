/*
 * Installs SIGTERM and SIGINT handlers that only write one byte into a connected socket pair. A
 * socket notifier on the other end wakes the event loop, which drains the bytes and quits the
 * application. The pair sits in a file-scope array because a signal handler can reach no object.
 */
#include "App/Shell/TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hoardwell {

namespace {

// Index 0 is the end the notifier watches, index 1 the end the handler writes; both are -1 while
// no pair is open.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // write is async-signal-safe; its result is ignored because on this non-blocking socket a full
    // buffer already holds bytes that will wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    // On failure no handler is installed and notifier_ stays null, which is what makes the
    // destructor skip its cleanup.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        // Drains every pending byte, so several signals in a row give one quit; the non-blocking
        // read ends the loop once nothing is left.
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of making them fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (notifier_ == nullptr) return;
    // The default handlers come back before the pair is closed, so a late signal never writes to a
    // closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace hoardwell
