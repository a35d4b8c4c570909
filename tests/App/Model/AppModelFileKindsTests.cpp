// Addon files the model must not wait on or read without end: a FIFO, a link to /dev/zero,
// a directory or a file over the reader's cap in place of an addon file. Each read fails
// at once with the file and the reason, no background thread is left behind, what the
// model holds and snapshot.json stay, and the next good file is valued.

#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "App/Model/AppModel.h"
#include "App/Model/Background.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "Platform/Files.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

constexpr size_t testCap = 64 << 10;

enum class Kind { fifo, devZero, directory, overCap };

void place(const std::filesystem::path& file, Kind kind) {
    std::filesystem::remove(file);
    switch (kind) {
    case Kind::fifo:
        QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
        break;
    case Kind::devZero:
        std::filesystem::create_symlink("/dev/zero", file);
        break;
    case Kind::directory:
        std::filesystem::create_directory(file);
        break;
    case Kind::overCap:
        writeFileAtomically(file, "X = \"" + std::string(testCap, 'a') + "\"\n");
        break;
    }
}

// A read still blocked in opening the FIFO gets its end of input, so a failing test ends.
void unblockFIFO(const std::filesystem::path& file) {
    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
}

}  // namespace

class AppModelFileKindsTests : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { drainBackgroundWork(); }

    void aFileThatIsNoPlainFileFailsTheReadAtOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        for (const char* name : {"Syndicator.lua", "TradeSkillMaster.lua", "Auctionator.lua"}) {
            const auto row = [&](const char* what, Kind kind, const char* reason) {
                QTest::addRow("%s as %s", name, what) << QString(name) << static_cast<int>(kind) << QString(reason);
            };
            row("FIFO", Kind::fifo, "not a regular file");
            row("link to /dev/zero", Kind::devZero, "not a regular file");
            row("directory", Kind::directory, "not a regular file");
            row("file over the cap", Kind::overCap, "larger than 65536 bytes");
        }
    }

    void aFileThatIsNoPlainFileFailsTheReadAtOnce() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, reason);

        ModelRig rig;
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices& services) {
            environment.allowsNetwork = false;
            services.readAccount = [](const std::filesystem::path& folder, Date now) {
                return SavedVariablesReader::read(folder, now, testCap);
            };
        });
        rig.account.writeAll();
        model.choose(rig.accountFolder);
        QVERIFY2(finishes([&](auto done) { model.reload(done); }), qPrintable(notInTime("the end of the first read")));
        drainBackgroundWork();
        const auto account = model.account();
        const auto snapshot = model.snapshot();
        QVERIFY(account && snapshot);
        const auto snapshotFile = model.environment().supportDirectory / "snapshot.json";
        const std::string written = readFile(snapshotFile);

        const auto special = rig.accountFolder / name.toStdString();
        place(special, static_cast<Kind>(kind));
        // A read blocked on the file never ends, so the patience tells it from one that fails.
        const bool failed = finishes([&](auto done) { model.reload(done); });
        if (!failed) unblockFIFO(special);
        QVERIFY2(failed, qPrintable(notInTime("the end of the read of the special file")));
        QVERIFY2(backgroundPool().waitForDone(testing::patienceMilliseconds),
                 qPrintable(notInTime("the background threads to end")));
        QCOMPARE(model.parseError(), std::optional<std::string>(name.toStdString() + " could not be read: " +
                                                                reason.toStdString()));
        QVERIFY(model.account() == account);
        QVERIFY(model.snapshot() == snapshot);
        QCOMPARE(readFile(snapshotFile), written);

        std::filesystem::remove_all(special);
        rig.account.writeAll();
        QVERIFY2(finishes([&](auto done) { model.reload(done); }),
                 qPrintable(notInTime("the end of the read of the good file")));
        QVERIFY(!model.parseError());
        QVERIFY(model.account() != account);
    }
};

QTEST_MAIN(AppModelFileKindsTests)
#include "AppModelFileKindsTests.moc"
