#include "Platform/CurlLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace hoardwell {

namespace {

std::string& loadError() {
    static std::string text;
    return text;
}

const CurlLibrary* load() {
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loadError() = why != nullptr ? why : "libcurl.so.4 could not be loaded";
        return nullptr;
    }
    static CurlLibrary functions{};
    bool complete = true;
    const auto bind = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        if (slot == nullptr && complete) {
            complete = false;
            loadError() = std::string("libcurl.so.4 has no ") + name;
        }
    };
    decltype(&curl_global_init) globalInit = nullptr;
    bind(globalInit, "curl_global_init");
    bind(functions.easyInit, "curl_easy_init");
    bind(functions.easyCleanup, "curl_easy_cleanup");
    bind(functions.easySetopt, "curl_easy_setopt");
    bind(functions.easyGetinfo, "curl_easy_getinfo");
    bind(functions.easyHeader, "curl_easy_header");
    bind(functions.easyStrerror, "curl_easy_strerror");
    bind(functions.multiInit, "curl_multi_init");
    bind(functions.multiCleanup, "curl_multi_cleanup");
    bind(functions.multiAddHandle, "curl_multi_add_handle");
    bind(functions.multiRemoveHandle, "curl_multi_remove_handle");
    bind(functions.multiPerform, "curl_multi_perform");
    bind(functions.multiPoll, "curl_multi_poll");
    bind(functions.multiInfoRead, "curl_multi_info_read");
    bind(functions.slistAppend, "curl_slist_append");
    bind(functions.slistFreeAll, "curl_slist_free_all");
    bind(functions.url, "curl_url");
    bind(functions.urlCleanup, "curl_url_cleanup");
    bind(functions.urlSet, "curl_url_set");
    bind(functions.urlGet, "curl_url_get");
    bind(functions.free, "curl_free");
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loadError() = "libcurl could not be initialised";
        return nullptr;
    }
    return &functions;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    static const CurlLibrary* const library = load();
    return library;
}

const char* curlLoadError() {
    curlLibrary();
    return loadError().c_str();
}

}  // namespace hoardwell
