#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Date.h"
#include "Platform/HttpClient.h"

namespace hoardwell::CacheFiles {

// The largest price document taken, downloaded (counted after decompression) or cached: far
// above the largest real one, below what would exhaust memory. A larger download is a
// transport error; a larger cache file counts as no cached copy.
inline constexpr uint64_t maxDocumentBytes = uint64_t{256} << 20;

// The session's answer to `request`, whose body limit must be set; a successful answer past
// that limit is a transport error whose text names the limit.
HttpResponse download(const HttpClient& session, const HttpRequest& request);

// Replaces `file` atomically with `bytes`, first removing the temporary files that writes
// of processes killed mid-write left beside it. Throws std::system_error.
void store(const std::filesystem::path& file, std::string_view bytes);

// A part of a cache file name that came from outside (a region, a set, a realm slug):
// path separators, '%' and control bytes are written as %XX, so the file always lies
// directly in the cache folder (every name has a fixed prefix, so ".." cannot form).
// Plain identifiers stay as they are.
std::string namePart(std::string_view text);

// The file's modification time; nothing when it cannot be read.
std::optional<Date> modificationTime(const std::filesystem::path& file);

// False when the time could not be set.
bool setModificationTime(const std::filesystem::path& file, Date date);

}  // namespace hoardwell::CacheFiles
