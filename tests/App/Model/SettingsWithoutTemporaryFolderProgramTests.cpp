// The real program with TMPDIR on /proc: the SavedVariables folder and the raid date named in
// Hoardwell.conf are the ones snapshot.json is made of, and what the program stores on its
// own (the faction of the account's characters) joins them in the file.

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <nlohmann/json.hpp>

#include "App/Shell/ProgramHome.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Patience.h"
#include "TestSupport/SpecialFiles.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using namespace hoardwell::testing;
namespace fs = std::filesystem;

namespace {

QString nameOf(const fs::path& path) { return QFile::decodeName(path.c_str()); }

std::optional<nlohmann::json> jsonIn(const fs::path& file) {
    QFile text(nameOf(file));
    if (!text.open(QIODevice::ReadOnly)) return std::nullopt;
    auto document = nlohmann::json::parse(text.readAll().toStdString(), nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

}  // namespace

class SettingsWithoutTemporaryFolderProgramTests : public QObject {
    Q_OBJECT

private slots:
    void theNamedFolderAndRaidDateMakeTheSnapshot() {
        ProgramHome run;
        // A second copy of the demo account, away from the game root the program looks in
        // by itself: only the settings lead to it.
        const fs::path elsewhere = run.home / "Spiele" / "Wörld of Warcraft";
        fs::create_directories(elsewhere);
        fs::copy(fs::path(HOARDWELL_SAMPLES) / "demo" / "wow-root", elsewhere, fs::copy_options::recursive);
        const fs::path named = elsewhere / "_retail_" / "WTF" / "Account" / "DEMOACCOUNT" / "SavedVariables";
        const fs::path settingsFile = run.home / ".config" / "corvane" / "Hoardwell.conf";
        fs::create_directories(settingsFile.parent_path());
        const QString raidText = "2027-01-20T18:30:00.000Z";
        {
            QSettings settings(nameOf(settingsFile), QSettings::IniFormat);
            settings.setValue("savedVariablesFolder", nameOf(named));
            settings.setValue("raidDate", raidText);
        }

        auto environment = run.environment();
        environment["TMPDIR"] = "/proc";
        ChildProcess program(programFile, {}, environment);
        const bool snapshotOrEnd = QTest::qWaitFor(
            [&] { return program.wait(std::chrono::milliseconds(0)) || jsonIn(run.snapshot); }, patienceMilliseconds);
        QVERIFY2(snapshotOrEnd, qPrintable(QStringLiteral("no snapshot.json in %1 within %2 s").arg(nameOf(run.support)).arg(patience.count() / 1000)));
        QVERIFY2(!program.wait(std::chrono::milliseconds(0)), ("the program ended before it made snapshot.json: " + program.error()).c_str());

        const auto snapshot = jsonIn(run.snapshot);
        QVERIFY(snapshot);
        QCOMPARE(QString::fromStdString((*snapshot)["folder"].get<std::string>()), nameOf(named));
        QVERIFY2((*snapshot)["raidDate"].is_string(), "snapshot.json has no raid date");
        const QDateTime raid = QDateTime::fromString(QString::fromStdString((*snapshot)["raidDate"].get<std::string>()), Qt::ISODateWithMs);
        QCOMPARE(raid.toUTC(), QDateTime(QDate(2027, 1, 20), QTime(18, 30), Qt::UTC));
        QCOMPARE((*snapshot)["characters"].size(), size_t(4));

        // The faction is stored once the account is read, before its snapshot is made.
        QCOMPARE(::kill(program.pid(), SIGTERM), 0);
        const auto status = program.wait(patience);
        QVERIFY2(status, qPrintable(QStringLiteral("the program still runs %1 s after SIGTERM").arg(patience.count() / 1000)));
        QCOMPARE(*status, 0);
        QSettings stored(nameOf(settingsFile), QSettings::IniFormat);
        QCOMPARE(stored.value("savedVariablesFolder").toString(), nameOf(named));
        QCOMPARE(stored.value("raidDate").toString(), raidText);
        const QString faction = stored.value("faction").toString();
        QVERIFY2(faction == "horde" || faction == "alliance", qPrintable("the stored faction is \"" + faction + "\""));
        QCOMPARE(folderNames(settingsFile.parent_path()), std::vector<std::string>{"Hoardwell.conf"});
    }
};

QTEST_GUILESS_MAIN(SettingsWithoutTemporaryFolderProgramTests)
#include "SettingsWithoutTemporaryFolderProgramTests.moc"
