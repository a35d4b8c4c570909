#include "TestSupport/LocalHttpServer.h"

#include <chrono>
#include <httplib.h>
#include <stdexcept>

namespace hoardwell::testing {

std::string LocalHttpServer::Request::header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& incoming, httplib::Response& outgoing) {
        Request request{incoming.path, incoming.target, {}};
        for (const auto& [name, value] : incoming.headers) request.headers.emplace(name, value);
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            auto found = handlers_.find(incoming.path);
            if (found != handlers_.end()) handler = found->second;
        }
        Response response = handler ? handler(request) : Response{404, "not found", {}, 0};
        if (response.delaySeconds > 0) pause(response.delaySeconds);
        outgoing.status = response.status;
        for (const auto& [name, value] : response.headers) outgoing.set_header(name, value);
        if (response.endless) {
            outgoing.set_chunked_content_provider(
                "application/octet-stream", [chunk = response.body](size_t, httplib::DataSink& sink) {
                    return sink.write(chunk.data(), chunk.size());
                });
            return;
        }
        if (response.pacedBody.empty()) {
            outgoing.body = response.body;
            return;
        }
        outgoing.set_chunked_content_provider(
            "application/octet-stream",
            [this, pieces = std::move(response.pacedBody)](size_t, httplib::DataSink& sink) {
                for (const auto& [seconds, piece] : pieces) {
                    pause(seconds);
                    if (!sink.write(piece.data(), piece.size())) return false;
                }
                sink.done();
                return true;
            });
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not bind a test server to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    if (!waitUntil([this] { return server_->is_running(); })) {
        server_->stop();
        thread_.join();
        throw std::runtime_error("the test server was not listening " + std::to_string(patience.count() / 1000) +
                                 " s after it started");
    }
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stoppingChanged_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    stoppingChanged_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

void LocalHttpServer::on(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

std::string LocalHttpServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace hoardwell::testing
