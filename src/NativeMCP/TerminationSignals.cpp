#include "NativeMCP/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

namespace hoardwell {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    sigset_t set = terminationSet();
    if (int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
        throw std::system_error(error, std::system_category(), "pthread_sigmask");
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        int error = errno;
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw std::system_error(error, std::system_category(), "signalfd");
    }
}

TerminationSignals::~TerminationSignals() {
    ::close(fd_);
    sigset_t set = terminationSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void TerminationSignals::dieOfArrived() {
    signalfd_siginfo arrived{};
    if (::read(fd_, &arrived, sizeof arrived) != static_cast<ssize_t>(sizeof arrived)) return;
    int signal = static_cast<int>(arrived.ssi_signo);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace hoardwell
