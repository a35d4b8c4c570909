#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// Sets the file's modification time to `seconds` before now.
inline void backdate(const std::filesystem::path& file, double seconds) {
    auto when = std::chrono::file_clock::now() -
                std::chrono::duration_cast<std::chrono::file_clock::duration>(std::chrono::duration<double>(seconds));
    std::filesystem::last_write_time(file, when);
}

inline double ageInSeconds(const std::filesystem::path& file) {
    return std::chrono::duration<double>(std::chrono::file_clock::now() - std::filesystem::last_write_time(file))
        .count();
}

}  // namespace hoardwell::testing
