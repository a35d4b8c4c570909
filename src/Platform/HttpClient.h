#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace hoardwell {

// The URL-loading failures the price clients and the updater tell apart. Transport
// failures (time-outs, refused connections, TLS) keep curl's own text.
enum class URLErrorKind { notConnectedToInternet, badURL, badServerResponse, transport, responseTooLarge };

class URLError : public std::runtime_error {
public:
    URLError(URLErrorKind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    static URLError notConnectedToInternet();
    static URLError badURL();
    static URLError badServerResponse();
    static URLError responseTooLarge();

    URLErrorKind kind() const { return kind_; }

private:
    URLErrorKind kind_;
};

struct HttpRequest {
    std::string url{};
    std::vector<std::pair<std::string, std::string>> headers{};
    // An idle limit: the request fails when no data arrives for this long, connecting
    // included. A transfer that keeps moving runs on, up to ten minutes in all.
    double timeoutSeconds = 30;
    // Called as bytes arrive with the count so far and the announced length, if any;
    // returning false cancels the transfer.
    std::function<bool(uint64_t received, std::optional<uint64_t> expected)> progress{};
    // A body (as delivered, after any content decoding) longer than this ends the transfer
    // as soon as it passes the limit: with responseTooLarge for a successful (2xx) answer;
    // any other answer is returned with its body cut at the limit.
    std::optional<uint64_t> maxBodyBytes{};
};

struct HttpResponse {
    long status = 0;
    std::string body;
    std::optional<std::string> etag;
};

// GET over HTTP or HTTPS. Any status is a response; only transport failures throw.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse get(const HttpRequest& request) const = 0;
};

// libcurl: http and https only (redirects too, at most 10), no signals, the request's
// idle limit and a total limit of ten minutes. Throws URLError.
class CurlHttpClient final : public HttpClient {
public:
    HttpResponse get(const HttpRequest& request) const override;
};

// One CurlHttpClient for the whole process; it holds no state, so clients may share it.
std::shared_ptr<const HttpClient> sharedCurlHttpClient();

// Ends every CurlHttpClient transfer in flight within a tenth of a second and fails every
// later one at once, whatever the servers do, so a quitting process never waits on the
// network. There is no undoing it.
void abortAllHttpTransfers();

}  // namespace hoardwell
