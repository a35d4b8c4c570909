#pragma once

#include <string>

namespace hoardwell::testing {

// A TCP port on 127.0.0.1 that takes connections (the kernel completes them) and never
// answers: a host that hangs every request, for tests of what waits on the network.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }
    std::string baseURL() const;  // "http://127.0.0.1:<port>"
    // Whether a client has connected; it stays connected and unanswered.
    bool hasConnection() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace hoardwell::testing
