#include "App/Shell/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "Platform/Files.h"
#include "Platform/Paths.h"

namespace hoardwell {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The whole conversation: a later start asks, the holder says yes and shows its window.
constexpr std::string_view showRequest = "show\n";
constexpr std::string_view acceptedReply = "ok\n";

// Long enough for a copy that is still starting to listen, or one that is quitting to end.
constexpr auto handOverLimit = std::chrono::seconds(5);
constexpr auto retryPause = std::chrono::milliseconds(20);
// A caller that connects and never finishes its request is dropped.
constexpr int requestLimitMs = 2000;

// In the data folder, which the holder locks: the path of the socket it answers on.
constexpr const char* handOverFileName = ".hand-over";

// A folder of this user's, no link, that no other user may enter or write into.
bool isPrivateFolder(const fs::path& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool fitsASocketAddress(const fs::path& file) { return file.native().size() < sizeof(sockaddr_un::sun_path); }

// Where the socket lives: the session's runtime folder; else a folder of our own in /tmp,
// the same for every home of this user; else, when another user has taken that name, one
// in the home, where nobody else can. A read-only one is passed over.
std::optional<fs::path> privateFolder(const std::string& socketName) {
    auto usable = [&](const fs::path& folder) {
        return isPrivateFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0 &&
               fitsASocketAddress(folder / socketName);
    };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && usable(runtime))
        return fs::path(runtime);
    // mkdir fails when the folder exists; whoever made it, the check decides.
    const fs::path shared = fs::path("/tmp") / ("hoardwell-" + std::to_string(::geteuid()));
    ::mkdir(shared.c_str(), S_IRWXU);
    if (usable(shared)) return shared;
    const fs::path own = homeFolder() / ".cache" / "hoardwell-run";
    std::error_code ignored;
    fs::create_directories(own.parent_path(), ignored);
    ::mkdir(own.c_str(), S_IRWXU);
    if (usable(own)) return own;
    return std::nullopt;
}

// The data folder's own name for its socket: different data folders are different programs,
// and two spellings of one folder are one.
std::string keyOf(const fs::path& dataFolder) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(dataFolder, error);
    if (error) canonical = dataFolder.lexically_normal();
    const std::string& text = canonical.native();
    const auto digest = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                                 QCryptographicHash::Sha256);
    return digest.toHex().left(16).toStdString();
}

bool peerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool sendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

bool receivedReply(int socket, Clock::time_point limit) {
    std::string reply;
    while (reply.size() < acceptedReply.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        pollfd wait{socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[16];
        const ssize_t got = ::recv(socket, buffer, std::min(sizeof buffer, acceptedReply.size() - reply.size()), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;
        reply.append(buffer, size_t(got));
    }
    return reply == acceptedReply;
}

// Asks the copy listening at `path` to show its window; true once it said it will. Never
// blocks past `limit`, even when the holder stopped accepting.
bool askedHolderToShow(const fs::path& path, Clock::time_point limit) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
    const bool shown = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       peerIsThisUser(socket) && sendAll(socket, showRequest) && receivedReply(socket, limit);
    ::close(socket);
    return shown;
}

// The socket the holder named in the data folder, when it is this data folder's socket in a
// folder the guard itself would use: what a start connects to comes from a file.
std::optional<fs::path> announcedSocket(const fs::path& handOverFile, const std::string& socketName) {
    const auto text = readRegularFileIfPresent(handOverFile, sizeof(sockaddr_un::sun_path));
    if (!text || text->empty() || text->back() != '\n') return std::nullopt;
    const fs::path socket(text->substr(0, text->size() - 1));
    if (socket.native().find('\0') != std::string::npos || !socket.is_absolute() ||
        socket != socket.lexically_normal() || socket.filename() != socketName || !fitsASocketAddress(socket) ||
        !isPrivateFolder(socket.parent_path()))
        return std::nullopt;
    return socket;
}

// Asks the holder to show its window: where it said it answers, which a start from another
// environment can't know; else at this start's own socket path.
bool askedHolderToShow(const fs::path& handOverFile, const std::string& socketName, const std::string& ownSocket,
                       Clock::time_point limit) {
    const auto announced = announcedSocket(handOverFile, socketName);
    if (announced && askedHolderToShow(*announced, limit)) return true;
    return !ownSocket.empty() && (!announced || announced->native() != ownSocket) &&
           askedHolderToShow(ownSocket, limit);
}

// Written whole under another name and renamed, so a reader never meets half a path; not
// flushed to disk, as nothing of it outlives the process. An errno value, 0 when written.
int announce(const fs::path& handOverFile, const std::string& socketPath) {
    fs::path temporary = handOverFile;
    temporary += ".tmp";
    // Only the lock's holder writes here: what is left is a killed copy's.
    ::unlink(temporary.c_str());
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0) return errno;
    const std::string text = socketPath + "\n";
    const ssize_t written = ::write(file, text.data(), text.size());
    int error = written == ssize_t(text.size()) ? 0 : written < 0 ? errno : EIO;
    if (::close(file) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), handOverFile.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

// The data folder, made private where it is missing, opened to be locked. A link to it is
// followed as every other use of the folder follows it, so the lock is on the folder itself
// and every spelling of it meets the lock.
int openedDataFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    ::mkdir(folder.c_str(), S_IRWXU);
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Whether the open folder is still the one at `path`, not one removed or replaced after it
// was opened.
bool isStillAt(int folder, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(folder, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const fs::path& dataFolder)
    : handOverFile_(dataFolder / handOverFileName), socketName_("Hoardwell-" + keyOf(dataFolder) + ".socket") {
    if (const auto folder = privateFolder(socketName_))
        socketPath_ = (*folder / socketName_).lexically_normal().string();
    // The holder may still be starting (not listening yet) or quitting (no longer
    // listening, lock not yet released): keep trying both until one works.
    const auto limit = Clock::now() + handOverLimit;
    for (;;) {
        const int folder = openedDataFolder(dataFolder);
        if (folder < 0) {
            qWarning("Hoardwell can't open its data folder, so it can't tell whether it already runs: %s",
                     std::strerror(errno));
            return;
        }
        const bool locked = ::flock(folder, LOCK_EX | LOCK_NB) == 0;
        const int error = errno;
        if (locked && isStillAt(folder, dataFolder)) {
            // A copy whose data folder was removed and made anew while it ran holds the old
            // folder's lock, and still answers where this start would.
            if (!socketPath_.empty() && askedHolderToShow(fs::path(socketPath_), limit)) {
                ::close(folder);
                start_ = Start::handedOver;
                return;
            }
            lockedFolder_ = folder;
            return;
        }
        ::close(folder);
        if (!locked && error != EWOULDBLOCK && error != EINTR) {
            qWarning("Hoardwell can't lock its data folder, so it can't tell whether it already runs: %s",
                     std::strerror(error));
            return;
        }
        // Held by a running copy; or replaced after it was opened, and the next round locks
        // the folder there now.
        if (askedHolderToShow(handOverFile_, socketName_, socketPath_, limit)) {
            start_ = Start::handedOver;
            return;
        }
        if (Clock::now() >= limit) {
            start_ = Start::unanswered;
            return;
        }
        std::this_thread::sleep_for(retryPause);
    }
}

SingleInstanceGuard::~SingleInstanceGuard() {
    stopAnswering();
    if (lockedFolder_ >= 0) ::close(lockedFolder_);
}

void SingleInstanceGuard::answerLaterStarts(std::function<void()> show) {
    if (lockedFolder_ < 0 || server_) return;
    // A killed copy's word would send later starts to a socket nobody answers on.
    ::unlink(handOverFile_.c_str());
    if (socketPath_.empty()) {
        qWarning("Hoardwell found no private runtime folder, so a later start can't hand over to it.");
        return;
    }
    show_ = std::move(show);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A copy that was killed left its socket behind; only the lock's holder removes it.
    const QString path = QFile::decodeName(socketPath_.c_str());
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        qWarning("Hoardwell can't answer later starts: %s", qPrintable(server_->errorString()));
        stopAnswering();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::answer);
    // A later start from an environment with another runtime folder finds the socket here.
    if (const int error = announce(handOverFile_, socketPath_))
        qWarning("Hoardwell can't say in its data folder where it answers: %s", std::strerror(error));
    // A start that comes while this copy quits waits for the lock instead of handing over
    // to a copy that will never show anything.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SingleInstanceGuard::stopAnswering);
}

void SingleInstanceGuard::answer() {
    while (QLocalSocket* caller = server_->nextPendingConnection()) {
        if (!peerIsThisUser(int(caller->socketDescriptor()))) {
            caller->abort();
            caller->deleteLater();
            continue;
        }
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        QTimer::singleShot(requestLimitMs, caller, &QLocalSocket::abort);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
            if (caller->bytesAvailable() < qint64(showRequest.size())) return;
            if (caller->read(qint64(showRequest.size())) ==
                QByteArrayView(showRequest.data(), qsizetype(showRequest.size()))) {
                // Said first, so the later start ends however long building the window takes.
                caller->write(acceptedReply.data(), qint64(acceptedReply.size()));
                caller->flush();
                show_();
            }
            caller->disconnectFromServer();
        });
    }
}

void SingleInstanceGuard::stopAnswering() {
    // Its path and then the socket go while this process still holds the lock.
    if (server_) ::unlink(handOverFile_.c_str());
    delete server_;
    server_ = nullptr;
}

}  // namespace hoardwell
