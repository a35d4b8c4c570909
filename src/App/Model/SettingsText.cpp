#include "App/Model/SettingsText.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "Platform/Files.h"

namespace hoardwell {

namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Qt keeps what it parsed of a settings file by the file's name and trusts it while the file's
// size and modification time stay the same. Copies in memory are named by their descriptor,
// whose numbers come back, so each copy gets a modification time no earlier copy had.
timespec unusedModificationTime() {
    static std::atomic<time_t> copies{0};
    return {++copies, 0};
}

// Throws SettingsTextError.
void writeCopy(const Descriptor& copy, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(copy.get(), text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw SettingsTextError("could not make a private copy: " + errorText(errno));
        written += static_cast<size_t>(count);
    }
}

// A copy of `text` in memory: a file with no folder that QSettings can still open by name.
// Throws SettingsTextError.
Descriptor memoryCopy(const std::string& text) {
    Descriptor copy(::memfd_create("Hoardwell settings", MFD_CLOEXEC));
    if (copy.get() < 0) throw SettingsTextError("could not make a private copy: " + errorText(errno));
    writeCopy(copy, text);
    const timespec time = unusedModificationTime();
    const timespec times[2] = {time, time};
    if (::futimens(copy.get(), times) != 0) throw SettingsTextError("could not make a private copy: " + errorText(errno));
    return copy;
}

}  // namespace

QVariantMap settingsValues(const std::string& text) {
    // An empty text, as of a file not made yet, holds nothing: no copy is needed.
    if (text.empty()) return {};
    const Descriptor copy = memoryCopy(text);
    const std::string name = "/proc/self/fd/" + std::to_string(copy.get());
    // QSettings reads a file it cannot open as an empty one; opened here first, a failure
    // (no /proc, no descriptor left) says why.
    if (const Descriptor opened(::open(name.c_str(), O_RDONLY | O_CLOEXEC)); opened.get() < 0) {
        const int error = errno;
        throw SettingsTextError("could not open the private copy " + name + ": " + errorText(error));
    }
    QVariantMap values;
    QSettings settings(QString::fromStdString(name), QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
    if (settings.status() == QSettings::AccessError) throw SettingsTextError("QSettings could not read the private copy " + name);
    return values;
}

std::string settingsTextWith(const std::string& text, const QString& key, const std::optional<QVariant>& value,
                             const std::filesystem::path& folder) {
    const QTemporaryDir privateFolder(QFile::decodeName((folder / ".Hoardwell-settings-XXXXXX").c_str()));
    if (!privateFolder.isValid())
        throw SettingsTextError("could not make a private copy in " + folder.string() + ": " + privateFolder.errorString().toStdString());
    const std::filesystem::path copy = std::filesystem::path(QFile::encodeName(privateFolder.path()).toStdString()) / "settings.conf";
    {
        // A throwaway copy: neither flushed to disk nor renamed into place.
        const Descriptor file(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            const int error = errno;
            throw SettingsTextError("could not make a private copy " + copy.string() + ": " + errorText(error));
        }
        writeCopy(file, text);
    }
    {
        QSettings settings(QFile::decodeName(copy.c_str()), QSettings::IniFormat);
        if (value) settings.setValue(key, *value);
        else settings.remove(key);
        settings.sync();
        // A file QSettings could not parse counts as written: the new text replaces it.
        if (settings.status() == QSettings::AccessError)
            throw SettingsTextError("QSettings could not write the private copy in " + folder.string());
    }
    try {
        return readFile(copy);
    } catch (const std::system_error& error) {
        throw SettingsTextError(std::string("could not read the private copy: ") + error.what());
    }
}

}  // namespace hoardwell
