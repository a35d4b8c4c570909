/*
 * Tests whole update sessions against a feed served on 127.0.0.1. Most tests build a Stage (a host
 * bundle at 1.0.0 in a temporary folder, plus a server offering a signed 1.1.0 archive), then run
 * checks through VarnelUpdater or Updater with a ScriptedUserDriver and compare the events it
 * records. Stage keeps the feed and archive texts in shared strings that the server's handlers
 * read on every request, so a test can re-offer or tamper with them after construction and the
 * next request serves the change. Faults are set up before a check, and folder snapshots taken
 * before and after check that a refused update leaves the folder as it was. A RecordingDelegate
 * collects each finished cycle's kind and error.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "Platform/Files.h"
#include "Platform/UUID.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/BundleInstaller.h"
#include "VarnelUpdates/UpdateFramework/InfoKeys.h"
#include "VarnelUpdates/UpdateFramework/ScriptedUserDriver.h"
#include "VarnelUpdates/UpdateFramework/UpdateError.h"
#include "VarnelUpdates/UpdateFramework/Updater.h"
#include "VarnelUpdates/VarnelUpdater.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

namespace {

// One host bundle at build 100 ("1.0.0") and a feed server on 127.0.0.1 offering a
// release at build 101 ("1.1.0") signed with the host's key.
struct Stage {
    // Built in declaration order, so this and the next six members exist before the constructor's
    // initializer makes host from folder, server, identifier and keys.
    TemporaryFolder folder;
    LocalHttpServer server;
    SigningKeyPair keys = makeSigningKeyPair();
    std::string identifier = "dev.corvane.hoardwell.test." + makeUUID();
    // Shared so the server's handlers hold them and read the current text on each request; a test
    // may replace or tamper with either after construction.
    std::shared_ptr<std::string> feed = std::make_shared<std::string>();
    std::shared_ptr<std::string> archive = std::make_shared<std::string>();
    // Needs server already built, which its earlier declaration ensures.
    std::string archiveURL = server.baseURL() + "/Hoardwell-1.1.0.tar";
    Bundle host;

    // extraInfo is merged over the isolated host's info, for example {automaticUpdates: true}, and
    // the bundle is rewritten with the binary text "old build".
    explicit Stage(const InfoDictionary& extraInfo = {})
        : host(VarnelUpdater::isolatedHost(QUrl(QString::fromStdString(server.baseURL() + "/feed.json")), identifier,
                                           folder.path, releaseInfo(identifier, "1.0.0", "100", keys))) {
        host = writeBundle(host.path(), merged(host.info().entries(), extraInfo), "old build");
        // The init-captures copy the shared pointers, not the strings, so the handlers see every
        // later change.
        server.on("/feed.json", [feed = feed](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, *feed}; });
        server.on("/Hoardwell-1.1.0.tar",
                  [archive = archive](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, *archive}; });
        *archive = releaseArchive(release("1.1.0", "101"), "new build");
        offer(signedItem(*archive, "1.1.0", "101", archiveURL, keys));
    }

    // Takes info by value and overwrites each key of extra. For example, info with CFBundleVersion
    // 100 merged with {CFBundleVersion: 101} gives 101 and keeps every other key.
    static InfoDictionary merged(InfoDictionary info, const InfoDictionary& extra) {
        for (const auto& [key, value] : extra) info[key] = value;
        return info;
    }

    // The information of a later build of the host.
    InfoDictionary release(const std::string& version, const std::string& build) const {
        return merged(host.info().entries(), {{"CFBundleShortVersionString", version}, {"CFBundleVersion", build}});
    }

    // Replaces the whole feed with a one-item document signed with the host's secret key, so this
    // item becomes the only offer.
    void offer(const FeedItem& item) { *feed = *signedFeed(itemsDocument({item}), keys.secretKey); }

    // True if any recorded request asked for the archive's path; a request to another path, such
    // as /missing.tar, does not count.
    bool archiveWasRequested() const {
        for (const auto& request : server.requests())
            if (request.path == "/Hoardwell-1.1.0.tar") return true;
        return false;
    }
};

// Removes every "progress" entry, so expected event lists do not depend on how many progress
// reports a download made.
QStringList withoutProgress(QStringList events) {
    events.removeAll("progress");
    return events;
}

// Records each finished cycle's kind of check and its error, which is nullopt when the cycle ended
// without one.
struct RecordingDelegate : UpdaterDelegate {
    std::vector<std::pair<UpdateCheck, std::optional<std::string>>> cycles;
    void updaterDidFinishUpdateCycle(UpdateCheck check, const std::optional<std::string>& error) override {
        cycles.emplace_back(check, error);
    }
};

// Each value selects one branch in refusedUpdatesChangeNothing, which corrupts the feed, the
// archive or a handler before the check.
enum class Fault { tamperedArchive, tamperedFeed, unsignedFeed, wrongLength, linkInArchive, parentInArchive,
                   anotherApplication, versionMismatch, missingArchive, endlessArchive, endlessFeed };

}  // namespace

class UpdaterSessionTests : public QObject {
    Q_OBJECT

    // Runs one user-initiated check through the application's updater.
    QStringList checkThroughVarnelUpdater(Stage& stage, DriverScript script = {}) {
        // The factory runs inside the updater, which owns the driver it returns; driver is
        // captured by reference so the test can read that driver's events.
        ScriptedUserDriver* driver = nullptr;
        VarnelUpdater updater(stage.host, [&driver, script](const Bundle&) {
            auto made = std::make_unique<ScriptedUserDriver>(script);
            driver = made.get();
            return made;
        });
        updater.start();
        // Failures come back as a one-item list holding the message, so the caller's QCOMPARE
        // against the expected events shows it.
        if (updater.startupError()) return {QString::fromStdString(*updater.startupError())};
        updater.checkForUpdates();
        // The first dismissed ends the session; the waits after it cover work the updater finishes
        // later.
        if (!eventually([&] { return driver->events().contains("dismissed"); })) return {"the session never ended"};
        if (!eventually([&] { return updater.canCheckForUpdates(); })) return {"the updater never could check again"};
        // Staged and replaced bundles are removed off the main thread.
        if (!eventually([&] { return leftoverStaging(stage.host).empty(); })) return {"the staging was never removed"};
        return withoutProgress(driver->events());
    }

private slots:
    // The feed offers the host's own 1.0.0/100, so the check ends at upToDate, the folder is
    // unchanged and the archive is never fetched.
    void upToDate() {
        Stage stage;
        stage.offer(signedItem(*stage.archive, "1.0.0", "100", stage.archiveURL, stage.keys));
        auto before = folderSnapshot(stage.folder.path);
        QCOMPARE(checkThroughVarnelUpdater(stage), QStringList({"checking", "upToDate", "dismissed"}));
        QCOMPARE(folderSnapshot(stage.folder.path), before);
        QVERIFY(!stage.archiveWasRequested());
    }

    void aNewerSignedVersionIsInstalled() {
        Stage stage;
        QCOMPARE(checkThroughVarnelUpdater(stage), QStringList({"checking", "updateFound 1.1.0", "downloading",
                                                                "readyToInstall 1.1.0", "installing", "dismissed"}));
        auto installed = Bundle::open(stage.host.path());
        QVERIFY(installed.has_value());
        QCOMPARE(installed->build(), std::string("101"));
        QCOMPARE(installed->shortVersion(), std::string("1.1.0"));
        // Every path in the folder lies under the installed bundle, so no staging or replaced copy
        // is left beside it.
        auto snapshot = folderSnapshot(stage.folder.path);
        auto app = stage.identifier + ".app";
        QCOMPARE(snapshot[app + "/Contents/MacOS/Hoardwell"], std::string("x:new build"));
        for (const auto& [path, contents] : snapshot) QVERIFY2(path.starts_with(app), path.c_str());

        // The installed build is now the one compared with the feed.
        stage.host = *installed;
        QCOMPARE(checkThroughVarnelUpdater(stage), QStringList({"checking", "upToDate", "dismissed"}));
    }

    // Each row's message is matched as the event "error " followed by that message.
    void refusedUpdatesChangeNothing_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered archive") << Fault::tamperedArchive << "The update archive's signature is invalid.";
        QTest::newRow("tampered feed") << Fault::tamperedFeed << "The update feed's signature is invalid.";
        QTest::newRow("unsigned feed") << Fault::unsignedFeed << "The update feed isn't signed.";
        QTest::newRow("wrong length") << Fault::wrongLength << "The update archive's length doesn't match the feed.";
        QTest::newRow("link in the archive") << Fault::linkInArchive << "The update archive holds a link: Contents/MacOS/Hoardwell";
        QTest::newRow("parent folder in the archive")
            << Fault::parentInArchive << "The update archive holds a path with \"..\": Contents/../../escaped";
        QTest::newRow("another application") << Fault::anotherApplication << "The update archive doesn't hold this application.";
        QTest::newRow("version differs from the feed")
            << Fault::versionMismatch << "The update archive's version doesn't match the feed.";
        QTest::newRow("archive missing") << Fault::missingArchive
                                         << "The update couldn't be downloaded: the server answered 404.";
        QTest::newRow("archive longer than signed")
            << Fault::endlessArchive << "The update archive's length doesn't match the feed.";
        QTest::newRow("endless feed") << Fault::endlessFeed << "The update feed is larger than 1048576 bytes.";
    }
    // Each fault leaves everything else valid, so the expected message shows which check refused
    // it. No fault may change the folder or reach installing.
    void refusedUpdatesChangeNothing() {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        Stage stage;
        // Serves the given archive with an item correctly signed over it, so only its contents are
        // at fault.
        auto signedRelease = [&](const std::string& archive) {
            *stage.archive = archive;
            stage.offer(signedItem(archive, "1.1.0", "101", stage.archiveURL, stage.keys));
        };
        // The hostile archive starts with a valid Contents folder and an Info.plist for 1.1.0/101;
        // the branches that use it add the bad entry.
        auto info = stage.release("1.1.0", "101");
        TarWriter hostile;
        hostile.add({"Contents/", TarEntry::Kind::directory});
        hostile.add({"Contents/Info.plist", TarEntry::Kind::file, xmlPropertyList(info)});
        switch (fault) {
        case Fault::tamperedArchive:
            (*stage.archive)[stage.archive->size() / 2] ^= 0x01;
            break;
        case Fault::tamperedFeed: {
            // Changes the first "1.1.0" in the signed feed text to "1.1.1", the same length, after
            // signing, so the feed's signature no longer covers its text.
            auto at = stage.feed->find("1.1.0");
            stage.feed->replace(at, 5, "1.1.1");
            break;
        }
        case Fault::unsignedFeed:
            *stage.feed = unsignedFeed(itemsDocument({signedItem(*stage.archive, "1.1.0", "101", stage.archiveURL, stage.keys)}));
            break;
        case Fault::wrongLength: {
            auto item = signedItem(*stage.archive, "1.1.0", "101", stage.archiveURL, stage.keys);
            // The item's length is one more than the archive's, while its signature stays valid.
            item.length += 1;
            stage.offer(item);
            break;
        }
        case Fault::linkInArchive:
            hostile.add({"Contents/MacOS/", TarEntry::Kind::directory});
            // The executable's path is a symbolic link to /bin/sh, inside an archive that is
            // properly signed.
            hostile.add({"Contents/MacOS/Hoardwell", TarEntry::Kind::symbolicLink, "", "/bin/sh"});
            signedRelease(hostile.finish());
            break;
        case Fault::parentInArchive:
            // A path that climbs two folders out of Contents; the expected message names it.
            hostile.add({"Contents/../../escaped", TarEntry::Kind::file, "x"});
            signedRelease(hostile.finish());
            break;
        case Fault::anotherApplication:
            // Correctly signed and versioned, but for another bundle identifier.
            info["CFBundleIdentifier"] = std::string("com.example.other");
            signedRelease(releaseArchive(info, "other"));
            break;
        case Fault::versionMismatch:
            // The archive says build 150 while the feed promises 101.
            info["CFBundleVersion"] = std::string("150");
            signedRelease(releaseArchive(info, "newer than promised"));
            break;
        case Fault::missingArchive: {
            // Signed over the real archive, but pointing at a path the server has no handler for,
            // which answers 404.
            auto item = signedItem(*stage.archive, "1.1.0", "101", stage.server.baseURL() + "/missing.tar", stage.keys);
            stage.offer(item);
            break;
        }
        case Fault::endlessArchive:
            // Replaces the archive's handler with an endless body of zero bytes, so more arrives
            // than the signed length.
            stage.server.on("/Hoardwell-1.1.0.tar", [](const LocalHttpServer::Request&) {
                return LocalHttpServer::Response{.body = std::string(64 * 1024, '\0'), .endless = true};
            });
            break;
        case Fault::endlessFeed:
            // An endless feed, which the updater must refuse at the size limit without ever
            // requesting the archive.
            stage.server.on("/feed.json", [](const LocalHttpServer::Request&) {
                return LocalHttpServer::Response{.body = std::string(64 * 1024, ' '), .endless = true};
            });
            break;
        }
        // Taken after the fault is set up, so the test's own rewrites of the feed and archive are
        // not counted as changes.
        auto before = folderSnapshot(stage.folder.path);
        auto events = checkThroughVarnelUpdater(stage);
        QVERIFY2(events.contains("error " + message), qPrintable(events.join(" | ")));
        QCOMPARE(events.last(), QString("dismissed"));
        QVERIFY(!events.contains("installing"));
        QCOMPARE(folderSnapshot(stage.folder.path), before);
        // Feed faults must be refused before the archive is asked for; the other faults need the
        // download to be detected.
        bool feedRefused = fault == Fault::tamperedFeed || fault == Fault::unsignedFeed || fault == Fault::endlessFeed;
        if (feedRefused) QVERIFY(!stage.archiveWasRequested());
    }

    // Hidden copies left beside the bundle by an interrupted install must be removed both at start
    // and after a later install, while names outside that pattern stay.
    void leftoversOfAnInstallCutShortAreRemoved() {
        Stage stage;
        const auto& beside = stage.folder.path;
        const std::string bundleName = stage.host.path().filename().string();
        auto names = [&] {
            QStringList found;
            for (const auto& entry : std::filesystem::directory_iterator(beside))
                found << QString::fromStdString(entry.path().filename().string());
            found.sort();
            return found;
        };
        // What a crash while staging or swapping leaves: partial copies of a bundle.
        auto leaveLeftovers = [&] {
            // Makes folders named .<bundle>.update-<uuid> and .<bundle>.old-<uuid>, each holding a
            // partial executable.
            for (const char* purpose : {".update-", ".old-"}) {
                auto leftover = beside / ("." + bundleName + purpose + makeUUID());
                std::filesystem::create_directories(leftover / "Contents" / "MacOS");
                writeFileAtomically(leftover / "Contents" / "MacOS" / "Hoardwell", "partial");
            }
        };
        // Not ours: another bundle's staging folder and a name an install never makes.
        std::filesystem::create_directory(beside / (".Other.app.update-" + makeUUID()));
        std::filesystem::create_directory(beside / ("." + bundleName + ".update-notes"));
        // The folder as it must stay: the host bundle and the two folders that must survive,
        // listed before any leftovers exist.
        auto kept = names();

        leaveLeftovers();
        TemporaryFolder settings;
        auto* driver = new ScriptedUserDriver;
        // The updater takes ownership of driver through the unique_ptr; the raw pointer is kept
        // only to read events.
        Updater updater(stage.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr, {settings.path});
        updater.start();
        // Removed off the main thread: a leftover may hold a whole bundle.
        QVERIFY2(eventually([&] { return names() == kept; }),
                 qPrintable("the leftovers were never removed at start: " + names().join(", ")));

        // Left again after start, so only the install can remove this second set.
        leaveLeftovers();
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return driver->events().contains("dismissed"); }), "the session never ended");
        // The install must really run, or the clean folder afterwards would say nothing about it.
        QVERIFY(driver->events().contains("installing"));
        QVERIFY2(eventually([&] { return names() == kept; }),
                 qPrintable("the leftovers were never removed after an install: " + names().join(", ")));
    }

    void installingTheRunningApplicationAsksForARelaunch_data() {
        QTest::addColumn<bool>("hostIsTheApplication");
        QTest::newRow("the running application") << true;
        QTest::newRow("another bundle") << false;
    }
    // Passing the host as the running application makes the updater call the relaunch option with
    // the installed bundle, build 101; with another bundle it must not be called.
    void installingTheRunningApplicationAsksForARelaunch() {
        QFETCH(bool, hostIsTheApplication);
        Stage stage;
        TemporaryFolder settings;
        std::vector<std::string> relaunched;
        // The third option is the relaunch callback; it records the installed build of each call.
        UpdaterOptions options{settings.path, {}, [&](const Bundle& installed) { relaunched.push_back(installed.build()); }};
        auto* driver = new ScriptedUserDriver;
        RecordingDelegate delegate;
        Updater updater(stage.host, hostIsTheApplication ? stage.host : Bundle::main(), std::unique_ptr<UserDriver>(driver),
                        &delegate, options);
        updater.start();
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return driver->events().contains("dismissed"); }), "the session never ended");
        QCOMPARE(updater.host().build(), std::string("101"));
        QCOMPARE(relaunched, hostIsTheApplication ? std::vector<std::string>{"101"} : std::vector<std::string>{});
        // One cycle for the whole session, of kind updates, with no error.
        QCOMPARE(delegate.cycles.size(), size_t{1});
        QCOMPARE(delegate.cycles[0].first, UpdateCheck::updates);
        QCOMPARE(delegate.cycles[0].second, std::nullopt);
    }

    // Both choices end the session without a download. The settings folder shared by every updater
    // here carries the skipped version past the loop.
    void choicesOnAFoundUpdate() {
        Stage stage;
        TemporaryFolder settings;
        auto before = folderSnapshot(stage.folder.path);
        for (auto choice : {UpdateChoice::remindLater, UpdateChoice::skipThisVersion}) {
            // A new updater and driver for each choice; both are destroyed at the end of the
            // iteration.
            auto* driver = new ScriptedUserDriver({choice});
            Updater updater(stage.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr, {settings.path});
            updater.start();
            updater.checkForUpdates();
            QVERIFY2(eventually([&] { return driver->events().contains("dismissed"); }), "the session never ended");
            QCOMPARE(driver->events(), QStringList({"checking", "updateFound 1.1.0", "dismissed"}));
        }
        QCOMPARE(folderSnapshot(stage.folder.path), before);

        // The skipped build stays quiet in background checks but not when asked for.
        auto* driver = new ScriptedUserDriver({UpdateChoice::remindLater});
        RecordingDelegate delegate;
        Updater updater(stage.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), &delegate, {settings.path});
        updater.start();
        updater.checkForUpdatesInBackground();
        QVERIFY2(eventually([&] { return !delegate.cycles.empty(); }), "the background check never ended");
        // With 1.1.0 skipped, the background check ends one cycle showing only dismissed.
        QCOMPARE(delegate.cycles.size(), size_t{1});
        QCOMPARE(driver->events(), QStringList({"dismissed"}));
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return delegate.cycles.size() >= 2; }), "the check asked for never ended");
        // Exactly two cycles: the background one and the one asked for, which still offers the
        // skipped build.
        QCOMPARE(delegate.cycles.size(), size_t{2});
        QVERIFY(driver->events().contains("updateFound 1.1.0"));
    }

    // A session whose window is open can always be brought back: the command stays
    // available and asking again shows that window instead of starting another check.
    void askingAgainBringsTheOpenSessionBack() {
        Stage stage;
        TemporaryFolder settings;
        auto* driver = new ScriptedUserDriver({UpdateChoice::remindLater});
        Updater updater(stage.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr, {settings.path});
        updater.start();
        QStringList seen;
        // On updateFound the handler asks again from inside the shown event, which must produce
        // inFocus for the same session rather than a new checking.
        connect(driver, &ScriptedUserDriver::shown, this, [&](const QString& event) {
            seen << event + (updater.canCheckForUpdates() ? ", can check" : ", busy");
            if (event.startsWith("updateFound")) updater.checkForUpdates();
        });

        // A background check shows no checking window, so the first session's events begin at
        // updateFound.
        updater.checkForUpdatesInBackground();
        QVERIFY(!updater.canCheckForUpdates());  // nothing shown yet
        QVERIFY2(eventually([&] { return driver->events().contains("dismissed"); }), "the session never ended");
        updater.checkForUpdates();
        QVERIFY2(eventually([&] { return driver->events().count("dismissed") >= 2; }), "the second session never ended");
        // Every event is seen with the command available, including while a window is open.
        QCOMPARE(seen, QStringList({"updateFound 1.1.0, can check", "inFocus, can check", "dismissed, can check",
                                    "checking, can check", "updateFound 1.1.0, can check", "inFocus, can check",
                                    "dismissed, can check"}));
        // Two feed requests, one per session: the repeated ask started no check, and remindLater
        // fetched no archive.
        QCOMPARE(stage.server.requests().size(), size_t{2});
    }

    // An information check fetches only the feed. It shows nothing but dismissed, changes the last
    // check date once and ends one cycle of kind updateInformation.
    void informationChecksShowNothing() {
        Stage stage;
        TemporaryFolder settings;
        auto* driver = new ScriptedUserDriver;
        RecordingDelegate delegate;
        Updater updater(stage.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), &delegate, {settings.path});
        updater.start();
        QSignalSpy lastCheck(&updater, &Updater::lastUpdateCheckDateChanged);
        updater.checkForUpdateInformation();
        // Busy from the moment it is asked until the cycle ends.
        QVERIFY(!updater.canCheckForUpdates());
        QVERIFY2(eventually([&] { return !delegate.cycles.empty(); }), "the information check never ended");
        QCOMPARE(delegate.cycles.size(), size_t{1});
        QCOMPARE(delegate.cycles[0].first, UpdateCheck::updateInformation);
        QCOMPARE(driver->events(), QStringList({"dismissed"}));
        QCOMPARE(lastCheck.count(), 1);
        QVERIFY(updater.canCheckForUpdates());
        QVERIFY(!stage.archiveWasRequested());
    }

    // With no launch delay and an hour's interval, automatic checks start off. None runs until
    // they are enabled, then exactly one runs, and a later updater with the same settings waits
    // out the interval.
    void scheduledChecksRunWhileAutomaticChecksAreOn() {
        Stage stage;
        stage.offer(signedItem(*stage.archive, "1.0.0", "100", stage.archiveURL, stage.keys));
        TemporaryFolder settings;
        UpdaterOptions options{settings.path};
        options.launchCheckDelaySeconds = 0;
        options.checkIntervalSeconds = 3600;
        {
            Updater off(stage.host, Bundle::main(), std::make_unique<ScriptedUserDriver>(), nullptr, options);
            off.start();
            // 300 ms lets a launch check, if one were made, reach the server.
            QTest::qWait(300);
            QCOMPARE(stage.server.requests().size(), size_t{0});
            off.setAutomaticallyChecksForUpdates(true);
            QVERIFY2(eventually([&] { return !stage.server.requests().empty(); }), "the feed was never asked for");
            QVERIFY2(eventually([&] { return off.lastUpdateCheckDate().has_value(); }), "the check never ended");
            // A second check within the hour would show up here as a second request.
            QTest::qWait(300);
            QCOMPARE(stage.server.requests().size(), size_t{1});
        }
        // The setting and the last check date outlive the updater: the next one waits out the interval.
        Updater next(stage.host, Bundle::main(), std::make_unique<ScriptedUserDriver>(), nullptr, options);
        // Read from the settings folder before start.
        QVERIFY(next.automaticallyChecksForUpdates());
        QVERIFY(next.lastUpdateCheckDate().has_value());
        next.start();
        QTest::qWait(300);
        QCOMPARE(stage.server.requests().size(), size_t{1});
    }

    // The host's info allows automatic updates, so with automatic downloads on, a background check
    // downloads without showing anything; the driver's first event is readyToInstall.
    void automaticDownloadsGoStraightToReadyToInstall() {
        Stage stage({{infokeys::automaticUpdates, true}});
        TemporaryFolder settings;
        auto* driver = new ScriptedUserDriver;
        Updater updater(stage.host, Bundle::main(), std::unique_ptr<UserDriver>(driver), nullptr, {settings.path});
        QVERIFY(updater.allowsAutomaticUpdates());
        updater.setAutomaticallyDownloadsUpdates(true);
        updater.start();
        updater.checkForUpdatesInBackground();
        QVERIFY2(eventually([&] { return driver->events().contains("dismissed"); }), "the session never ended");
        QCOMPARE(driver->events(), QStringList({"readyToInstall 1.1.0", "installing", "dismissed"}));
    }

    // Without that key in the host's info the setter is refused: the value stays false and no
    // change is signalled.
    void automaticDownloadsNeedPermission() {
        Stage stage;  // the loopback host forbids automatic updates
        TemporaryFolder settings;
        Updater updater(stage.host, Bundle::main(), std::make_unique<ScriptedUserDriver>(), nullptr, {settings.path});
        QSignalSpy changes(&updater, &Updater::automaticallyDownloadsUpdatesChanged);
        updater.setAutomaticallyDownloadsUpdates(true);
        QVERIFY(!updater.allowsAutomaticUpdates());
        QVERIFY(!updater.automaticallyDownloadsUpdates());
        QCOMPARE(changes.count(), 0);
    }

    // An empty feed column means no feed key is written. The 32-character key is accepted, so the
    // first three rows fail only on the feed, while "abc" fails the key check despite a valid
    // feed.
    void startFailures_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("message");
        auto key = QString::fromStdString(keyTextOfLength(32));
        QTest::newRow("no feed") << key << "" << "The application names no valid update feed.";
        QTest::newRow("ftp feed") << key << "ftp://127.0.0.1/feed.json" << "The application names no valid update feed.";
        QTest::newRow("relative feed") << key << "feed.json" << "The application names no valid update feed.";
        QTest::newRow("bad key") << "abc" << "http://127.0.0.1/feed.json"
                                 << "The application's update signing key is missing or malformed.";
    }
    // Writes a bundle holding just an identifier, a key and maybe a feed. start must throw
    // UpdateError with the exact message, and the updater then cannot check.
    void startFailures() {
        QFETCH(QString, key);
        QFETCH(QString, feed);
        QFETCH(QString, message);
        TemporaryFolder folder;
        InfoDictionary info{{"CFBundleIdentifier", std::string("dev.corvane.failing")},
                            {infokeys::publicKey, key.toStdString()}};
        if (!feed.isEmpty()) info[infokeys::feedURL] = feed.toStdString();
        auto host = writeBundle(folder.path / "Failing.app", info, "binary");
        Updater updater(host, Bundle::main(), std::make_unique<ScriptedUserDriver>(), nullptr, {folder.path / "settings"});
        try {
            updater.start();
            // Reached only if start returns without throwing.
            QFAIL("start should have failed");
        } catch (const UpdateError& failure) {
            QCOMPARE(QString(failure.what()), message);
        }
        QVERIFY(!updater.canCheckForUpdates());
    }
};

// QTEST_MAIN creates the application object and runs every slot; the .moc include builds the
// Q_OBJECT class declared in this file.
QTEST_MAIN(UpdaterSessionTests)
#include "UpdaterSessionTests.moc"
