#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestSupport/Patience.h"

namespace httplib {
class Server;
}

namespace hoardwell::testing {

// An HTTP server on 127.0.0.1 with a free port, for tests only. It records every
// request and answers with the handler registered for the request's path, or 404. Its
// pauses end early when it is destroyed, so a pause longer than any test waits costs none.
class LocalHttpServer {
public:
    struct Request {
        std::string path{};
        std::string target{};  // path with the query exactly as sent
        std::multimap<std::string, std::string> headers{};
        std::string header(const std::string& name) const;
    };
    struct Response {
        int status = 200;
        std::string body{};
        std::vector<std::pair<std::string, std::string>> headers{};
        double delaySeconds = 0;
        // When not empty, the body goes out as a chunked stream of these pieces, each sent
        // after its pause in seconds, in place of `body`.
        std::vector<std::pair<double, std::string>> pacedBody{};
        // The body is sent again and again, chunked, until the client hangs up.
        bool endless = false;
    };
    using Handler = std::function<Response(const Request&)>;

    // A pause in seconds longer than any check waits: what comes after it comes only once
    // the client has given up, or not at all.
    static constexpr double stallSeconds = 2 * std::chrono::duration<double>(patience).count();

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void on(const std::string& path, Handler handler);
    std::string baseURL() const;  // "http://127.0.0.1:<port>"
    int port() const { return port_; }
    std::vector<Request> requests() const;

private:
    void pause(double seconds);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::vector<Request> requests_;
    bool stopping_ = false;
    std::condition_variable stoppingChanged_;
};

}  // namespace hoardwell::testing
