#include "Platform/WebAddress.h"

#include <memory>

#include "Platform/CurlLibrary.h"

namespace hoardwell {

namespace {

struct CurlText {
    const CurlLibrary& library;
    char* text = nullptr;
    ~CurlText() { library.free(text); }
};

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void appendPercentEscaped(std::string& out, unsigned char byte) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

bool isWebAddress(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return false;
    const CurlLibrary* library = curlLibrary();
    if (library == nullptr) return false;
    const CurlLibrary& lib = *library;
    std::unique_ptr<CURLU, void (*)(CURLU*)> url(lib.url(), lib.urlCleanup);
    if (!url) return false;
    std::string terminated(text);
    if (lib.urlSet(url.get(), CURLUPART_URL, terminated.c_str(), 0) != CURLUE_OK) return false;
    CurlText scheme{lib};
    CurlText host{lib};
    if (lib.urlGet(url.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK || !scheme.text) return false;
    if (lib.urlGet(url.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK || !host.text || !*host.text)
        return false;
    std::string_view schemeText(scheme.text);
    return schemeText == "http" || schemeText == "https";
}

std::string percentEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c))
            out += static_cast<char>(c);
        else
            appendPercentEscaped(out, c);
    }
    return out;
}

std::string pathSegment(std::string_view text) {
    if (!text.empty() && text.find_first_not_of('.') == std::string_view::npos) {
        std::string out;
        for (unsigned char c : text) appendPercentEscaped(out, c);
        return out;
    }
    return percentEncoded(text);
}

}  // namespace hoardwell
