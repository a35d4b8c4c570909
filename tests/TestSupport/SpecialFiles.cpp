#include "TestSupport/SpecialFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <unistd.h>

#include "TestSupport/Patience.h"

namespace hoardwell::testing {

std::optional<std::filesystem::path> disposableDeviceNode(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return "/dev/null";
    const auto node = folder / "null-device";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::nullopt;
    return node;
}

namespace {

void makeFIFO(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), path.string());
}

}  // namespace

std::optional<PlantedFile> plantSpecialFile(SpecialFileKind kind, const std::filesystem::path& file,
                                            const std::filesystem::path& elsewhere) {
    PlantedFile planted{file, std::nullopt};
    switch (kind) {
    case SpecialFileKind::fifo:
        makeFIFO(file);
        break;
    case SpecialFileKind::linkToFIFO:
        planted.fifo = elsewhere / "fifo";
        makeFIFO(planted.fifo);
        planted.target = planted.fifo;
        break;
    case SpecialFileKind::linkToDevice:
        planted.target = disposableDeviceNode(elsewhere);
        if (!planted.target) return std::nullopt;
        break;
    case SpecialFileKind::linkToDevZero:
        planted.target = "/dev/zero";
        break;
    case SpecialFileKind::folder:
        std::filesystem::create_directory(file);
        break;
    case SpecialFileKind::fifoAfterStart:
        break;
    }
    if (planted.target) std::filesystem::create_symlink(*planted.target, file);
    return planted;
}

std::string fileKind(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "missing";
    if (S_ISLNK(info.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISCHR(info.st_mode)) return "character device";
    if (S_ISDIR(info.st_mode))
        return "folder of " + std::to_string(std::distance(std::filesystem::directory_iterator(path), {}));
    if (S_ISREG(info.st_mode)) return "regular file";
    return "other";
}

std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

FIFOUnblocker::FIFOUnblocker(std::filesystem::path fifo)
    : thread_([this, fifo = std::move(fifo)] {
          for (int tick = 0; !stop_; ++tick) {
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (tick < 40) continue;
              struct stat info {};
              if (::lstat(fifo.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) continue;
              const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (writer >= 0) {
                  released_ = true;
                  ::close(writer);
              }
          }
      }) {}

FIFOUnblocker::~FIFOUnblocker() {
    stop_ = true;
    thread_.join();
}

std::optional<std::string> outcomeUnblockingFIFO(const std::filesystem::path& fifo, std::function<std::string()> work) {
    auto outcome = std::make_shared<std::promise<std::string>>();
    auto result = outcome->get_future();
    std::thread([work = std::move(work), outcome] { outcome->set_value(work()); }).detach();
    const FIFOUnblocker unblocker(fifo);
    if (result.wait_for(patience) != std::future_status::ready) return std::nullopt;
    return result.get();
}

}  // namespace hoardwell::testing
