// The overview dashboard on hand-made snapshots: the tiles and what clicking them does, the
// cards that appear only with something to say, the raid note against the fixed clock, the
// characters and the price-source footer.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Shared/WebLink.h"
#include "App/Views/Overview/OverviewTexts.h"
#include "App/Views/Overview/OverviewView.h"
#include "App/Views/Overview/ValueTile.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/UUID.h"
#include "VarnelMotion/AnimatedNumber.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

// 1 December 2026, 12:00 UTC.
constexpr Date fixedNow{1796126400};
// One day in seconds, for shifting dates with `adding`.
constexpr double day = 86400;

// Sets up a model and a themed, shown overview for each test. Members are destroyed in reverse
// order, so the view goes before the model it was built on, and the temporary folder goes last.
struct OverviewRig {
    testing::TemporaryFolder temporary;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<OverviewView> view;

    explicit OverviewRig(std::optional<Date> now = fixedNow) {
        AppEnvironment environment = isolatedEnvironment(temporary.path, "Overview-" + makeUUID());
        // By default the model gets the fixed present. A test can pass another date to move "now".
        environment.fixedNow = now;
        model = std::make_unique<AppModel>(std::move(environment));
        view = std::make_unique<OverviewView>(*model);
        new ThemeScope(view.get(), *model);
        // The pane is wide enough for the tiles to keep their full 30 px amounts.
        view->resize(1000, 800);
        view->show();
        QVERIFY2(exposed(view.get()), qPrintable(notInTime("the overview to be exposed")));
    }

    // Replaces the view's snapshot, then processes events so the rebuilt cards exist before any
    // lookup.
    void show(InventorySnapshot snapshot) {
        view->setSnapshot(std::make_shared<const InventorySnapshot>(std::move(snapshot)));
        QCoreApplication::processEvents();
    }

    // Looks a widget up by object name among all of the view's descendants and returns null when
    // there is none. Several tests rely on that null to check that a card is absent.
    template <typename T = QWidget>
    T* find(const QString& identifier) const {
        return view->findChild<T*>(identifier);
    }

    // Collects the non-empty label texts anywhere under the named widget, in the order
    // findChildren returns them. If the widget is missing, the result is an empty list.
    QStringList texts(const QString& card) const {
        QStringList all;
        if (QWidget* widget = find(card))
            for (QLabel* label : widget->findChildren<QLabel*>())
                if (!label->text().isEmpty()) all << label->text();
        return all;
    }
};

InventorySnapshot emptySnapshot() { return InventorySnapshot{}; }

PriceInfo marketPrices() {
    PriceInfo prices;
    prices.label = "Emberwatch";
    prices.faction = "horde";
    prices.region = "eu";
    // Set 300 seconds before the present, which the price line reports as "updated 5 minutes ago".
    prices.updatedAt = fixedNow.adding(-300);
    prices.detection = "Matched your own scans";
    return prices;
}

TSMInfo tradeSkillMasterPrices() {
    TSMInfo info;
    info.origin = TSMPrices::Origin::publicFiles;
    info.realm = "pvp-horde";
    info.region = "eu";
    // Set two days before the present, which the TradeSkillMaster line reports as "updated 2 days
    // ago".
    info.updatedAt = fixedNow.adding(-2 * day);
    return info;
}

}  // namespace

class OverviewViewTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ReduceMotion::shared().setOverride(true); }

    void tilesShowTheTotalsAndTwoOfThemChooseAList() {
        OverviewRig rig;
        InventorySnapshot snapshot;
        // 12,340,000 copper in one character's gold shows as "1234g" on the gold tile. A sell
        // total of 123,456 copper shows as "12.3g".
        snapshot.characters = {{"Brannoc", "Emberwatch", "Horde", "WARRIOR", 12340000, 0, {}}};
        snapshot.totals = {{Decision::sell, 3, 123456}, {Decision::hold, 1, -5}};
        rig.show(snapshot);

        QCOMPARE(rig.find<QLabel>(QStringLiteral("overview.gold"))->text(), QStringLiteral("1234g"));
        QCOMPARE(rig.find<QLabel>(QStringLiteral("overview.sell"))->text(), QStringLiteral("12.3g"));
        // No special case for a negative amount.
        QCOMPARE(rig.find<QLabel>(QStringLiteral("overview.hold"))->text(), QStringLiteral("0s"));
        auto* gold = qobject_cast<ValueTile*>(rig.find(QStringLiteral("overview.gold"))->parentWidget());
        // The tile's tooltip and the number's accessible name repeat the displayed text.
        QCOMPARE(gold->toolTip(), QStringLiteral("1234g"));
        QCOMPARE(rig.find(QStringLiteral("overview.gold"))->accessibleName(), QStringLiteral("1234g"));

        // The gold and value tiles carry no action, so clicks on them must emit nothing. Clicks on
        // sell and hold emit the matching decision list, in click order.
        QSignalSpy chosen(rig.view.get(), &OverviewView::selectionChosen);
        for (const char* inert : {"overview.gold", "overview.value"}) {
            auto* tile = qobject_cast<ValueTile*>(rig.find(QString::fromLatin1(inert))->parentWidget());
            QVERIFY(!tile->hasAction());
            QTest::mouseClick(tile, Qt::LeftButton);
        }
        QCOMPARE(chosen.size(), 0);
        QTest::mouseClick(rig.find(QStringLiteral("overview.sell"))->parentWidget(), Qt::LeftButton);
        QTest::mouseClick(rig.find(QStringLiteral("overview.hold"))->parentWidget(), Qt::LeftButton);
        QCOMPARE(chosen.size(), 2);
        QVERIFY(chosen[0][0].value<SidebarItem>() == SidebarItem::decision(Decision::sell));
        QVERIFY(chosen[1][0].value<SidebarItem>() == SidebarItem::decision(Decision::hold));
    }

    void typeSizes() {
        OverviewRig rig;
        InventorySnapshot snapshot;
        snapshot.characters = {{"Brannoc", "Emberwatch", "Horde", "WARRIOR", 12340000, 0, {{"Mining", 5, 100}}}};
        snapshot.raidDate = fixedNow.adding(day);
        rig.show(snapshot);
        // The dashboard's text is 14 px, the amounts 30 px where the tiles have room.
        QCOMPARE(rig.find<QLabel>(QStringLiteral("overview.gold"))->font().pixelSize(), 30);
        QCOMPARE(rig.find<QLabel>(QStringLiteral("overview.gold"))->font().weight(), QFont::DemiBold);
        // "1234g" is both a tile number and a character's gold. Labels named "overview." are left
        // out of the check, so only the 14 px body copies are tested.
        const QStringList bodyTexts = {"Auction value", "Hold for raids", "Brannoc", "Mining 5/100", "1234g"};
        for (QLabel* label : rig.view->findChildren<QLabel*>())
            if (bodyTexts.contains(label->text()) && !label->objectName().startsWith(QStringLiteral("overview.")))
                QCOMPARE(label->font().pixelSize(), 14);
        for (QLabel* label : rig.find(QStringLiteral("overview.raidNote"))->findChildren<QLabel*>())
            QCOMPARE(label->font().pixelSize(), 14);
    }

    // With nothing to warn about, no warnings card exists at all, rather than an empty one.
    void warningsCardOnlyWithWarnings() {
        OverviewRig rig;
        rig.show(emptySnapshot());
        QVERIFY(!rig.find(QStringLiteral("overview.warnings")));

        InventorySnapshot snapshot;
        snapshot.warnings = {
            {"mail", InventoryWarning::Kind::mailExpiring, InventoryWarning::Severity::critical, "Mail <i>expires</i>", {}},
            {"stale", InventoryWarning::Kind::pricesStale, InventoryWarning::Severity::info, "Prices are old", {}}};
        rig.show(snapshot);
        QVERIFY(rig.find(QStringLiteral("overview.warnings")));
        QVERIFY(rig.find(QStringLiteral("warning.mailExpiring")));
        QVERIFY(rig.find(QStringLiteral("warning.pricesStale")));
        // The label's text keeps the warning's message exactly, markup included.
        QVERIFY(rig.texts(QStringLiteral("warning.mailExpiring")).contains(QStringLiteral("Mail <i>expires</i>")));
    }

    // The note appears only while the raid date is strictly after the present. One second ahead
    // shows it, and exactly now hides it.
    void raidNoteOnlyBeforeTheRaid_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a week ahead") << 7 * day << true;
        QTest::newRow("one second ahead") << 1.0 << true;
        QTest::newRow("now") << 0.0 << false;
        QTest::newRow("past") << -day << false;
    }
    void raidNoteOnlyBeforeTheRaid() {
        QFETCH(double, offset);
        QFETCH(bool, shown);
        OverviewRig rig;
        InventorySnapshot snapshot;
        snapshot.raidDate = fixedNow.adding(offset);
        rig.show(snapshot);
        QCOMPARE(rig.find(QStringLiteral("overview.raidNote")) != nullptr, shown);
    }

    void raidNoteText() {
        InventorySnapshot snapshot;
        // 9 December 2026, 12:00 in Stockholm.
        snapshot.raidDate = Date{1796814000};
        // The hold runs until the day before the raid: for a raid on 9 Dec, items are held until 8
        // Dec.
        QCOMPARE(hoardwell::raidNoteText(snapshot, fixedNow).value_or(QString()),
                 QStringLiteral("Raids open 9 Dec. Raid materials and consumables are held until 8 Dec, then listed "
                                "for sale."));
        // Without a raid date there is no note text.
        QVERIFY(!hoardwell::raidNoteText(InventorySnapshot{}, fixedNow));
        // A present after the raid: the raid is over.
        QVERIFY(!hoardwell::raidNoteText(snapshot, Date{1796814000}.adding(day)));
    }

    void raidNoteFollowsTheFixedPresentNotTheClock() {
        // The clock reads December 2026 and later; a fixed present in 2030 makes the raid past.
        OverviewRig rig(Date{1893456000});
        InventorySnapshot snapshot;
        snapshot.raidDate = Date::now().adding(30 * day);
        rig.show(snapshot);
        QVERIFY(!rig.find(QStringLiteral("overview.raidNote")));
    }

    // Three cases. With no price data the footer names only the player's own scans and shows no
    // attribution link. TradeSkillMaster data alone adds its own line and link. With market prices
    // added as well there are two lines, and the market's line and link come first.
    void priceSources() {
        OverviewRig rig;
        rig.show(emptySnapshot());
        QCOMPARE(rig.texts(QStringLiteral("overview.priceSources")),
                 QStringList{QStringLiteral("Prices: your own Auctionator scans only.")});
        QVERIFY(!rig.find(QStringLiteral("overview.attribution")));
        QVERIFY(!rig.find(QStringLiteral("overview.tsmAttribution")));

        InventorySnapshot tsmOnly;
        tsmOnly.tradeSkillMaster = tradeSkillMasterPrices();
        rig.show(tsmOnly);
        QCOMPARE(priceSourceLines(tsmOnly, fixedNow),
                 QStringList{QStringLiteral("TradeSkillMaster: PvP Horde auction house, EU, updated 2 days ago, from "
                                            "the TradeSkillMaster public price files.")});
        QVERIFY(!rig.find(QStringLiteral("overview.attribution")));
        QCOMPARE(rig.find<WebLink>(QStringLiteral("overview.tsmAttribution"))->text(),
                 QStringLiteral("Pricing data from TradeSkillMaster"));

        InventorySnapshot both = tsmOnly;
        both.prices = marketPrices();
        rig.show(both);
        const QStringList lines = priceSourceLines(both, fixedNow);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Umbral Market: Emberwatch Horde auction house, EU, updated 5 minutes ago. "
                                          "Matched your own scans."));
        QCOMPARE(rig.find<WebLink>(QStringLiteral("overview.attribution"))->text(),
                 QStringLiteral("Data by Umbral Market"));
    }

    void characters() {
        OverviewRig rig;
        rig.show(emptySnapshot());
        // The header row alone.
        QCOMPARE(rig.texts(QStringLiteral("overview.characters")),
                 (QStringList{"Characters", "Name", "Gold", "Items to sell", "Professions"}));

        InventorySnapshot snapshot;
        snapshot.characters = {
            {"Ysolde", "Emberwatch", "Horde", "DEATH KNIGHT", 50000, 0, {{"Tailoring", 75, 100}, {"Enchanting", 1, 100}}},
            {"Korrik", "Duskhaven", "Alliance", "priest", 0, 250000, {}}};
        rig.show(snapshot);
        QCOMPARE(rig.texts(QStringLiteral("character.Ysolde")),
                 (QStringList{"Ysolde", "Death Knight, Horde"}));
        QCOMPARE(professionsText(snapshot.characters[0]), QStringLiteral("Tailoring 75/100, Enchanting 1/100"));
        // A character with no professions gets an empty professions text.
        QCOMPARE(professionsText(snapshot.characters[1]), QString());
        // Korrik's 250,000 copper shows as "25g", and Ysolde's 50,000 as "5g".
        QVERIFY(rig.texts(QStringLiteral("overview.characters")).contains(QStringLiteral("25g")));
        QVERIFY(rig.texts(QStringLiteral("overview.characters")).contains(QStringLiteral("5g")));
    }

    void tileMoneyBeyondTheRange() {
        // The expected text for 12345.9 is the same as for 12345 copper, "1.2g".
        QCOMPARE(tileMoneyText(12345.9), QStringLiteral("1.2g"));
        // Negative and NaN inputs both show as "0s".
        QCOMPARE(tileMoneyText(-0.5), QStringLiteral("0s"));
        QCOMPARE(tileMoneyText(std::nan("")), QStringLiteral("0s"));
        // Values beyond the 64-bit range show as the short forms of INT64_MAX and INT64_MIN.
        QCOMPARE(tileMoneyText(1e30), QString::fromStdString(Money::shortForm(INT64_MAX)));
        QCOMPARE(tileMoneyText(-1e30), QString::fromStdString(Money::shortForm(INT64_MIN)));
    }
};

QTEST_MAIN(OverviewViewTests)
#include "OverviewViewTests.moc"
