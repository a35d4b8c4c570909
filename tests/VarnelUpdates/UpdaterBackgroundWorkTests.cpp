// The updater's work off the main thread: nothing the user does waits for an abandoned
// worker, and Cancel and Quit stop an unpacking archive and remove its staging folder.

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/UUID.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/ScriptedUserDriver.h"
#include "VarnelUpdates/UpdateFramework/Updater.h"
#include "VarnelUpdates/VarnelUpdater.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

namespace {

// A host at build 100 and a feed on 127.0.0.1 offering build 101, whose archive carries
// `fillerFiles` empty files besides the bundle's own, so unpacking it takes a while. Empty,
// as freeing the blocks of many small files is slow on a busy disk and removing the staging
// folder is waited for.
struct Release {
    TemporaryFolder folder;
    TemporaryFolder settings;
    LocalHttpServer server;
    SigningKeyPair keys = makeSigningKeyPair();
    std::string identifier = "dev.corvane.hoardwell.test." + makeUUID();
    Bundle host;
    std::string archive;

    explicit Release(int fillerFiles)
        : host(VarnelUpdater::isolatedHost(QUrl(QString::fromStdString(server.baseURL() + "/feed.json")), identifier,
                                           folder.path, releaseInfo(identifier, "1.0.0", "100", keys))) {
        auto info = host.info().entries();
        info["CFBundleShortVersionString"] = std::string("1.1.0");
        info["CFBundleVersion"] = std::string("101");
        TarWriter writer;
        writer.add({"Contents/", TarEntry::Kind::directory});
        writer.add({"Contents/Info.plist", TarEntry::Kind::file, xmlPropertyList(info)});
        writer.add({"Contents/MacOS/", TarEntry::Kind::directory});
        writer.add({"Contents/MacOS/Hoardwell", TarEntry::Kind::file, "new build", {}, true});
        writer.add({"Contents/Resources/", TarEntry::Kind::directory});
        for (int index = 0; index < fillerFiles; ++index)
            writer.add({"Contents/Resources/" + std::to_string(index), TarEntry::Kind::file, ""});
        archive = writer.finish();
        const std::string archiveURL = server.baseURL() + "/Hoardwell-1.1.0.tar";
        const std::string feed =
            *signedFeed(itemsDocument({signedItem(archive, "1.1.0", "101", archiveURL, keys)}), keys.secretKey);
        server.on("/feed.json", [feed](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, feed}; });
        server.on("/Hoardwell-1.1.0.tar",
                  [this](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, archive}; });
    }

    // Folders an update makes beside the host while it stages or swaps.
    std::vector<std::string> stagingFolders() const {
        std::vector<std::string> found;
        const std::string prefix = "." + host.path().filename().string() + ".";
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) found.push_back(name);
        }
        return found;
    }

    std::string installedBuild() const { return Bundle::open(host.path())->build(); }
};

// Keeps the download's Cancel at hand, as the download window does.
class CancellingDriver : public ScriptedUserDriver {
public:
    using ScriptedUserDriver::ScriptedUserDriver;
    std::function<void()> cancelDownload;

    void showDownloadStarted(std::function<void()> cancel) override {
        cancelDownload = cancel;
        ScriptedUserDriver::showDownloadStarted(std::move(cancel));
    }
};

// Holds every archive download until opened; a download once let through runs to its end
// whether or not its session still wants it, as a slow disk would.
class GatedHttp : public HttpClient {
public:
    HttpResponse get(const HttpRequest& request) const override {
        if (request.url.ends_with(".tar")) {
            std::unique_lock lock(mutex_);
            entered_ = true;
            changed_.wait(lock, [&] { return open_; });
            HttpRequest whole = request;
            whole.progress = {};
            return real_.get(whole);
        }
        return real_.get(request);
    }
    bool entered() const {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool isOpen() const {
        std::lock_guard lock(mutex_);
        return open_;
    }

private:
    CurlHttpClient real_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool entered_ = false;
    bool open_ = false;
};

QStringList withoutProgress(QStringList events) {
    events.removeAll("progress");
    return events;
}

// The longest time the main thread went without running its event loop, from a timer that
// asks to run every 16 ms.
class StallMeter : public QObject {
public:
    StallMeter() {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(16);
    }
    qint64 longest() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

}  // namespace

class UpdaterBackgroundWorkTests : public QObject {
    Q_OBJECT

private slots:
    void aNewCheckNeverWaitsForTheWorkerOfACancelledSession() {
        Release release(10);
        auto http = std::make_shared<GatedHttp>();
        auto* driver = new CancellingDriver({UpdateChoice::install, false});
        Updater updater(release.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr,
                        {release.settings.path, http});
        updater.start();
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return http->entered(); }), "the archive's download never began");
        driver->cancelDownload();
        QVERIFY(updater.canCheckForUpdates());

        // Should the check wait for the abandoned download, this opens the way after the
        // patience, so the test ends; a check that returns at once ends the rescue at once.
        std::promise<void> returned;
        std::thread rescue([http, returnedSoon = returned.get_future()] {
            returnedSoon.wait_for(patience);
            http->open();
        });
        updater.checkForUpdates();
        const bool returnedFirst = !http->isOpen();
        returned.set_value();
        rescue.join();
        QVERIFY2(returnedFirst, "the check waited for the cancelled session's download");

        QVERIFY2(eventually([&] { return driver->events().count("dismissed") >= 2; }), "the second session never ended");
        QCOMPARE(withoutProgress(driver->events()),
                 QStringList({"checking", "updateFound 1.1.0", "downloading", "dismissed", "checking", "updateFound 1.1.0",
                              "downloading", "readyToInstall 1.1.0", "dismissed"}));
        QVERIFY2(eventually([&] { return release.stagingFolders().empty(); }), "the staging folder was never removed");
        QCOMPARE(release.installedBuild(), std::string("100"));
    }

    // The reported case: Install, Cancel while the archive unpacks, Check for Updates again.
    void cancelWhileUnpackingStopsAndRemovesTheStagingFolder() {
        Release release(20000);
        auto* driver = new CancellingDriver({UpdateChoice::install, false});
        Updater updater(release.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr, {release.settings.path});
        updater.start();
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return !release.stagingFolders().empty(); }), "the archive's unpacking never began");
        if (driver->events().contains("readyToInstall 1.1.0")) QFAIL("the archive was unpacked before it could be cancelled");

        const StallMeter meter;
        driver->cancelDownload();
        QVERIFY(driver->events().endsWith("dismissed"));
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return driver->events().count("dismissed") >= 2; }), "the second session never ended");
        QVERIFY2(eventually([&] { return release.stagingFolders().empty(); }), "the staging folder was never removed");
        const auto stall = promiseBroken("the main thread's longest stall", std::chrono::milliseconds(meter.longest()),
                                         std::chrono::milliseconds(250));
        QVERIFY2(!stall, stall.value_or("").c_str());
        QCOMPARE(withoutProgress(driver->events()),
                 QStringList({"checking", "updateFound 1.1.0", "downloading", "dismissed", "checking", "updateFound 1.1.0",
                              "downloading", "readyToInstall 1.1.0", "dismissed"}));
        QCOMPARE(release.installedBuild(), std::string("100"));
    }

    void quitWhileUnpackingEndsAtOnceAndRemovesTheStagingFolder() {
        Release release(20000);
        auto* driver = new CancellingDriver({UpdateChoice::install, false});
        auto updater = std::make_unique<Updater>(release.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr,
                                                 UpdaterOptions{release.settings.path});
        updater->start();
        updater->checkForUpdates();
        QVERIFY2(eventually([&] { return !release.stagingFolders().empty(); }), "the archive's unpacking never began");
        if (driver->events().contains("readyToInstall 1.1.0")) QFAIL("the archive was unpacked before the quit");

        QElapsedTimer clock;
        clock.start();
        updater.reset();
        const auto slowEnd = promiseBroken("ending the updater while it unpacks", std::chrono::milliseconds(clock.elapsed()),
                                           std::chrono::seconds(1));
        QVERIFY2(!slowEnd, slowEnd.value_or("").c_str());
        // The end waits only briefly for the worker; on a busy machine it removes the folder after.
        QVERIFY2(eventually([&] { return release.stagingFolders().empty(); }), "the staging folder was never removed");
        QCOMPARE(release.installedBuild(), std::string("100"));
    }
};

QTEST_MAIN(UpdaterBackgroundWorkTests)
#include "UpdaterBackgroundWorkTests.moc"
