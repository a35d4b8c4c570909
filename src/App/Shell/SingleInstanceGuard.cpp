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

// A folder of this user's, no link, that no other user may enter or write into.
bool isPrivateFolder(const fs::path& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool fitsASocketAddress(const fs::path& file) { return file.native().size() < sizeof(sockaddr_un::sun_path); }

// Where the lock and the socket live: the session's runtime folder; else a folder of our
// own in /tmp, the same for every home of this user; else, when another user has taken that
// name, one in the home, where nobody else can.
std::optional<fs::path> privateFolder(const std::string& socketName) {
    auto usable = [&](const fs::path& folder) {
        return isPrivateFolder(folder) && fitsASocketAddress(folder / socketName);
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

// The data folder's own name in the runtime folder: different data folders are different
// programs, and two spellings of one folder are one.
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

// Whether the locked file is still the one at `path`, not one removed after it was opened.
bool isStillAt(int file, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(file, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const fs::path& dataFolder) {
    const std::string key = keyOf(dataFolder);
    const auto folder = privateFolder("Hoardwell-" + key + ".socket");
    if (!folder) {
        qWarning("Hoardwell found no private runtime folder, so it can't tell whether it already runs.");
        return;
    }
    socketPath_ = (*folder / ("Hoardwell-" + key + ".socket")).string();
    lockPath_ = (*folder / ("Hoardwell-" + key + ".lock")).string();
    // The holder may still be starting (not listening yet) or quitting (no longer
    // listening, lock not yet released): keep trying both until one works.
    const auto limit = Clock::now() + handOverLimit;
    for (;;) {
        if (lockFile_ < 0)
            lockFile_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (lockFile_ < 0) {
            qWarning("Hoardwell can't open its lock file: %s", std::strerror(errno));
            return;
        }
        if (::flock(lockFile_, LOCK_EX | LOCK_NB) == 0) {
            if (isStillAt(lockFile_, lockPath_)) return;
            // A holder that quit removed the file this one was waiting on.
            ::close(lockFile_);
            lockFile_ = -1;
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            qWarning("Hoardwell can't lock its lock file: %s", std::strerror(errno));
            break;
        }
        if (askedHolderToShow(socketPath_, limit)) {
            start_ = Start::handedOver;
            break;
        }
        if (Clock::now() >= limit) {
            start_ = Start::unanswered;
            break;
        }
        std::this_thread::sleep_for(retryPause);
    }
    ::close(lockFile_);
    lockFile_ = -1;
}

SingleInstanceGuard::~SingleInstanceGuard() {
    stopAnswering();
    if (lockFile_ < 0) return;
    // Removed while still locked, so a start waiting on it locks the next file instead.
    ::unlink(lockPath_.c_str());
    ::close(lockFile_);
}

void SingleInstanceGuard::answerLaterStarts(std::function<void()> show) {
    if (lockFile_ < 0 || server_) return;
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
    // Closing removes the socket file, while this process still holds the lock.
    delete server_;
    server_ = nullptr;
}

}  // namespace hoardwell
