/*
 * Performs HTTP GETs through a loaded libcurl. get sets up an easy handle with the request's URL,
 * headers and three callbacks that share one Transfer record. It then drives the handle through a
 * multi handle, so the loop can end a transfer that stalls for the request's idle limit or that
 * abortAllHttpTransfers has stopped. The callbacks collect the body within the size limit, note
 * each arrival of data and pass progress to the caller's function. Afterwards get turns the
 * outcome into a URLError or an HttpResponse holding the status, the body and the ETag.
 */
#include "Platform/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>

#include "Platform/CurlLibrary.h"

namespace hoardwell {

URLError URLError::notConnectedToInternet() {
    return URLError(URLErrorKind::notConnectedToInternet, "The Internet connection appears to be offline.");
}

URLError URLError::badURL() {
    return URLError(URLErrorKind::badURL, "The address is not a valid URL.");
}

URLError URLError::badServerResponse() {
    return URLError(URLErrorKind::badServerResponse, "The server returned an unexpected response.");
}

URLError URLError::responseTooLarge() {
    return URLError(URLErrorKind::responseTooLarge, "The server sent more than expected.");
}

namespace {

using Clock = std::chrono::steady_clock;

// However steadily a server trickles, a transfer ends after this long.
constexpr long totalLimitMilliseconds = 10 * 60 * 1000;
// Upper bound on one wait for socket activity, so the abort flag and the idle clock are checked
// about ten times a second or more.
constexpr std::chrono::milliseconds longestPoll{100};

// Set once by abortAllHttpTransfers and never cleared; every turn of every transfer loop, on any
// thread, reads it.
std::atomic<bool> transfersAborted{false};

// State shared by the body, header and progress callbacks and the perform loop of one get call. It
// lives on get's stack and points at the caller's request, so both must outlast the transfer.
struct Transfer {
    const HttpRequest* request;
    std::string body;
    bool cancelled = false;
    bool tooLarge = false;
    Clock::time_point lastActivity = Clock::now();
};

size_t receiveBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const auto& limit = transfer->request->maxBodyBytes;
    // The subtraction cannot wrap, because the body never grows past the limit. Returning a count
    // other than the one given makes curl end the transfer with a write error, which get
    // recognises through tooLarge. Example: limit 100, 90 bytes stored and 20 arriving gives 20 >
    // 10, so the chunk is refused.
    if (limit && size * count > *limit - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, size * count);
    transfer->lastActivity = Clock::now();
    return size * count;
}

size_t receiveHeader(char*, size_t size, size_t count, void* context) {
    // Header lines count as activity too, so a server that sends its headers slowly before any
    // body is not taken for stalled.
    static_cast<Transfer*>(context)->lastActivity = Clock::now();
    return size * count;
}

// A non-zero return makes curl abort the transfer. An unknown length (zero or less) reaches the
// caller as no total, and a negative count reaches it as 0.
int reportProgress(void* context, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(context);
    if (!transfer->request->progress) return 0;
    std::optional<uint64_t> total;
    if (expected > 0) total = static_cast<uint64_t>(expected);
    if (!transfer->request->progress(static_cast<uint64_t>(received < 0 ? 0 : received), total)) {
        transfer->cancelled = true;
        return 1;
    }
    return 0;
}

std::chrono::duration<double> idleLimit(const HttpRequest& request) {
    // Zero, negative and non-finite limits, and limits of a day or longer, fall back to 30
    // seconds; 0 or 100000 give 30 s, while 5 gives 5 s.
    constexpr double fallbackSeconds = 30, longestSeconds = 86400;
    const double seconds = request.timeoutSeconds;
    return std::chrono::duration<double>(std::isfinite(seconds) && seconds > 0 && seconds < longestSeconds
                                             ? seconds
                                             : fallbackSeconds);
}

// Runs the transfer like curl_easy_perform, but ends it once no data has arrived for the
// idle limit: a slow transfer that keeps moving is not cut, a stalled one is. Gives nothing
// when it ended for that reason.
std::optional<CURLcode> performWithIdleLimit(const CurlLibrary& lib, CURL* curl, Transfer& transfer,
                                             std::chrono::duration<double> idle) {
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(lib.multiInit(), lib.multiCleanup);
    if (!multi || lib.multiAddHandle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    // Polls at a quarter of the idle limit, kept between 1 and 100 ms. For example, 30 s gives 100
    // ms, and 0.002 s gives 0.5 ms, which truncates to 0 and is raised to 1.
    const auto poll = std::min(longestPoll, std::max(std::chrono::milliseconds(1),
                                                     std::chrono::duration_cast<std::chrono::milliseconds>(idle / 4)));
    // Restarts the idle clock here, so setup time before the loop is not counted as idleness.
    transfer.lastActivity = Clock::now();
    std::optional<CURLcode> result;
    for (;;) {
        if (transfersAborted.load()) {
            transfer.cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (lib.multiPerform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            CURLMsg* message = lib.multiInfoRead(multi.get(), &queued);
            result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
            break;
        }
        // Leaves result empty, which get reports as a time-out. The check follows multiPerform,
        // whose callbacks have already refreshed lastActivity for any data that just arrived.
        if (Clock::now() - transfer.lastActivity >= idle) break;
        lib.multiPoll(multi.get(), nullptr, 0, static_cast<int>(poll.count()), nullptr);
    }
    // Detaching before the multi handle is cleaned up leaves the easy handle for get to read its
    // status and headers.
    lib.multiRemoveHandle(multi.get(), curl);
    return result;
}

}  // namespace

void abortAllHttpTransfers() { transfersAborted.store(true); }

std::shared_ptr<const HttpClient> sharedCurlHttpClient() {
    // Built once on the first call; function-local static initialisation is thread-safe.
    static const auto client = std::make_shared<const CurlHttpClient>();
    return client;
}

HttpResponse CurlHttpClient::get(const HttpRequest& request) const {
    const CurlLibrary* library = curlLibrary();
    if (library == nullptr) throw URLError(URLErrorKind::transport, std::string("HTTP is unavailable: ") + curlLoadError());
    const CurlLibrary& lib = *library;
    std::unique_ptr<CURL, void (*)(CURL*)> handle(lib.easyInit(), lib.easyCleanup);
    if (!handle) throw URLError(URLErrorKind::transport, "Could not start an HTTP transfer.");
    CURL* curl = handle.get();

    // curl holds this Transfer's address through the three data options, so it must stay alive
    // until the loop ends.
    Transfer transfer{&request, {}};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    // Each pair becomes a "Name: value" line; the owner below frees the list whether or not the
    // request succeeds.
    for (const auto& [name, value] : request.headers)
        headerList = lib.slistAppend(headerList, (name + ": " + value).c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(headerList, lib.slistFreeAll);

    lib.easySetopt(curl, CURLOPT_URL, request.url.c_str());
    // Restricts both the first request and any redirect to http and https.
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for its own timeouts, which matters when transfers run on
    // several threads.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, totalLimitMilliseconds);
    // An empty string asks curl to offer every content encoding it supports and to decode the
    // answer, so receiveBody sees decoded bytes.
    lib.easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_HEADERFUNCTION, receiveHeader);
    lib.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const std::optional<CURLcode> performed = performWithIdleLimit(lib, curl, transfer, idleLimit(request));
    if (!performed) throw URLError(URLErrorKind::transport, "The request timed out.");
    const CURLcode result = *performed;
    // A malformed or unsupported address becomes badURL rather than a transport error. The status
    // is read afterwards even when the transfer failed.
    if (result == CURLE_URL_MALFORMAT || result == CURLE_UNSUPPORTED_PROTOCOL) throw URLError::badURL();
    HttpResponse response;
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // Callers read only the status of an unsuccessful answer, so a long error page cut at
    // the limit is still that answer.
    bool cutErrorPage = transfer.tooLarge && (response.status < 200 || response.status > 299);
    // Causes are checked in this order: the size limit, then cancellation (by the progress
    // function or the abort flag), then curl's detailed message, else its generic text for the
    // code.
    if (result != CURLE_OK && !cutErrorPage) {
        if (transfer.tooLarge) throw URLError::responseTooLarge();
        if (transfer.cancelled) throw URLError(URLErrorKind::transport, "The transfer was cancelled.");
        std::string text = errorBuffer[0] ? errorBuffer : lib.easyStrerror(result);
        throw URLError(URLErrorKind::transport, text);
    }

    response.body = std::move(transfer.body);
    curl_header* etag = nullptr;
    // Index 0 among the headers of the last request (-1), so after redirects the ETag is the final
    // answer's.
    if (lib.easyHeader(curl, "ETag", 0, CURLH_HEADER, -1, &etag) == CURLHE_OK && etag && etag->value)
        response.etag = std::string(etag->value);
    return response;
}

}  // namespace hoardwell
