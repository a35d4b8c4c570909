#include <QDateTime>
#include <QtTest>
#include <filesystem>

#include "InventoryCore/Market/MarketLoader.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/TradeSkillMaster/TSMLoader.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
namespace fs = std::filesystem;

namespace {

// The moment the demo account's dates are written against: 2026-12-01 12:00 UTC.
constexpr Date demoNow{1796126400};

const fs::path samples{HOARDWELL_SAMPLES};
const fs::path demoRoot = samples / "demo" / "wow-root";

}  // namespace

class DemoAccountTests : public QObject {
    Q_OBJECT

private slots:
    void theGameRootHoldsOneAccount() {
        const auto folders = SavedVariablesReader::candidateFolders(demoRoot);
        QCOMPARE(folders.size(), size_t{1});
        QCOMPARE(QString::fromStdString(folders.front().parent_path().filename().string()), QStringLiteral("DEMOACCOUNT"));
    }

    void offlinePipelineFillsEveryList() {
        testing::TemporaryFolder support;
        fs::copy(samples / "demo" / "Prices", support.path / "Prices");
        const fs::path folder = SavedVariablesReader::candidateFolders(demoRoot).front();

        const AccountData account = SavedVariablesReader::read(folder, demoNow);
        QCOMPARE(account.characters.size(), size_t{4});
        QCOMPARE(QString::fromStdString(account.characters.front().name), QStringLiteral("Brannoc"));

        const MarketClient client(support.path / "Prices", false, "Hoardwell tests");
        const MarketData market = MarketLoader::load(client, "eu", account, std::nullopt, std::nullopt);
        QCOMPARE(QString::fromStdString(market.choice.set), QStringLiteral("emberwatch"));
        QCOMPARE(market.choice.method.kind(), HouseDetector::Method::Kind::ownScans);
        QVERIFY(market.history);

        const TSMClient tsmClient(support.path / "Prices", false, "Hoardwell tests");
        const auto tradeSkillMaster =
            TSMLoader::load(tsmClient, folder, "eu", TradeSkillMaster::realmSlug("pvp", "horde"), "Horde");
        QVERIFY(tradeSkillMaster);
        QCOMPARE(tradeSkillMaster->origin, TSMPrices::Origin::desktopApp);

        ValuationSettings settings;
        settings.now = demoNow;
        settings.raidDate = Date{static_cast<double>(QDateTime(QDate(2026, 12, 9), QTime(0, 0)).toSecsSinceEpoch())};
        const InventorySnapshot snapshot = Valuator::snapshot(account, &market.snapshot, &*market.history,
                                                              &*tradeSkillMaster, &market.choice, settings);
        for (Decision decision : DecisionList::allCases)
            QVERIFY2(snapshot.total(decision).count > 0, title(decision).data());

        std::vector<std::string> warningIDs;
        for (const InventoryWarning& warning : snapshot.warnings) warningIDs.push_back(warning.id);
        // Characters richest first: Brannoc's ended auction, then Ysolde's mail; prices are fresh.
        QCOMPARE(warningIDs, (std::vector<std::string>{"auction-Brannoc-212664-1796104800", "mail-Ysolde"}));
        QCOMPARE(QString::fromStdString(snapshot.warnings.back().message),
                 QStringLiteral("Mail for Ysolde starts expiring in 2 days (3 Dec). Take the items out of the mailbox."));
        QCOMPARE(snapshot.warnings.back().severity, InventoryWarning::Severity::critical);
    }
};

QTEST_GUILESS_MAIN(DemoAccountTests)
#include "DemoAccountTests.moc"
