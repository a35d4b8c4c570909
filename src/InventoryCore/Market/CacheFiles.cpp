#include "InventoryCore/Market/CacheFiles.h"

#include <chrono>
#include <cmath>

#include "Platform/Files.h"
#include "Platform/Numbers.h"
#include "Platform/WebAddress.h"

namespace hoardwell::CacheFiles {

HttpResponse download(const HttpClient& session, const HttpRequest& request) {
    try {
        return session.get(request);
    } catch (const URLError& error) {
        if (error.kind() != URLErrorKind::responseTooLarge) throw;
        throw URLError(URLErrorKind::transport,
                       "The server's answer is larger than " + byteLimitText(request.maxBodyBytes.value_or(0)) + ".");
    }
}

void store(const std::filesystem::path& file, std::string_view bytes) {
    removeAbandonedTemporaryFiles(file);
    writeFileAtomically(file, bytes);
}

std::string namePart(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7F)
            appendPercentEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::optional<Date> modificationTime(const std::filesystem::path& file) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    auto system = std::chrono::file_clock::to_sys(time);
    auto since1970 = std::chrono::duration<double>(system.time_since_epoch());
    return Date::fromSeconds(since1970.count());
}

bool setModificationTime(const std::filesystem::path& file, Date date) {
    if (!std::isfinite(date.secondsSince1970)) return false;
    auto system = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(date.secondsSince1970)));
    std::error_code error;
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(system), error);
    return !error;
}

}  // namespace hoardwell::CacheFiles
