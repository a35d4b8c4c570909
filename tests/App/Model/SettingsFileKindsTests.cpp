// The settings file of the wrong kind: a FIFO, a link to a FIFO or a device, a folder or a
// file of endless bytes in place of Hoardwell.conf (or of a suite's file). The model starts
// at once on the defaults and its writes never go through or replace what is there; a link
// to a regular file, as dotfile managers make, is read and written at its target.

#include <QSettings>
#include <QTest>
#include <sys/stat.h>

#include "App/Model/AppModel.h"
#include "App/Model/SettingsStore.h"
#include "App/Support/ModelTestSupport.h"
#include "Platform/Files.h"
#include "Platform/UUID.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/SpecialFiles.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using namespace hoardwell::testing;

namespace {

using Kind = SpecialFileKind;

}  // namespace

// The temporary folder is a member, so it lives for the whole run and every slot shares it.
class SettingsFileKindsTests : public QObject {
    Q_OBJECT

    TemporaryFolder temporary;

private slots:
    // Qt Test calls this after each test function and after each data row. Removing the settings
    // folder means every row starts with no settings file; the error is ignored so that a missing
    // folder does not fail the test.
    void cleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(SettingsStore::folder(), ignored);
    }

    // Six kinds for each of two files make 12 rows. The kind is stored as an int in the column and
    // cast back to the enum in the test.
    void aSettingsFileOfAnotherKindReadsAsTheDefaultsAndIsNeverWritten_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("suite");
        for (const bool suite : {false, true}) {
            const auto row = [&](const char* what, Kind kind) {
                QTest::addRow("%s as %s", suite ? "a suite's file" : "Hoardwell.conf", what) << static_cast<int>(kind) << suite;
            };
            row("FIFO", Kind::fifo);
            row("link to a FIFO", Kind::linkToFIFO);
            row("link to a device", Kind::linkToDevice);
            row("link to /dev/zero", Kind::linkToDevZero);
            row("folder", Kind::folder);
            row("FIFO made after start", Kind::fifoAfterStart);
        }
    }

    void aSettingsFileOfAnotherKindReadsAsTheDefaultsAndIsNeverWritten() {
        QFETCH(int, kind);
        QFETCH(bool, suite);
        // A fresh UUID gives each row its own suite name and file.
        const std::string suiteName = "Kinds-" + makeUUID();
        const std::filesystem::path file = SettingsStore::fileFor(suite ? suiteName : "Hoardwell");
        std::filesystem::create_directories(file.parent_path());
        const TemporaryFolder elsewhere;
        // When nothing can be planted, HOARDWELL_QREQUIRE stops the row with the stated reason.
        const auto planted = plantSpecialFile(static_cast<Kind>(kind), file, elsewhere.path);
        HOARDWELL_QREQUIRE(planted, "no device node can be made here");
        const auto& [fifo, target] = *planted;
        // The kinds of the file and of the link's target are recorded now, so they can be checked
        // for change after the model has written.
        const std::string fileBefore = fileKind(file);
        const std::string targetBefore = target ? fileKind(*target) : "";
        const auto besideTarget = folderNames(elsewhere.path);
        const FIFOUnblocker unblocker(fifo);

        AppEnvironment environment = isolatedEnvironment(temporary.path, suiteName);
        // Without a suite, the defaults suite is removed, so only the standard file matters.
        if (!suite) environment.defaultsSuite.reset();
        AppModel model(environment);
        QVERIFY2(!unblocker.releasedAReader(), "the model blocked opening the settings FIFO");
        // The values checked here are the defaults the model must show when it cannot read the
        // file.
        QCOMPARE(model.region(), std::string("eu"));
        QVERIFY(model.faction() == Faction::horde);
        QVERIFY(model.showMenuBarExtra());

        // For this kind the FIFO appears only after the model has started, so it is the writes
        // that meet it, not the first read.
        if (static_cast<Kind>(kind) == Kind::fifoAfterStart) QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
        model.setFaction(Faction::alliance);
        model.setShowMenuBarExtra(false);
        QVERIFY2(!unblocker.releasedAReader(), "a write blocked opening the settings FIFO");
        // The session keeps what was chosen.
        QVERIFY(model.faction() == Faction::alliance);

        // Each write must leave the path as the same kind of thing it was before.
        if (static_cast<Kind>(kind) != Kind::fifoAfterStart) QCOMPARE(fileKind(file), fileBefore);
        else QCOMPARE(fileKind(file), std::string("fifo"));
        // When a link was planted, its target must stay the same kind and nothing may be added
        // beside it.
        if (target) {
            QCOMPARE(fileKind(*target), targetBefore);
            QCOMPARE(folderNames(elsewhere.path), besideTarget);
        }
        // A suite's file that is no settings file gives way to the standard one, as a suite
        // that cannot be opened does.
        if (suite && static_cast<Kind>(kind) != Kind::fifoAfterStart) QCOMPARE(model.settingsFile(), SettingsStore::fileFor("Hoardwell"));
    }

    void aSettingsFileOverItsCapReadsAsTheDefaultsAndIsKept() {
        const std::filesystem::path file = SettingsStore::fileFor("Hoardwell");
        std::filesystem::create_directories(file.parent_path());
        // The region line is followed by a comment line of 17 << 20 bytes (17 MiB), so the file is
        // over the cap and the model must fall back to the default "eu".
        writeFileAtomically(file, "[General]\nregion=us\n;" + std::string(size_t{17} << 20, 'x') + "\n");
        const auto size = std::filesystem::file_size(file);
        AppEnvironment environment = isolatedEnvironment(temporary.path, "");
        environment.defaultsSuite.reset();
        AppModel model(environment);
        QCOMPARE(model.region(), std::string("eu"));
        model.setFaction(Faction::alliance);
        // An unchanged size and no added names show the write neither replaced the file nor left a
        // file beside it.
        QCOMPARE(std::filesystem::file_size(file), size);
        QCOMPARE(folderNames(file.parent_path()), std::vector<std::string>{"Hoardwell.conf"});
    }

    void aLinkToARegularFileIsReadAndWrittenAtItsTarget() {
        const TemporaryFolder dotfiles;
        const auto target = dotfiles.path / "Hoardwell.conf";
        // The unnamed QSettings is destroyed at the end of this statement, which writes region=us
        // to the target before the link is made.
        QSettings(QFile::decodeName(target.c_str()), QSettings::IniFormat).setValue("region", "us");
        const std::filesystem::path file = SettingsStore::fileFor("Hoardwell");
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::create_symlink(target, file);

        AppEnvironment environment = isolatedEnvironment(temporary.path, "");
        environment.defaultsSuite.reset();
        {
            AppModel model(environment);
            QCOMPARE(model.region(), std::string("us"));
            model.setFaction(Faction::alliance);
        }
        // The path must still be a link to the same target, not a regular file put in its place.
        QCOMPARE(fileKind(file), "link to " + target.string());
        QSettings stored(QFile::decodeName(target.c_str()), QSettings::IniFormat);
        QCOMPARE(stored.value("faction").toString(), QString("alliance"));
        QCOMPARE(stored.value("region").toString(), QString("us"));
        QCOMPARE(folderNames(dotfiles.path), std::vector<std::string>{"Hoardwell.conf"});
        // A fresh model reads the faction back through the link.
        QVERIFY(AppModel(environment).faction() == Faction::alliance);
    }
};

QTEST_MAIN(SettingsFileKindsTests)
#include "SettingsFileKindsTests.moc"
