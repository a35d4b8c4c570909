#include "VarnelUpdates/UpdateFramework/TarArchive.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Platform/Files.h"

namespace hoardwell::updates {

namespace {

constexpr size_t blockSize = 512;

struct Field {
    size_t offset;
    size_t length;
};
constexpr Field nameField{0, 100};
constexpr Field modeField{100, 8};
constexpr Field uidField{108, 8};
constexpr Field gidField{116, 8};
constexpr Field sizeField{124, 12};
constexpr Field mtimeField{136, 12};
constexpr Field checksumField{148, 8};
constexpr size_t typeOffset = 156;
constexpr Field linkField{157, 100};
constexpr Field magicField{257, 6};
constexpr Field versionField{263, 2};
constexpr Field prefixField{345, 155};

std::string_view fieldText(std::string_view header, Field field) {
    auto text = header.substr(field.offset, field.length);
    return text.substr(0, text.find('\0'));
}

// Octal digits, optionally surrounded by spaces and ended by NUL or space.
std::optional<uint64_t> octal(std::string_view header, Field field) {
    auto text = header.substr(field.offset, field.length);
    size_t index = 0;
    while (index < text.size() && text[index] == ' ') ++index;
    uint64_t value = 0;
    size_t digits = 0;
    for (; index < text.size() && text[index] >= '0' && text[index] <= '7'; ++index, ++digits) {
        if (value > (UINT64_MAX >> 3)) return std::nullopt;
        value = (value << 3) | static_cast<uint64_t>(text[index] - '0');
    }
    for (; index < text.size(); ++index)
        if (text[index] != ' ' && text[index] != '\0') return std::nullopt;
    if (digits == 0) return std::nullopt;
    return value;
}

uint64_t checksum(std::string_view header) {
    uint64_t sum = 0;
    for (size_t index = 0; index < blockSize; ++index) {
        bool inChecksum = index >= checksumField.offset && index < checksumField.offset + checksumField.length;
        sum += inChecksum ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(header[index]);
    }
    return sum;
}

// The entry's path as folder names below the destination; empty for the root itself.
std::vector<std::string> safeComponents(const std::string& name) {
    if (name.empty()) throw ArchiveError("The update archive holds an entry without a name.");
    if (name.front() == '/') throw ArchiveError("The update archive holds an absolute path: " + name);
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string component = name.substr(start, slash - start);
        if (component == "..") throw ArchiveError("The update archive holds a path with \"..\": " + name);
        if (!component.empty() && component != ".") components.push_back(component);
        start = slash + 1;
    }
    return components;
}

std::filesystem::path joined(const std::filesystem::path& root, const std::vector<std::string>& components) {
    auto path = root;
    for (const auto& component : components) path /= component;
    return path;
}

// Folders are created one level at a time with mkdir, which never follows a link; the
// destination only ever holds what this archive put there, and that holds no links.
void makeFolders(const std::filesystem::path& root, const std::vector<std::string>& components, size_t count,
                 const std::string& name) {
    auto path = root;
    for (size_t index = 0; index < count; ++index) {
        path /= components[index];
        if (::mkdir(path.c_str(), 0755) == 0) continue;
        struct stat status {};
        if (errno == EEXIST && ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
        throw ArchiveError("The update archive's entry can't be unpacked: " + name + " (" +
                           std::generic_category().message(errno) + ")");
    }
}

// Large files are written in pieces of this size, so a cancel is noticed within one.
constexpr size_t writePiece = size_t{1} << 20;

void writeNewFile(const std::filesystem::path& path, std::string_view contents, bool executable,
                  const std::string& name, const CancelCheck& cancelled) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            executable ? 0755 : 0644);
    if (descriptor < 0) {
        auto reason = errno == EEXIST ? std::string("it appears twice") : std::generic_category().message(errno);
        throw ArchiveError("The update archive's entry can't be unpacked: " + name + " (" + reason + ")");
    }
    size_t written = 0;
    while (written < contents.size()) {
        if (written > 0 && cancelled && cancelled()) {
            ::close(descriptor);
            throw UnpackCancelled();
        }
        auto result = ::write(descriptor, contents.data() + written, std::min(writePiece, contents.size() - written));
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) {
            int failure = errno;
            ::close(descriptor);
            throw ArchiveError("The update archive's entry can't be unpacked: " + name + " (" +
                               std::generic_category().message(failure) + ")");
        }
        written += static_cast<size_t>(result);
    }
    ::close(descriptor);
}

}  // namespace

void unpackArchive(std::string_view archive, const std::filesystem::path& destination, const CancelCheck& cancelled) {
    size_t offset = 0;
    bool ended = false;
    while (offset < archive.size()) {
        if (cancelled && cancelled()) throw UnpackCancelled();
        if (archive.size() - offset < blockSize) throw ArchiveError("The update archive is truncated.");
        auto header = archive.substr(offset, blockSize);
        offset += blockSize;
        if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) {
            ended = true;
            break;
        }
        auto recorded = octal(header, checksumField);
        if (!recorded || *recorded != checksum(header) || !fieldText(header, magicField).starts_with("ustar"))
            throw ArchiveError("The update archive isn't a valid ustar archive.");
        std::string name(fieldText(header, nameField));
        if (auto prefix = fieldText(header, prefixField); !prefix.empty()) name = std::string(prefix) + "/" + name;
        auto size = octal(header, sizeField);
        auto mode = octal(header, modeField).value_or(0644);
        if (!size || *size > archive.size() - offset) throw ArchiveError("The update archive is truncated.");
        auto contents = archive.substr(offset, *size);
        offset += (*size + blockSize - 1) / blockSize * blockSize;
        if (offset > archive.size()) offset = archive.size();

        char type = header[typeOffset];
        if (type == '1' || type == '2') throw ArchiveError("The update archive holds a link: " + name);
        if (type != '0' && type != '\0' && type != '5')
            throw ArchiveError("The update archive holds an entry that is neither a file nor a folder: " + name);
        auto components = safeComponents(name);
        if (type == '5') {
            makeFolders(destination, components, components.size(), name);
            continue;
        }
        if (components.empty()) throw ArchiveError("The update archive holds a file without a name.");
        makeFolders(destination, components, components.size() - 1, name);
        writeNewFile(joined(destination, components), contents, (mode & 0111) != 0, name, cancelled);
    }
    if (!ended) throw ArchiveError("The update archive is truncated.");
}

namespace {

void putText(std::string& header, Field field, std::string_view text) {
    std::copy_n(text.begin(), std::min(text.size(), field.length), header.begin() + static_cast<long>(field.offset));
}

void putOctal(std::string& header, Field field, uint64_t value) {
    std::string digits(field.length - 1, '0');
    for (size_t index = digits.size(); index-- > 0 && value != 0; value >>= 3)
        digits[index] = static_cast<char>('0' + (value & 7));
    putText(header, field, digits);
}

}  // namespace

void TarWriter::add(const TarEntry& entry) {
    std::string header(blockSize, '\0');
    std::string name = entry.name;
    if (entry.kind == TarEntry::Kind::directory && !name.ends_with('/')) name += '/';
    if (name.size() > nameField.length) {
        auto split = name.rfind('/', name.size() - 2);
        while (split != std::string::npos && (split > prefixField.length || name.size() - split - 1 > nameField.length))
            split = split == 0 ? std::string::npos : name.rfind('/', split - 1);
        if (split == std::string::npos || split > prefixField.length)
            throw ArchiveError("The name is too long for a ustar archive: " + entry.name);
        putText(header, prefixField, name.substr(0, split));
        name = name.substr(split + 1);
    }
    putText(header, nameField, name);
    bool searchable = entry.kind == TarEntry::Kind::directory || entry.executable;
    putOctal(header, modeField, searchable ? 0755 : 0644);
    putOctal(header, uidField, 0);
    putOctal(header, gidField, 0);
    bool hasContents = entry.kind == TarEntry::Kind::file;
    putOctal(header, sizeField, hasContents ? entry.contents.size() : 0);
    putOctal(header, mtimeField, 0);
    static constexpr std::array<char, 4> types{'0', '5', '2', '1'};
    header[typeOffset] = types[static_cast<size_t>(entry.kind)];
    putText(header, linkField, entry.linkTarget);
    putText(header, magicField, std::string_view("ustar\0", 6));
    putText(header, versionField, "00");
    putOctal(header, checksumField, checksum(header));
    header[checksumField.offset + 7] = ' ';
    bytes_ += header;
    if (hasContents) {
        bytes_ += entry.contents;
        bytes_.append((blockSize - entry.contents.size() % blockSize) % blockSize, '\0');
    }
}

void TarWriter::addFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        auto name = path.lexically_relative(folder).generic_string();
        auto status = std::filesystem::symlink_status(path);
        if (std::filesystem::is_directory(status)) {
            add({name, TarEntry::Kind::directory});
        } else if (std::filesystem::is_regular_file(status)) {
            bool executable = (status.permissions() & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
            add({name, TarEntry::Kind::file, readFile(path), {}, executable});
        } else {
            throw ArchiveError("Only files and folders can go into an update archive: " + path.string());
        }
    }
}

std::string TarWriter::finish() {
    bytes_.append(2 * blockSize, '\0');
    return std::move(bytes_);
}

}  // namespace hoardwell::updates
