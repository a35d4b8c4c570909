#include <QtTest>
#include <filesystem>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "Platform/Files.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
namespace fs = std::filesystem;

namespace {

// The moment the demo account's dates are written against: 2026-12-01 12:00 UTC, a week
// before the default raid date.
constexpr Date demoNow{1796126400};

const fs::path samples{HOARDWELL_SAMPLES};

}  // namespace

class DemoAccountTests : public QObject {
    Q_OBJECT

private slots:
    // The demo game root and price cache, run through the real model with the network off.
    void theModelValuesTheDemoAccountOffline() {
        testing::TemporaryFolder temporary;
        const fs::path root = temporary.path / "wow-root";
        const fs::path support = temporary.path / "support";
        fs::copy(samples / "demo" / "wow-root", root, fs::copy_options::recursive);
        fs::create_directories(support);
        fs::copy(samples / "demo" / "Prices", support / "Prices");

        // Fresh settings: no folder or house remembered from an earlier run.
        std::filesystem::remove(apptest::suiteFile("DemoAccountTests"));
        AppEnvironment environment;
        environment.defaultsSuite = "DemoAccountTests";
        environment.supportDirectory = support;
        environment.allowsNetwork = false;
        environment.fixedNow = demoNow;
        environment.wowRoot = root;
        AppModel model(environment);
        model.start();
        WAIT_FOR(model.snapshot() && model.snapshot()->prices && model.snapshot()->tradeSkillMaster &&
                     !model.isParsing() && !model.isFetchingPrices(),
                 "the demo account read and priced");
        QCOMPARE(model.folder(), std::optional<fs::path>(root / "_retail_/WTF/Account/DEMOACCOUNT/SavedVariables"));
        QVERIFY(!model.parseError());
        QVERIFY(!model.priceError());

        const InventorySnapshot& snapshot = *model.snapshot();
        QCOMPARE(snapshot.characters.size(), size_t{4});
        for (Decision decision : DecisionList::allCases)
            QVERIFY2(snapshot.total(decision).count > 0, title(decision).data());

        // The own scans pick the realm's house; the desktop app's file prices it.
        QCOMPARE(QString::fromStdString(snapshot.prices->set), QStringLiteral("emberwatch"));
        QVERIFY(QString::fromStdString(snapshot.prices->detection).startsWith(QStringLiteral("Matched your own scans (")));
        QCOMPARE(snapshot.tradeSkillMaster->origin, TSMPrices::Origin::desktopApp);

        // Characters richest first: Brannoc's ended auction, then Ysolde's mail; prices are fresh.
        std::vector<std::string> warningIDs;
        for (const InventoryWarning& warning : snapshot.warnings) warningIDs.push_back(warning.id);
        QCOMPARE(warningIDs, (std::vector<std::string>{"auction-Brannoc-212664-1796104800", "mail-Ysolde"}));
        const InventoryWarning& mail = snapshot.warnings.back();
        QCOMPARE(mail.severity, InventoryWarning::Severity::critical);
        QCOMPARE(QString::fromStdString(mail.message),
                 QStringLiteral("Mail for Ysolde starts expiring in 2 days (3 Dec). Take the items out of the mailbox."));

        // snapshot.json comes to hold this valuation (an earlier one, before prices, may be
        // there first).
        const fs::path written = support / "snapshot.json";
        const auto writtenTotals = [&] {
            const auto text = readFileIfPresent(written);
            return text ? decodeSnapshot(*text).totals : std::vector<DecisionTotal>{};
        };
        WAIT_FOR(writtenTotals() == snapshot.totals, "snapshot.json with this valuation's totals");
    }
};

QTEST_MAIN(DemoAccountTests)
#include "DemoAccountTests.moc"
