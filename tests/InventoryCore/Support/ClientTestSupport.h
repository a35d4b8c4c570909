#pragma once

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Date.h"
#include "Platform/HttpClient.h"

namespace hoardwell::testing {

// Passes requests on to curl with their time-out scaled down, so a test can see a real
// time-out without waiting 30 seconds, and remembers the time-out each request asked for.
class ScaledTimeoutClient final : public HttpClient {
public:
    explicit ScaledTimeoutClient(double scale) : scale_(scale) {}

    HttpResponse get(const HttpRequest& request) const override {
        {
            std::lock_guard lock(mutex_);
            requestedTimeouts_.push_back(request.timeoutSeconds);
        }
        HttpRequest scaled = request;
        scaled.timeoutSeconds = request.timeoutSeconds * scale_;
        return curl_.get(scaled);
    }

    std::vector<double> requestedTimeouts() const {
        std::lock_guard lock(mutex_);
        return requestedTimeouts_;
    }

private:
    double scale_;
    CurlHttpClient curl_;
    mutable std::mutex mutex_;
    mutable std::vector<double> requestedTimeouts_;
};

// A whole second near the real time: the price clients' clock in tests, so cache ages are
// exact while files the clients download still compare sensibly with it.
inline Date wholeSecondNow() { return Date::fromSeconds(std::floor(Date::now().secondsSince1970)); }

inline void setModified(const std::filesystem::path& file, Date date) {
    const auto since1970 = std::chrono::seconds(static_cast<int64_t>(date.secondsSince1970));
    std::filesystem::last_write_time(file,
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds(since1970)));
}

inline Date modified(const std::filesystem::path& file) {
    const auto system = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file));
    return Date::fromSeconds(std::chrono::duration<double>(system.time_since_epoch()).count());
}

}  // namespace hoardwell::testing
