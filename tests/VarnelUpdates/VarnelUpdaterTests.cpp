#include <QApplication>
#include <algorithm>
#include <QSignalSpy>
#include <QTest>

#include "Platform/Files.h"
#include "Platform/UUID.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/InfoKeys.h"
#include "VarnelUpdates/UpdateFramework/ScriptedUserDriver.h"
#include "VarnelUpdates/VarnelUpdater.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using updates::InfoDictionary;

namespace {

// Counts every change signal of the six mirrored fields.
struct MirrorSpies {
    // Each spy is attached at construction, so only signals emitted afterwards are counted.
    explicit MirrorSpies(VarnelUpdater* updater)
        : canCheck(updater, &VarnelUpdater::canCheckForUpdatesChanged),
          automaticChecks(updater, &VarnelUpdater::automaticallyChecksForUpdatesChanged),
          automaticDownloads(updater, &VarnelUpdater::automaticallyDownloadsUpdatesChanged),
          allowsAutomatic(updater, &VarnelUpdater::allowsAutomaticUpdatesChanged),
          lastCheck(updater, &VarnelUpdater::lastUpdateCheckDateChanged),
          startupError(updater, &VarnelUpdater::startupErrorChanged) {}
    // Zero means that none of the six mirrored fields announced a change since the spies were
    // made.
    qsizetype total() const {
        return canCheck.count() + automaticChecks.count() + automaticDownloads.count() + allowsAutomatic.count() +
               lastCheck.count() + startupError.count();
    }
    QSignalSpy canCheck, automaticChecks, automaticDownloads, allowsAutomatic, lastCheck, startupError;
};

// A fresh identifier for each host gives each test its own bundle folder, which isolatedHost names
// after the identifier.
std::string uniqueIdentifier() { return "dev.corvane.hoardwell.test." + makeUUID(); }

}  // namespace

class VarnelUpdaterTests : public QObject {
    Q_OBJECT

    TemporaryFolder folder;
    // Key text of 32 bytes, the length start() accepts; the rows of startTestsTheKey derive the
    // rejected cases from it.
    std::string validKey = keyTextOfLength(32);

    // A loopback host whose information carries `key` (absent when nullopt).
    updates::Bundle hostWithKey(const std::optional<BundleInfo::Value>& key,
                                const std::string& feed = "http://127.0.0.1:9/feed.json") {
        // isolatedHost sets the identifier and feed keys itself, so only the version and,
        // optionally, the key are given here.
        InfoDictionary info{{"CFBundleVersion", std::string("100")}};
        if (key) info[updates::infokeys::publicKey] = *key;
        return VarnelUpdater::isolatedHost(QUrl(QString::fromStdString(feed)), uniqueIdentifier(), folder.path, info);
    }

    // A factory that hands out scripted drivers and remembers the last one.
    VarnelUpdater::UserDriverFactory scriptedDrivers(int* calls, updates::ScriptedUserDriver** last = nullptr) {
        // Every call raises *calls, so a test can tell whether start created a driver; the driver
        // itself is handed to the updater, and *last only borrows it.
        return [calls, last](const updates::Bundle&) {
            ++*calls;
            auto driver = std::make_unique<updates::ScriptedUserDriver>();
            if (last) *last = driver.get();
            return driver;
        };
    }

private slots:
    void startTestsTheKey_data() {
        QTest::addColumn<std::optional<BundleInfo::Value>>("key");
        QTest::addColumn<bool>("accepted");
        auto withSpace = validKey;
        // Replaces one character with a space and keeps the text's length, so only that character
        // is at fault.
        withSpace[10] = ' ';
        // In standard base64 each three 0xfb bytes encode to "+/v7", so the text holds both
        // characters that the URL-safe alphabet swaps for '-' and '_'.
        auto urlSafe = updates::encodeBase64(std::string(32, '\xfb'));
        std::replace(urlSafe.begin(), urlSafe.end(), '+', '-');
        std::replace(urlSafe.begin(), urlSafe.end(), '/', '_');
        QTest::newRow("32 bytes") << std::optional<BundleInfo::Value>(validKey) << true;
        QTest::newRow("31 bytes") << std::optional<BundleInfo::Value>(keyTextOfLength(31)) << false;
        QTest::newRow("33 bytes") << std::optional<BundleInfo::Value>(keyTextOfLength(33)) << false;
        // A value of the wrong type must be refused even when it equals the accepted length, as it
        // does here.
        QTest::newRow("a number") << std::optional<BundleInfo::Value>(int64_t{32}) << false;
        QTest::newRow("a Boolean") << std::optional<BundleInfo::Value>(true) << false;
        QTest::newRow("empty text") << std::optional<BundleInfo::Value>(std::string()) << false;
        QTest::newRow("missing") << std::optional<BundleInfo::Value>() << false;
        QTest::newRow("trailing newline") << std::optional<BundleInfo::Value>(validKey + "\n") << false;
        QTest::newRow("newline inside") << std::optional<BundleInfo::Value>(validKey.substr(0, 20) + "\n" + validKey.substr(20))
                                        << false;
        QTest::newRow("space inside, length kept") << std::optional<BundleInfo::Value>(withSpace) << false;
        QTest::newRow("URL-safe alphabet") << std::optional<BundleInfo::Value>(urlSafe) << false;
        // 32 bytes take 44 base64 characters ending in one '=', so the first 43 keep all the data
        // and drop only the padding.
        QTest::newRow("padding left off") << std::optional<BundleInfo::Value>(validKey.substr(0, 43)) << false;
    }
    void startTestsTheKey() {
        QFETCH(std::optional<BundleInfo::Value>, key);
        QFETCH(bool, accepted);
        int drivers = 0;
        VarnelUpdater updater(hostWithKey(key), scriptedDrivers(&drivers));
        updater.start();
        if (accepted) {
            // An accepted key creates the framework and exactly one driver, with no startup error.
            QVERIFY(updater.updater() != nullptr);
            QCOMPARE(updater.startupError(), std::nullopt);
            QVERIFY(updater.canCheckForUpdates());
            QCOMPARE(drivers, 1);
        } else {
            // Any rejected key gives the same fixed message, creates no driver and registers no
            // observations.
            QVERIFY(updater.updater() == nullptr);
            QCOMPARE(updater.startupError(), std::optional<std::string>("Updates aren't set up in this build."));
            QCOMPARE(updater.startupErrorText(), QString("Updates aren't set up in this build."));
            QVERIFY(!updater.canCheckForUpdates());
            QCOMPARE(drivers, 0);
            QVERIFY(updater.observations().empty());
        }
    }

    void theBuildsOwnBundleCarriesNoKeyByDefault() {
        auto bundle = updates::Bundle::open(HOARDWELL_BUILD_BUNDLE);
        QVERIFY(bundle.has_value());
        // The key entry exists but is empty unless the build was configured with a key; a signed
        // feed is required either way.
        auto key = bundle->info().text(updates::infokeys::publicKey);
        QVERIFY(key.has_value());
        QCOMPARE(bundle->info().boolean(updates::infokeys::requireSignedFeed), std::optional<bool>(true));
        if (!key->empty()) QSKIP("This build was configured with an update signing key.");
        // With the build's empty key, start must refuse exactly as it does for a missing key.
        VarnelUpdater updater(*bundle);
        updater.start();
        QCOMPARE(updater.startupError(), std::optional<std::string>("Updates aren't set up in this build."));
        QVERIFY(updater.updater() == nullptr);
    }

    void secondStartChangesNothing() {
        int drivers = 0;
        VarnelUpdater updater(hostWithKey(validKey), scriptedDrivers(&drivers));
        updater.start();
        // The spies are made after the first start, so only changes caused by the second start are
        // counted.
        auto* first = updater.updater();
        MirrorSpies spies(&updater);
        updater.start();
        QCOMPARE(updater.updater(), first);
        QCOMPARE(drivers, 1);
        // The first start registered five observations, and the second added none.
        QCOMPARE(updater.observations().size(), size_t{5});
        // Mirrored fields change only through the event loop, so it runs once before the spies are
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(spies.total(), 0);
    }

    void startAfterAMissingKeyRunsTheKeyTestAgain() {
        VarnelUpdater updater(hostWithKey(std::nullopt));
        QSignalSpy errors(&updater, &VarnelUpdater::startupErrorChanged);
        updater.start();
        // With no framework created, the second start tests the key again; the error stays the
        // same, so its signal fires only once.
        updater.start();
        QCOMPARE(errors.count(), 1);
        QVERIFY(updater.updater() == nullptr);
    }

    void checksBeforeStartDoNothing() {
        int drivers = 0;
        VarnelUpdater updater(hostWithKey(validKey), scriptedDrivers(&drivers));
        MirrorSpies spies(&updater);
        QSignalSpy activated(&updater, &VarnelUpdater::applicationActivated);
        // None of these may create a driver, activate the application or change a mirrored setting
        // before start.
        updater.checkForUpdates();
        updater.checkForUpdateInformation();
        updater.setAutomaticallyChecks(true);
        updater.setAutomaticallyDownloads(true);
        QCoreApplication::processEvents();
        QCOMPARE(activated.count(), 0);
        QCOMPARE(drivers, 0);
        QVERIFY(!updater.automaticallyChecksForUpdates());
        QVERIFY(!updater.automaticallyDownloadsUpdates());
        QCOMPARE(spies.total(), 0);
    }

    void aFrameworkThatCannotCheckIgnoresTheMirror() {
        LocalHttpServer server;
        server.on("/feed.json", [](const LocalHttpServer::Request&) {
            // The reply wraps an empty item list, as JSON text, in a "feed" field.
            return LocalHttpServer::Response{200, "{\"feed\": \"{\\\"items\\\": []}\"}", {}, 0.3};
        });
        int drivers = 0;
        updates::ScriptedUserDriver* driver = nullptr;
        VarnelUpdater updater(hostWithKey(validKey, server.baseURL() + "/feed.json"), scriptedDrivers(&drivers, &driver));
        updater.start();
        QSignalSpy activated(&updater, &VarnelUpdater::applicationActivated);

        updater.checkForUpdateInformation();  // the framework is busy; the mirror hasn't heard yet
        QVERIFY(updater.canCheckForUpdates());
        QVERIFY(!updater.updater()->canCheckForUpdates());
        // These calls follow the framework's own canCheckForUpdates, not the stale mirror, so
        // neither starts a check nor activates the application.
        updater.checkForUpdates();
        updater.checkForUpdateInformation();
        QCOMPARE(activated.count(), 0);
        QVERIFY(driver->events().isEmpty());

        QVERIFY2(eventually([&] { return updater.updater()->canCheckForUpdates(); }),
                 "the framework's information check never ended");
        QVERIFY2(eventually([&] { return updater.canCheckForUpdates(); }), "the mirror never heard the check had ended");
        // A single request shows that only the first information check reached the server.
        QCOMPARE(server.requests().size(), size_t{1});
        // An information check runs without the user-facing "checking" step.
        QVERIFY(!driver->events().contains("checking"));
        QVERIFY(updater.lastUpdateCheckDate().has_value());
    }

    void checkForUpdatesActivatesTheApplicationAndShowsTheCheck() {
        LocalHttpServer server;
        server.on("/feed.json", [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{200, "{\"feed\": \"{\\\"items\\\": []}\"}"};
        });
        int drivers = 0;
        updates::ScriptedUserDriver* driver = nullptr;
        // This host does not require a signed feed, so the unsigned empty feed is accepted.
        InfoDictionary info{{updates::infokeys::publicKey, validKey},
                            {updates::infokeys::feedURL, server.baseURL() + "/feed.json"},
                            {"CFBundleIdentifier", uniqueIdentifier()}};
        // The bundle is written directly, not through isolatedHost, because isolatedHost would
        // force a signed feed (see isolatedHostOverwritesTheKeysItSets).
        VarnelUpdater updater(writeBundle(folder.path / (makeUUID() + ".app"), info, "binary"),
                              scriptedDrivers(&drivers, &driver));
        updater.start();
        QSignalSpy activated(&updater, &VarnelUpdater::applicationActivated);
        QSignalSpy lastCheck(&updater, &VarnelUpdater::lastUpdateCheckDateChanged);
        updater.checkForUpdates();
        // Activation happens synchronously, inside checkForUpdates.
        QCOMPARE(activated.count(), 1);
        QVERIFY2(eventually([&] { return driver->events().contains("dismissed"); }), "the session never ended");
        // The scripted driver records the session's steps in order: the check, the up-to-date
        // result and the dismissal.
        QCOMPARE(driver->events(), QStringList({"checking", "upToDate", "dismissed"}));
        QVERIFY2(eventually([&] { return lastCheck.count() >= 1; }), "the mirror never heard of the check's date");
        // Exactly one date change reaches the mirror for the one check.
        QCOMPARE(lastCheck.count(), 1);
        QVERIFY(updater.canCheckForUpdates());
    }

    void aFailedStartStillObserves() {
        // A valid key but no feed: the framework refuses to start.
        InfoDictionary info{{updates::infokeys::publicKey, validKey}, {"CFBundleIdentifier", uniqueIdentifier()}};
        int drivers = 0;
        VarnelUpdater updater(writeBundle(folder.path / (makeUUID() + ".app"), info, "binary"),
                              scriptedDrivers(&drivers));
        updater.start();
        // The message keeps a fixed prefix followed by a non-empty reason from the framework.
        QVERIFY(updater.startupError().has_value());
        QVERIFY(updater.startupError()->starts_with("Updates are unavailable: "));
        QVERIFY(updater.startupError()->size() > std::string("Updates are unavailable: ").size());
        // Unlike a rejected key, a failed framework start keeps the framework and all five
        // observations, while checks stay unavailable.
        QVERIFY(updater.updater() != nullptr);
        QCOMPARE(updater.observations().size(), size_t{5});
        QVERIFY(!updater.canCheckForUpdates());

        QSignalSpy automaticChecks(&updater, &VarnelUpdater::automaticallyChecksForUpdatesChanged);
        // The mirror still follows a setting changed on the framework after the failed start.
        updater.updater()->setAutomaticallyChecksForUpdates(true);
        QVERIFY2(automaticChecks.wait(patienceMilliseconds), "the mirror never heard of the setting");
        QVERIFY(updater.automaticallyChecksForUpdates());
    }

    void observationsReachTheMirrorsOnlyThroughTheEventLoop() {
        int drivers = 0;
        VarnelUpdater updater(hostWithKey(validKey), scriptedDrivers(&drivers));
        updater.start();
        updater.updater()->setAutomaticallyChecksForUpdates(true);
        // Right after the framework change the mirror still holds the old value; only the event
        // loop delivers the new one.
        QVERIFY(!updater.automaticallyChecksForUpdates());
        QVERIFY2(eventually([&] { return updater.automaticallyChecksForUpdates(); }), "the mirror never heard of the setting");
    }

    void equalAssignmentsNotifyNobody() {
        int drivers = 0;
        VarnelUpdater updater(hostWithKey(validKey), scriptedDrivers(&drivers));
        updater.start();
        // Delivers the start's pending observations before the spies exist, so they are not
        // counted.
        QCoreApplication::processEvents();
        MirrorSpies spies(&updater);
        // Both settings already read false, so these equal assignments must emit nothing.
        updater.setAutomaticallyChecks(false);
        updater.setAutomaticallyDownloads(false);
        QCoreApplication::processEvents();
        QCOMPARE(spies.total(), 0);

        updater.setAutomaticallyChecks(true);
        // A real change signals at once, without the event loop; the repeat below does not signal,
        // and the later delivery from the framework adds nothing.
        QCOMPARE(spies.automaticChecks.count(), 1);
        updater.setAutomaticallyChecks(true);
        QCoreApplication::processEvents();
        QCOMPARE(spies.automaticChecks.count(), 1);
        QCOMPARE(spies.total(), 1);
    }

    void isolatedHostAcceptsOnlyPlainHttpOn127001_data() {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http, any port") << "http://127.0.0.1:54321/feed.json" << true;
        QTest::newRow("http, default port") << "http://127.0.0.1/a/b/feed.json" << true;
        QTest::newRow("http, highest port") << "http://127.0.0.1:65535/" << true;
        QTest::newRow("https") << "https://127.0.0.1/feed.json" << false;
        QTest::newRow("localhost") << "http://localhost:8080/feed.json" << false;
        QTest::newRow("another loopback address") << "http://127.0.0.2/feed.json" << false;
        QTest::newRow("IPv6 loopback") << "http://[::1]/feed.json" << false;
        QTest::newRow("a public address") << "http://93.184.216.34/feed.json" << false;
        QTest::newRow("no scheme") << "127.0.0.1/feed.json" << false;
        QTest::newRow("no host") << "http:///feed.json" << false;
        QTest::newRow("file") << "file:///tmp/feed.json" << false;
    }
    void isolatedHostAcceptsOnlyPlainHttpOn127001() {
        QFETCH(QString, feed);
        QFETCH(bool, accepted);
        auto identifier = uniqueIdentifier();
        try {
            auto bundle = VarnelUpdater::isolatedHost(QUrl(feed), identifier, folder.path, {});
            QVERIFY(accepted);
            // The bundle is placed in the given folder and named after the identifier.
            QCOMPARE(bundle.path(), folder.path / (identifier + ".app"));
            QCOMPARE(bundle.identifier(), identifier);
        } catch (const VarnelUpdater::IsolatedHostFailure& failure) {
            QVERIFY(!accepted);
            // Every refusal reports notLoopback and leaves no bundle folder behind.
            QCOMPARE(failure.error(), VarnelUpdater::IsolatedHostError::notLoopback);
            QVERIFY(!std::filesystem::exists(folder.path / (identifier + ".app")));
        }
    }

    void isolatedHostOverwritesTheKeysItSets() {
        // Each updater key set here holds a value that the isolated host must replace.
        InfoDictionary info{{"CFBundleIdentifier", std::string("some.other.app")},
                            {updates::infokeys::feedURL, std::string("https://example.com/feed.json")},
                            {updates::infokeys::automaticChecks, true},
                            {updates::infokeys::automaticUpdates, true},
                            {updates::infokeys::requireSignedFeed, false},
                            {"CFBundleVersion", std::string("7")}};
        auto bundle = VarnelUpdater::isolatedHost(QUrl("http://127.0.0.1:8123/feed.json"), "dev.corvane.isolated",
                                                  folder.path, info);
        const auto& read = bundle.info();
        // The identifier, feed, both automatic settings and the signed-feed rule are forced, while
        // other keys, such as the version, pass through unchanged.
        QCOMPARE(read.identifier(), std::optional<std::string>("dev.corvane.isolated"));
        QCOMPARE(read.text(updates::infokeys::feedURL), std::optional<std::string>("http://127.0.0.1:8123/feed.json"));
        QCOMPARE(read.boolean(updates::infokeys::automaticChecks), std::optional<bool>(false));
        QCOMPARE(read.boolean(updates::infokeys::automaticUpdates), std::optional<bool>(false));
        QCOMPARE(read.boolean(updates::infokeys::requireSignedFeed), std::optional<bool>(true));
        QCOMPARE(read.version(), std::optional<std::string>("7"));
        // The information is written to disk as Contents/Info.plist inside the new bundle.
        QVERIFY(std::filesystem::is_regular_file(folder.path / "dev.corvane.isolated.app" / "Contents" / "Info.plist"));
    }

    void isolatedHostPassesFileSystemErrorsOn() {
        auto blocker = folder.path / "not-a-folder";
        // A regular file stands where the destination folder should be, so creating the host fails
        // in the file system.
        writeFileAtomically(blocker, "x");
        // Such failures surface as std::filesystem::filesystem_error, not as IsolatedHostFailure.
        QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error,
                                 VarnelUpdater::isolatedHost(QUrl("http://127.0.0.1:1/f"), "x", blocker, {}));
    }
};

QTEST_MAIN(VarnelUpdaterTests)
#include "VarnelUpdaterTests.moc"
