// The stored settings: what each operation writes, what a restarted model reads back from
// the file, the fallbacks for missing or mistyped values, and change-only notification.

#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

#include "App/Model/AppModel.h"
#include "App/Model/SettingsStore.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/RecordingShell.h"
#include "Platform/UUID.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using hoardwell::testing::TemporaryFolder;

namespace {

// 9 December 2026 00:00 in Europe/Stockholm (UTC+1 in winter) is 8 December 23:00 UTC.
const Date defaultRaid = dateFromCivilUTC({2026, 12, 8, 23, 0, 0});

// A suite no earlier run has written.
std::string freshSuite() { return "Settings-" + makeUUID(); }

QVariant storedValue(const std::string& suite, const char* key) { return openSuite(suite).value(key); }


}  // namespace

class AppModelSettingsTests : public QObject {
    Q_OBJECT

    TemporaryFolder temporary;

    AppEnvironment environment(const std::string& suite) { return isolatedEnvironment(temporary.path, suite); }

private slots:
    void emptyDefaultsGiveTheDocumentedValues() {
        const std::string suite = freshSuite();
        AppModel model(environment(suite));
        QCOMPARE(model.region(), std::string("eu"));
        QVERIFY(!model.pinnedSet());
        QVERIFY(model.raidDate() == std::optional<Date>(defaultRaid));
        QVERIFY(AppModel::defaultRaidDate() == std::optional<Date>(defaultRaid));
        QVERIFY(model.overrides().empty());
        QVERIFY(model.showMenuBarExtra());
        QVERIFY(model.faction() == Faction::horde);
        QVERIFY(!model.rememberedChoice());
        QVERIFY(!model.folder());
        QCOMPARE(model.settingsFile(), suiteFile(suite));
        QVERIFY(!std::filesystem::exists(suiteFile(suite)));  // construction writes nothing
    }

    void writesSurviveAReopenedFile() {
        const std::string suite = freshSuite();
        const Date raid = dateFromCivilUTC({2027, 1, 20, 18, 30, 0});
        const HouseDetector::Choice choice{"eu-a", "Alpha", 1, HouseDetector::Method::ownScans(0.25, 40)};
        {
            AppModel model(environment(suite));
            model.setRegion("us");
            model.setPinnedSet(std::string("us-b"));
            model.setRaidDate(raid);
            model.setOverride(Decision::vendor, "2772");
            model.setOverride(Decision::hold, "2589:1:2");
            model.setShowMenuBarExtra(false);
            model.setFaction(Faction::alliance);
            model.choose(temporary.path / "Chosen Folder");
            openSuite(suite).setValue("detectedHouse", QByteArray::fromStdString(choice.jsonData()));
        }
        // The stored forms, as another reader of the file sees them.
        QCOMPARE(storedValue(suite, "region").toString(), QString("us"));
        QCOMPARE(storedValue(suite, "pinnedSet").toString(), QString("us-b"));
        QCOMPARE(storedValue(suite, "raidDate").toString(), QString("2027-01-20T18:30:00.000Z"));
        QCOMPARE(storedValue(suite, "raidDateCleared").toString(), QString("false"));
        QCOMPARE(storedValue(suite, "showMenuBarExtra").toString(), QString("false"));
        QCOMPARE(storedValue(suite, "faction").toString(), QString("alliance"));
        QCOMPARE(storedValue(suite, "savedVariablesFolder").toString(),
                 QString::fromStdString((temporary.path / "Chosen Folder").string()));
        const QVariantMap overrides = storedValue(suite, "overrides").toMap();
        QCOMPARE(overrides.value("2772").toString(), QString("vendor"));
        QCOMPARE(overrides.value("2589:1:2").toString(), QString("hold"));
        QCOMPARE(overrides.size(), 2);

        AppModel reopened(environment(suite));
        QCOMPARE(reopened.region(), std::string("us"));
        QVERIFY(reopened.pinnedSet() == std::optional<std::string>("us-b"));
        QVERIFY(reopened.raidDate() == std::optional<Date>(raid));
        QVERIFY((reopened.overrides() == std::map<std::string, Decision>{{"2589:1:2", Decision::hold}, {"2772", Decision::vendor}}));
        QVERIFY(!reopened.showMenuBarExtra());
        QVERIFY(reopened.faction() == Faction::alliance);
        QVERIFY(reopened.rememberedChoice() == std::optional<HouseDetector::Choice>(choice));
        QVERIFY(reopened.folder() == std::optional<std::filesystem::path>(temporary.path / "Chosen Folder"));

        // Clearing keeps the last date on disk; the cleared flag wins at the next start.
        reopened.setRaidDate(std::nullopt);
        QCOMPARE(storedValue(suite, "raidDateCleared").toString(), QString("true"));
        QCOMPARE(storedValue(suite, "raidDate").toString(), QString("2027-01-20T18:30:00.000Z"));
        reopened.setPinnedSet(std::nullopt);
        QVERIFY(!openSuite(suite).contains("pinnedSet"));
        AppModel third(environment(suite));
        QVERIFY(!third.raidDate());
        QVERIFY(!third.pinnedSet());
    }

    void storedValuesFallBack_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");  // the model's reading, in words

        QTest::newRow("faction capitalised") << "faction" << QVariant("Alliance") << "horde";
        QTest::newRow("faction lower case") << "faction" << QVariant("alliance") << "alliance";
        QTest::newRow("faction not text") << "faction" << QVariant(QVariantMap{{"a", 1}}) << "horde";
        QTest::newRow("region not text") << "region" << QVariant(QVariantMap{{"eu", "us"}}) << "eu";
        QTest::newRow("menu bar flag not a Bool") << "showMenuBarExtra" << QVariant("maybe") << "true";
        QTest::newRow("menu bar flag false") << "showMenuBarExtra" << QVariant(false) << "false";
        QTest::newRow("raid date not a date") << "raidDate" << QVariant("next Tuesday") << "default";
        QTest::newRow("raid date with an offset") << "raidDate" << QVariant("2027-03-01T10:00:00+02:00")
                                                 << "2027-03-01T08:00:00Z";
        QTest::newRow("overrides with an unknown list") << "overrides"
                                                        << QVariant(QVariantMap{{"1", "sell"}, {"2", "treasure"}})
                                                        << "1=sell";
        QTest::newRow("overrides with a number") << "overrides" << QVariant(QVariantMap{{"1", "sell"}, {"2", 5}})
                                                 << "";
        QTest::newRow("overrides not a map") << "overrides" << QVariant("1=sell") << "";
        QTest::newRow("detected house undecodable") << "detectedHouse" << QVariant(QByteArray("{\"set\":")) << "none";
        QTest::newRow("pinned set not text") << "pinnedSet" << QVariant(QVariantMap{{"a", "b"}}) << "none";
    }

    void storedValuesFallBack() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        const std::string suite = freshSuite();
        openSuite(suite).setValue(key, stored);

        AppModel model(environment(suite));
        QString reading;
        if (key == "faction") reading = QString::fromUtf8(rawValue(model.faction()).data());
        if (key == "region") reading = QString::fromStdString(model.region());
        if (key == "showMenuBarExtra") reading = model.showMenuBarExtra() ? "true" : "false";
        if (key == "raidDate")
            reading = model.raidDate() == std::optional<Date>(defaultRaid) ? "default"
                                                                           : QString::fromStdString(formatISO8601(*model.raidDate()));
        if (key == "overrides")
            for (const auto& [item, decision] : model.overrides())
                reading += QString::fromStdString(item + "=" + std::string(rawValue(decision)));
        if (key == "detectedHouse") reading = model.rememberedChoice() ? "some" : "none";
        if (key == "pinnedSet") reading = model.pinnedSet() ? "some" : "none";
        QCOMPARE(reading, expected);
        // Reading never rewrites what is stored.
        QCOMPARE(storedValue(suite, key.toUtf8().constData()), stored);
    }

    void raidFlags() {
        const std::string suite = freshSuite();
        openSuite(suite).setValue("raidDate", "2027-02-02T00:00:00Z");
        openSuite(suite).setValue("raidDateCleared", true);
        QVERIFY(!AppModel(environment(suite)).raidDate());

        const std::string other = freshSuite();
        openSuite(other).setValue("raidDateCleared", false);
        QVERIFY(AppModel(environment(other)).raidDate() == std::optional<Date>(defaultRaid));
    }

    void folderOverrideReplacesTheStoredFolder() {
        const std::string suite = freshSuite();
        openSuite(suite).setValue("savedVariablesFolder", "/stored/SavedVariables");
        QVERIFY(AppModel(environment(suite)).folder() == std::optional<std::filesystem::path>("/stored/SavedVariables"));
        AppEnvironment overridden = environment(suite);
        overridden.folderOverride = "/given/SavedVariables";
        QVERIFY(AppModel(overridden).folder() == std::optional<std::filesystem::path>("/given/SavedVariables"));
    }

    void unopenableSuitesFallBackToTheStandardFile() {
        const std::filesystem::path standard = SettingsStore::fileFor("Hoardwell");
        std::filesystem::create_directories(SettingsStore::fileFor("Blocked"));  // a folder where the file belongs
        for (const std::string suite : {"a/b", "..", "", "Blocked"}) {
            AppModel model(environment(suite));
            QCOMPARE(model.settingsFile(), standard);
        }
        AppModel model(environment("Blocked"));
        model.setRegion("us");
        QCOMPARE(QSettings(QFile::decodeName(standard.c_str()), QSettings::IniFormat).value("region").toString(),
                 QString("us"));
    }

    void notificationsOnlyOnRealChanges() {
        const std::string suite = freshSuite();
        auto shell = std::make_unique<RecordingShell>();
        RecordingShell* icons = shell.get();
        AppModel model(environment(suite), AppServices{std::move(shell)});
        QSignalSpy menuBar(&model, &AppModel::showMenuBarExtraChanged);
        QSignalSpy faction(&model, &AppModel::factionChanged);
        QSignalSpy raid(&model, &AppModel::raidDateChanged);
        QSignalSpy overrides(&model, &AppModel::overridesChanged);
        QSignalSpy pinned(&model, &AppModel::pinnedSetChanged);

        model.setShowMenuBarExtra(true);  // the value it already has
        QCOMPARE(menuBar.count(), 0);
        QCOMPARE(storedValue(suite, "showMenuBarExtra").toString(), QString("true"));
        model.setShowMenuBarExtra(false);
        QCOMPARE(menuBar.count(), 1);

        model.setFaction(Faction::horde);
        QCOMPARE(faction.count(), 0);
        QCOMPARE(storedValue(suite, "faction").toString(), QString("horde"));
        QVERIFY(icons->dockIcons == std::vector<Faction>{Faction::horde});
        model.setFaction(Faction::alliance);
        QCOMPARE(faction.count(), 1);

        model.setRaidDate(defaultRaid);
        QCOMPARE(raid.count(), 0);
        QCOMPARE(storedValue(suite, "raidDateCleared").toString(), QString("false"));

        model.setOverride(std::nullopt, "404");  // releasing an item that had no override
        QCOMPARE(overrides.count(), 1);
        QVERIFY(openSuite(suite).contains("overrides"));

        model.setPinnedSet(std::nullopt);
        QCOMPARE(pinned.count(), 0);
    }

    void regionChangesForgetTheRememberedChoice() {
        const std::string suite = freshSuite();
        const HouseDetector::Choice choice{"eu-a", "Alpha", 1, HouseDetector::Method::realmName()};
        openSuite(suite).setValue("detectedHouse", QByteArray::fromStdString(choice.jsonData()));
        AppModel model(environment(suite));
        QVERIFY(model.rememberedChoice());
        QSignalSpy market(&model, &AppModel::marketChanged);
        QSignalSpy region(&model, &AppModel::regionChanged);

        model.setRegion("eu");
        QCOMPARE(region.count(), 0);
        QCOMPARE(market.count(), 0);
        QVERIFY(model.rememberedChoice());
        QVERIFY(!openSuite(suite).contains("region"));

        model.setRegion("us");
        QCOMPARE(region.count(), 1);
        QCOMPARE(market.count(), 1);
        QVERIFY(!model.rememberedChoice());
        QVERIFY(!openSuite(suite).contains("detectedHouse"));
        QCOMPARE(storedValue(suite, "region").toString(), QString("us"));
    }

    void mcpConfigurationIsValidJSON_data() {
        QTest::addColumn<QByteArray>("bundle");
        QTest::newRow("plain") << QByteArray("/Applications/Hoardwell.app");
        QTest::newRow("quote and backslash") << QByteArray("/opt/My \"Best\" \\Apps/Hoardwell.app");
        QTest::newRow("control character") << QByteArray("/opt/tab\there/Hoardwell.app");
        QTest::newRow("non-UTF-8 byte") << QByteArray("/opt/caf\xe9/Hoardwell.app");
    }

    void mcpConfigurationIsValidJSON() {
        QFETCH(QByteArray, bundle);
        const std::string path = bundle.toStdString();
        const std::string text = AppModel::mcpConfiguration(path);
        const auto json = nlohmann::json::parse(text);
        const std::string command = json.at("mcpServers").at("hoardwell").at("command").get<std::string>();
        if (QString::fromUtf8(bundle).toUtf8() == bundle)
            QCOMPARE(command, path + "/Contents/Helpers/hoardwell-mcp");
        else
            QVERIFY(command.ends_with("/Hoardwell.app/Contents/Helpers/hoardwell-mcp"));
        QStringList lines = QString::fromStdString(text).split('\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QString("{"));
        QCOMPARE(lines[1], QString("  \"mcpServers\": {"));
        QCOMPARE(lines[2], QString("    \"hoardwell\": {"));
        QVERIFY(lines[3].startsWith("      \"command\": \""));
        QCOMPARE(lines[4], QString("    }"));
        QCOMPARE(lines[5], QString("  }"));
        QCOMPARE(lines[6], QString("}"));
    }

    void plainBundleLine() {
        QCOMPARE(QString::fromStdString(AppModel::mcpConfiguration("/Applications/Hoardwell.app")).split('\n')[3],
                 QString("      \"command\": \"/Applications/Hoardwell.app/Contents/Helpers/hoardwell-mcp\""));
    }

    void userAgentWithoutABundleVersion() {
        // The test program sits outside any bundle, so there is no short version.
        QCOMPARE(AppEnvironment::userAgent(), std::string("Hoardwell/0 (macOS; local inventory app by Veldin AB)"));
        QCOMPARE(AppModel::regions[1].first, "us");
    }
};

QTEST_MAIN(AppModelSettingsTests)
#include "AppModelSettingsTests.moc"
