// The stored settings whatever the system's temporary folder is: with TMPDIR on /proc, on a
// folder nobody may write, on a folder or a file that is not there to hold files, the player's
// folder, raid date and overrides read back and a write keeps them. Where a conversion of the
// settings text fails all the same (here: a file size limit), the warning says why, and
// the player's file is left as it is rather than replaced from defaults.

#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "App/Model/AppModel.h"
#include "App/Model/SettingsStore.h"
#include "App/Support/ModelTestSupport.h"
#include "Platform/Files.h"
#include "TestSupport/SpecialFiles.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using namespace hoardwell::testing;

namespace {

// TMPDIR as the test sets it, and as it was again afterwards.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const QByteArray& value) : had_(qEnvironmentVariableIsSet("TMPDIR")), was_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", value);
    }
    ~TemporaryFolderVariable() {
        if (had_) qputenv("TMPDIR", was_);
        else qunsetenv("TMPDIR");
    }
    TemporaryFolderVariable(const TemporaryFolderVariable&) = delete;
    TemporaryFolderVariable& operator=(const TemporaryFolderVariable&) = delete;

private:
    bool had_;
    QByteArray was_;
};

// While it lives, no file this process writes grows past a few bytes: a write beyond them
// fails with EFBIG, as one to a full disk fails with ENOSPC.
class TinyFileSizeLimit {
public:
    TinyFileSizeLimit() : ignoredSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &was_);
        const rlimit tiny{16, was_.rlim_max};
        set_ = ignoredSignal_ != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~TinyFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &was_);
        std::signal(SIGXFSZ, ignoredSignal_);
    }
    TinyFileSizeLimit(const TinyFileSizeLimit&) = delete;
    TinyFileSizeLimit& operator=(const TinyFileSizeLimit&) = delete;

    bool isSet() const { return set_; }

private:
    void (*ignoredSignal_)(int);
    rlimit was_{};
    bool set_ = false;
};

// 20 January 2027 18:30 UTC, as the store writes a date.
const char* const raidText = "2027-01-20T18:30:00.000Z";
const Date raid = dateFromCivilUTC({2027, 1, 20, 18, 30, 0});

std::filesystem::path standardFile() { return SettingsStore::fileFor("Hoardwell"); }

QSettings openFile(const std::filesystem::path& file) { return QSettings(QFile::decodeName(file.c_str()), QSettings::IniFormat); }

// A player's settings file, written as QSettings writes one.
void plantPlayersSettings(const std::filesystem::path& folder) {
    std::filesystem::create_directories(standardFile().parent_path());
    QSettings settings = openFile(standardFile());
    settings.setValue("savedVariablesFolder", QFile::decodeName(folder.c_str()));
    settings.setValue("raidDate", raidText);
    settings.setValue("overrides", QVariantMap{{"item:2589", "keep"}, {"item:124124", "vendor"}});
    settings.setValue("region", "us");
    settings.sync();
}

QVariantMap storedOverrides() { return openFile(standardFile()).value("overrides").toMap(); }

}  // namespace

class SettingsWithoutTemporaryFolderTests : public QObject {
    Q_OBJECT

    TemporaryFolder temporary;

    AppEnvironment standardEnvironment() {
        AppEnvironment environment = isolatedEnvironment(temporary.path, "");
        environment.defaultsSuite.reset();
        return environment;
    }

private slots:
    void cleanup() {
        drainBackgroundWork();
        std::error_code ignored;
        std::filesystem::remove_all(SettingsStore::folder(), ignored);
    }

    void thePlayersSettingsReadBackAndAWriteKeepsThem_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("/proc") << "proc";
        QTest::newRow("a folder that takes no new files, root's neither") << "procFolder";
        QTest::newRow("a folder without write permission") << "readOnly";
        QTest::newRow("a folder that is not there") << "missing";
        QTest::newRow("a file, not a folder") << "file";
    }

    void thePlayersSettingsReadBackAndAWriteKeepsThem() {
        QFETCH(QString, kind);
        const TemporaryFolder unusable;
        std::filesystem::path temporaryFolder;
        if (kind == "proc") temporaryFolder = "/proc";
        if (kind == "procFolder") temporaryFolder = "/proc/self/fd";
        if (kind == "readOnly") {
            temporaryFolder = unusable.path / "read-only";
            std::filesystem::create_directory(temporaryFolder);
            std::filesystem::permissions(temporaryFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
        if (kind == "missing") temporaryFolder = unusable.path / "gone";
        if (kind == "file") {
            temporaryFolder = unusable.path / "a file";
            writeFileAtomically(temporaryFolder, "not a folder\n");
        }
        const std::filesystem::path accountFolder = temporary.path / "Spiele Ordner" / "Wörld" / "SavedVariables";
        plantPlayersSettings(accountFolder);
        const QVariantMap planted{{"item:2589", "keep"}, {"item:124124", "vendor"}};
        const std::map<std::string, Decision> read{{"item:2589", Decision::keep}, {"item:124124", Decision::vendor}};

        {
            const TemporaryFolderVariable broken(QFile::encodeName(QString::fromStdString(temporaryFolder.string())));
            AppModel model(standardEnvironment());
            QVERIFY(model.folder() == std::optional<std::filesystem::path>(accountFolder));
            QVERIFY(model.raidDate() == std::optional<Date>(raid));
            QVERIFY(model.overrides() == read);
            QCOMPARE(model.region(), std::string("us"));

            model.setOverride(Decision::sell, "item:9999");
            // A fresh session reads the file as it is now.
            AppModel again(standardEnvironment());
            auto withNew = read;
            withNew.emplace("item:9999", Decision::sell);
            QVERIFY(again.overrides() == withNew);
            QVERIFY(again.folder() == std::optional<std::filesystem::path>(accountFolder));
            QVERIFY(again.raidDate() == std::optional<Date>(raid));
        }

        QSettings stored = openFile(standardFile());
        QCOMPARE(stored.value("savedVariablesFolder").toString(), QFile::decodeName(accountFolder.c_str()));
        QCOMPARE(stored.value("raidDate").toString(), QString(raidText));
        QCOMPARE(stored.value("region").toString(), QString("us"));
        QVariantMap expected = planted;
        expected.insert("item:9999", "sell");
        QCOMPARE(storedOverrides(), expected);
        // Nothing of the conversion is left beside the file.
        QCOMPARE(folderNames(standardFile().parent_path()), std::vector<std::string>{"Hoardwell.conf"});
    }

    // The text cannot be converted: the warning says why, the session keeps its changes in
    // memory, and the file keeps the player's settings rather than defaults with one change.
    void aFileThatCouldNotBeConvertedIsLeftAsItIs() {
        plantPlayersSettings(temporary.path / "SavedVariables");
        const std::string before = readFile(standardFile());
        const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
        std::optional<SettingsStore> store;
        {
            const TinyFileSizeLimit limit;
            QVERIFY(limit.isSet());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not read.*" + QRegularExpression::escape(cause)));
            store.emplace(std::nullopt);
        }
        QVERIFY(!store->text("savedVariablesFolder"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not saved.*was not read.*" + QRegularExpression::escape(cause)));
        store->setTextMap("overrides", {{"item:9999", "sell"}});
        QCOMPARE(*store->textMap("overrides"), (std::map<std::string, std::string>{{"item:9999", "sell"}}));
        QCOMPARE(readFile(standardFile()), before);
        QCOMPARE(folderNames(standardFile().parent_path()), std::vector<std::string>{"Hoardwell.conf"});
    }

    void aChangeThatCouldNotBeConvertedLeavesTheFileAsItIs() {
        plantPlayersSettings(temporary.path / "SavedVariables");
        const std::string before = readFile(standardFile());
        const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
        SettingsStore store(std::nullopt);
        QCOMPARE(store.text("region"), std::optional<std::string>("us"));
        {
            const TinyFileSizeLimit limit;
            QVERIFY(limit.isSet());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not saved.*private copy.*" + QRegularExpression::escape(cause)));
            store.setText("region", "eu");
        }
        QCOMPARE(store.text("region"), std::optional<std::string>("eu"));
        QCOMPARE(readFile(standardFile()), before);
        QCOMPARE(folderNames(standardFile().parent_path()), std::vector<std::string>{"Hoardwell.conf"});

        store.setText("faction", "alliance");
        QSettings stored = openFile(standardFile());
        QCOMPARE(stored.value("faction").toString(), QString("alliance"));
        QCOMPARE(stored.value("raidDate").toString(), QString(raidText));
    }
};

QTEST_GUILESS_MAIN(SettingsWithoutTemporaryFolderTests)
#include "SettingsWithoutTemporaryFolderTests.moc"
