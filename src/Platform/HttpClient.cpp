#include "Platform/HttpClient.h"

#include <cmath>
#include <curl/curl.h>
#include <memory>
#include <mutex>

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

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const HttpRequest* request;
    std::string body;
    bool cancelled = false;
    bool tooLarge = false;
};

size_t receiveBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const auto& limit = transfer->request->maxBodyBytes;
    if (limit && size * count > *limit - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, size * count);
    return size * count;
}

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

}  // namespace

std::shared_ptr<const HttpClient> sharedCurlHttpClient() {
    static const auto client = std::make_shared<const CurlHttpClient>();
    return client;
}

HttpResponse CurlHttpClient::get(const HttpRequest& request) const {
    initialiseCurlOnce();
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle) throw URLError(URLErrorKind::transport, "Could not start an HTTP transfer.");
    CURL* curl = handle.get();

    Transfer transfer{&request, {}};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers)
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(headerList, curl_slist_free_all);

    long timeoutMilliseconds = 30000;
    if (std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 && request.timeoutSeconds < 86400)
        timeoutMilliseconds = static_cast<long>(std::ceil(request.timeoutSeconds * 1000));

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_URL_MALFORMAT || result == CURLE_UNSUPPORTED_PROTOCOL) throw URLError::badURL();
    HttpResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // Callers read only the status of an unsuccessful answer, so a long error page cut at
    // the limit is still that answer.
    bool cutErrorPage = transfer.tooLarge && (response.status < 200 || response.status > 299);
    if (result != CURLE_OK && !cutErrorPage) {
        if (transfer.tooLarge) throw URLError::responseTooLarge();
        if (transfer.cancelled) throw URLError(URLErrorKind::transport, "The transfer was cancelled.");
        std::string text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        throw URLError(URLErrorKind::transport, text);
    }

    response.body = std::move(transfer.body);
    curl_header* etag = nullptr;
    if (curl_easy_header(curl, "ETag", 0, CURLH_HEADER, -1, &etag) == CURLHE_OK && etag && etag->value)
        response.etag = std::string(etag->value);
    return response;
}

}  // namespace hoardwell
