// The updater's settings file of the wrong kind: the updater is made on the main thread at
// start, so a FIFO, a link to a FIFO or a device, /dev/zero or a folder in the file's place
// must read at once as the defaults and never be written through or replaced; a link to a
// regular file is read and written at its target.

#include <QTest>
#include <sys/stat.h>

#include "Platform/Files.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/SpecialFiles.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/InfoKeys.h"
#include "VarnelUpdates/UpdateFramework/ScriptedUserDriver.h"
#include "VarnelUpdates/UpdateFramework/Updater.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

namespace {

using Kind = SpecialFileKind;

struct Host {
    TemporaryFolder folder;
    Bundle bundle = writeBundle(folder.path / "Hoardwell.app",
                                {{"CFBundleIdentifier", std::string("dev.corvane.hoardwell")},
                                 {infokeys::publicKey, keyTextOfLength(32)},
                                 {infokeys::feedURL, std::string("http://127.0.0.1:9/feed.json")}},
                                "binary");
    std::filesystem::path settingsFolder = folder.path / "Updates";
    std::filesystem::path settingsFile = updateSettingsFile(settingsFolder, "dev.corvane.hoardwell");

    std::unique_ptr<Updater> updater() const {
        return std::make_unique<Updater>(bundle, Bundle::main(), std::make_unique<ScriptedUserDriver>(), nullptr,
                                         UpdaterOptions{settingsFolder});
    }
};

}  // namespace

class UpdateSettingsFileKindsTests : public QObject {
    Q_OBJECT

private slots:
    void aSettingsFileOfAnotherKindReadsAsTheDefaultsAndIsNeverWritten_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("FIFO") << static_cast<int>(Kind::fifo);
        QTest::newRow("link to a FIFO") << static_cast<int>(Kind::linkToFIFO);
        QTest::newRow("link to a device") << static_cast<int>(Kind::linkToDevice);
        QTest::newRow("link to /dev/zero") << static_cast<int>(Kind::linkToDevZero);
        QTest::newRow("folder") << static_cast<int>(Kind::folder);
        QTest::newRow("FIFO made after start") << static_cast<int>(Kind::fifoAfterStart);
    }

    void aSettingsFileOfAnotherKindReadsAsTheDefaultsAndIsNeverWritten() {
        QFETCH(int, kind);
        const Host host;
        const TemporaryFolder elsewhere;
        std::filesystem::create_directories(host.settingsFolder);
        const auto& file = host.settingsFile;
        const auto planted = plantSpecialFile(static_cast<Kind>(kind), file, elsewhere.path);
        HOARDWELL_QREQUIRE(planted, "no device node can be made here");
        const auto& [fifo, target] = *planted;
        const std::string fileBefore = fileKind(file);
        const std::string targetBefore = target ? fileKind(*target) : "";
        const auto besideTarget = folderNames(elsewhere.path);
        const FIFOUnblocker unblocker(fifo);

        auto updater = host.updater();
        QVERIFY2(!unblocker.releasedAReader(), "making the updater blocked opening the settings FIFO");
        QVERIFY(!updater->automaticallyChecksForUpdates());
        QVERIFY(!updater->lastUpdateCheckDate());

        if (static_cast<Kind>(kind) == Kind::fifoAfterStart) QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
        updater->setAutomaticallyChecksForUpdates(true);
        QVERIFY2(!unblocker.releasedAReader(), "a write of the setting blocked opening the settings FIFO");
        QVERIFY(updater->automaticallyChecksForUpdates());

        QCOMPARE(fileKind(file), static_cast<Kind>(kind) == Kind::fifoAfterStart ? std::string("fifo") : fileBefore);
        if (target) {
            QCOMPARE(fileKind(*target), targetBefore);
            QCOMPARE(folderNames(elsewhere.path), besideTarget);
        }
        QCOMPARE(folderNames(host.settingsFolder), std::vector<std::string>{file.filename().string()});
    }

    void aLinkToARegularFileIsReadAndWrittenAtItsTarget() {
        const Host host;
        const TemporaryFolder dotfiles;
        const auto target = dotfiles.path / "updates.json";
        writeFileAtomically(target, "{\"automaticallyChecksForUpdates\": true, \"skippedBuild\": \"7\"}");
        std::filesystem::create_directories(host.settingsFolder);
        std::filesystem::create_symlink(target, host.settingsFile);

        host.updater()->setAutomaticallyChecksForUpdates(false);
        {
            auto updater = host.updater();
            QVERIFY(!updater->automaticallyChecksForUpdates());
            updater->setAutomaticallyChecksForUpdates(true);
        }
        QCOMPARE(fileKind(host.settingsFile), "link to " + target.string());
        QCOMPARE(folderNames(dotfiles.path), std::vector<std::string>{"updates.json"});
        const auto stored = loadUpdateSettings(target, {});
        QVERIFY(stored.automaticallyChecks);
        QCOMPARE(stored.skippedBuild, std::string("7"));
    }

    void aSettingsFileOverItsCapReadsAsTheDefaults() {
        const Host host;
        std::filesystem::create_directories(host.settingsFolder);
        writeFileAtomically(host.settingsFile, "{\"automaticallyChecksForUpdates\": true, \"padding\": \"" +
                                                   std::string(1 << 20, ' ') + "\"}");
        QVERIFY(!host.updater()->automaticallyChecksForUpdates());
    }
};

QTEST_MAIN(UpdateSettingsFileKindsTests)
#include "UpdateSettingsFileKindsTests.moc"
