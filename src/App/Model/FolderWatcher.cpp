#include "App/Model/FolderWatcher.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace hoardwell {

namespace {

constexpr uint32_t changeMask = IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t appearedMask = IN_CREATE | IN_MOVED_TO;

bool isUnder(const std::filesystem::path& path, const std::filesystem::path& directory) {
    auto [end, at] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    return end == directory.end();
}

}  // namespace

FolderWatcher::FolderWatcher(std::filesystem::path folder, Handler handler)
    : folder_(std::move(folder)), handler_(std::move(handler)) {
    batchTimer_.setSingleShot(true);
    batchTimer_.setTimerType(Qt::PreciseTimer);
    connect(&batchTimer_, &QTimer::timeout, this, &FolderWatcher::deliver);

    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) return;
    // The parent tells us when the folder is made anew after being deleted.
    if (folder_.has_parent_path() && folder_.parent_path() != folder_)
        parentWatch_ = inotify_add_watch(descriptor_, folder_.parent_path().c_str(), appearedMask | IN_ONLYDIR);
    watchTree(folder_, false);
    if (rootWatch_ < 0 && parentWatch_ < 0) {
        close(descriptor_);
        descriptor_ = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

FolderWatcher::~FolderWatcher() {
    notifier_.reset();
    if (descriptor_ >= 0) close(descriptor_);
}

void FolderWatcher::watchTree(const std::filesystem::path& directory, bool reportContents) {
    const uint32_t mask = directory == folder_ ? changeMask : changeMask | IN_DONT_FOLLOW;
    const int watch = inotify_add_watch(descriptor_, directory.c_str(), mask);
    if (watch < 0) return;
    directories_[watch] = directory;
    if (directory == folder_) rootWatch_ = watch;
    // Whatever is already inside was made after we started looking; report it so nothing
    // written between the folder's creation and its watch is missed.
    if (reportContents) noteContents(directory);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->is_directory(error) && !entry->is_symlink(error)) watchTree(entry->path(), reportContents);
}

void FolderWatcher::unwatchTree(const std::filesystem::path& directory) {
    for (auto entry = directories_.begin(); entry != directories_.end();) {
        if (isUnder(entry->second, directory)) {
            inotify_rm_watch(descriptor_, entry->first);
            entry = directories_.erase(entry);
        } else {
            ++entry;
        }
    }
}

void FolderWatcher::unwatchAll() {
    for (const auto& [watch, directory] : directories_) inotify_rm_watch(descriptor_, watch);
    directories_.clear();
    rootWatch_ = -1;
}

void FolderWatcher::noteContents(const std::filesystem::path& directory) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error))
        note(entry->path().filename().string());
}

void FolderWatcher::note(const std::string& name) { pending_.push_back(name); }

void FolderWatcher::noteEvent(const std::filesystem::path& path, uint32_t mask) {
    // A save is one change however many writes it takes: the writes to a file count once
    // until it is closed, or until the batch holding them is delivered.
    const bool writing = writing_.contains(path);
    if (mask & IN_CLOSE_WRITE) {
        writing_.erase(path);
    } else if (mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        writing_.erase(path);
        note(path.filename().string());
    } else if (!writing) {
        note(path.filename().string());
        if (!(mask & IN_ISDIR) && (mask & (IN_CREATE | IN_MODIFY))) writing_.insert(path);
    }
}

void FolderWatcher::readEvents() {
    alignas(inotify_event) std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t length = read(descriptor_, buffer.data(), buffer.size());
        if (length <= 0) break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? std::string(event->name, strnlen(event->name, event->len)) : "";

            if (event->mask & IN_Q_OVERFLOW) {
                // Names were lost: report what the folder holds so no change goes unnoticed.
                noteContents(folder_);
            } else if (event->wd == parentWatch_) {
                if ((event->mask & IN_ISDIR) && name == folder_.filename().string() && rootWatch_ < 0)
                    watchTree(folder_, true);
            } else if (event->mask & IN_IGNORED) {
                directories_.erase(event->wd);
                if (event->wd == rootWatch_) rootWatch_ = -1;
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                if (event->wd == rootWatch_) unwatchAll();
            } else if (!name.empty()) {
                auto directory = directories_.find(event->wd);
                if (directory == directories_.end()) continue;
                noteEvent(directory->second / name, event->mask);
                if ((event->mask & IN_ISDIR) && (event->mask & appearedMask)) watchTree(directory->second / name, true);
                if ((event->mask & IN_ISDIR) && (event->mask & IN_MOVED_FROM)) unwatchTree(directory->second / name);
            }
        }
    }
    scheduleDelivery();
}

void FolderWatcher::scheduleDelivery() {
    if (pending_.empty() || batchTimer_.isActive()) return;
    const auto now = std::chrono::steady_clock::now();
    if (!lastDelivery_ || now - *lastDelivery_ >= batchInterval) {
        deliver();
        return;
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(batchInterval - (now - *lastDelivery_));
    batchTimer_.start(std::max(remaining, std::chrono::milliseconds(1)));
}

void FolderWatcher::deliver() {
    if (pending_.empty()) return;
    lastDelivery_ = std::chrono::steady_clock::now();
    std::vector<std::string> batch = std::move(pending_);
    pending_.clear();
    writing_.clear();
    handler_(batch);
}

}  // namespace hoardwell

#include "moc_FolderWatcher.cpp"
