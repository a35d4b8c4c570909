// The item inspector: which rows show for which figures, the "List" picker and the sections.

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Shared/WebLink.h"
#include "App/Views/Inspector/PriceChart.h"
#include "App/Views/Items/ContentUnavailableView.h"
#include "Platform/UUID.h"

// Registers these types so ValuedItem and TSMItem can be columns in QTest data tables.
Q_DECLARE_METATYPE(hoardwell::ValuedItem)
Q_DECLARE_METATYPE(hoardwell::TSMItem)

using namespace hoardwell;

namespace {

const Date december1 = Date::fromSeconds(1796122800);  // 2026-12-01T11:00:00Z

// A baseline item with no price figures set, so each data row adds only the figures it tests.
ValuedItem tradable() {
    ValuedItem item;
    item.id = item.key = "2589";
    item.itemID = 2589;
    item.name = "Linen Cloth";
    item.quality = 1;
    item.count = 1305;
    item.tradable = true;
    item.decision = Decision::sell;
    item.reason = "Steady price over the last week.";
    return item;
}

// The snapshot owns the only copy of the item. The inspector is later given a pointer to that
// copy.
std::shared_ptr<const InventorySnapshot> holding(const ValuedItem& item, std::optional<Date> raidDate = {}) {
    auto snapshot = std::make_shared<InventorySnapshot>();
    snapshot->items = {item};
    snapshot->raidDate = raidDate;
    return snapshot;
}

QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (!label->isHidden() && label->isVisibleTo(&widget)) texts << label->text();
    return texts;
}

}  // namespace

class ItemInspectorTest : public QObject {
    Q_OBJECT

    QTemporaryDir support_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<ItemInspector> inspector_;
    // Kept in the fixture so the item pointer passed to setItem stays valid while the inspector
    // shows it. Each show replaces it.
    std::shared_ptr<const InventorySnapshot> snapshot_;

    ItemInspector& show(const ValuedItem& item, std::optional<Date> raidDate = {}) {
        snapshot_ = holding(item, raidDate);
        // The snapshot is stored first, and then a pointer to its only item is passed along with
        // the shared snapshot.
        inspector_->setItem(&snapshot_->items.front(), snapshot_);
        return *inspector_;
    }
    QComboBox* picker() { return inspector_->findChild<QComboBox*>(QStringLiteral("inspector.override")); }

private slots:
    void init() {
        // A settings suite of its own for each case, so no pin carries over.
        AppEnvironment environment =
            apptest::isolatedEnvironment(support_.path().toStdString(), "ItemInspectorTest-" + makeUUID());
        model_ = std::make_unique<AppModel>(environment);
        inspector_ = std::make_unique<ItemInspector>(*model_);
        // The inspector is sized and shown so the isVisible checks below reflect real layout.
        inspector_->resize(320, 700);
        inspector_->show();
    }
    void cleanup() {
        // The inspector is destroyed before the model, because it was built with a reference to
        // the model.
        inspector_.reset();
        model_.reset();
    }

    void withoutAnItemShowsTheEmptyState() {
        // A null item with a null snapshot shows the empty state, and showing an item hides it
        // again.
        inspector_->setItem(nullptr, nullptr);
        const auto* empty = inspector_->findChild<ContentUnavailableView*>();
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->title(), QStringLiteral("No item selected"));
        QCOMPARE(empty->symbol(), QStringLiteral("cursorarrow.click"));
        QCOMPARE(empty->description(),
                 QStringLiteral("Select an item to see its price history and why it is in this list."));
        show(tradable());
        QVERIFY(!empty->isVisible());
        QCOMPARE(inspector_->findChild<QLabel*>(QStringLiteral("inspector.name"))->text(), QStringLiteral("Linen Cloth"));
        QVERIFY(labelTexts(*inspector_).contains(QStringLiteral("1305 in total, item 2589")));
    }

    void showsAPriceRowOnlyForAPresentFigure_data() {
        QTest::addColumn<ValuedItem>("item");
        QTest::addColumn<QStringList>("rows");
        ValuedItem item = tradable();
        // Rows build on one another: item is reset to tradable() only where a new group of figures
        // starts.
        QTest::newRow("no figures") << item << QStringList{};

        item.unitPrice = 10000;
        // A unit price without a source still adds "Price from: No price". 10000 copper shows as
        // 1g.
        QTest::newRow("a unit price without a source") << item << QStringList{"Each: 1g", "Price from: No price"};

        item = tradable();
        item.low = 100;
        // A low alone shows nothing, because the range row needs both ends: 100 is 1s and 250000
        // is 25g.
        QTest::newRow("low without high") << item << QStringList{};
        item.high = 250000;
        QTest::newRow("low and high") << item << QStringList{"Range: 1s to 25g"};

        item = tradable();
        item.ownScan = 500;
        QTest::newRow("a scan without a date") << item << QStringList{"Your scan: 5s"};
        item.ownScanDate = december1;
        QTest::newRow("a scan with its date") << item << QStringList{"Your scan: 5s, 1 Dec"};

        item = tradable();
        item.supply = 1305;
        QTest::newRow("supply alone") << item << QStringList{"Listed now: 1305"};
        item.soldPerDay = 2.5;  // printf's "%.0f" rounds the tie to even
        QTest::newRow("supply and sales") << item << QStringList{"Listed now: 1305, about 2 sold a day"};
        item.soldPerDay = std::numeric_limits<double>::quiet_NaN();
        // NaN sales drop the "sold a day" clause but keep the supply.
        QTest::newRow("sales not a number") << item << QStringList{"Listed now: 1305"};

        item = tradable();
        item.unitPrice = 12345;
        item.priceSource = PriceSource::tradeSkillMaster;
        item.listAt = 13000;
        item.minBuyout = 12000;
        item.average7d = 11000;
        item.low = 9000;
        item.high = 15000;
        item.vendorPrice = 25;
        item.ownScan = 12500;
        item.supply = 40;
        item.soldPerDay = 12.5;
        // The expected list also fixes the order of the rows.
        QTest::newRow("every figure") << item
                                      << QStringList{"Each: 1g 23s 45c",
                                                     "Price from: TradeSkillMaster market value",
                                                     "List at: 1g 30s",
                                                     "Lowest buyout: 1g 20s",
                                                     "7-day average: 1g 10s",
                                                     "Range: 90s to 1g 50s",
                                                     "Vendor pays: 25c",
                                                     "Your scan: 1g 25s",
                                                     "Listed now: 40, about 12 sold a day"};
    }
    void showsAPriceRowOnlyForAPresentFigure() {
        QFETCH(ValuedItem, item);
        QFETCH(QStringList, rows);
        QCOMPARE(show(item).priceRows(), rows);
    }

    void showsTheTradeSkillMasterFigures_data() {
        QTest::addColumn<TSMItem>("tsm");
        QTest::addColumn<QStringList>("rows");
        TSMItem tsm;
        tsm.minBuyout = 5000;  // never shown
        QTest::newRow("nothing but a lowest buyout") << tsm << QStringList{};
        tsm.saleRate = 0.125;
        tsm.soldPerDay = 9.96;
        // 0.125 shows as 13% (the half rounds up). 9.96 is below 10, so it keeps one decimal and
        // shows as "10.0".
        QTest::newRow("a half percent and one decimal below 10")
            << tsm << QStringList{"Listings that sell: 13% in the region", "Sold a day: 10.0"};
        tsm.saleRate = 0;
        tsm.soldPerDay = 10.4;
        // 10.4 is at or above 10, so it shows as a whole "10".
        QTest::newRow("zero and above 10") << tsm << QStringList{"Listings that sell: 0% in the region", "Sold a day: 10"};
        tsm.saleRate = std::numeric_limits<double>::infinity();
        tsm.soldPerDay = 10;
        // An infinite sale rate drops its row. Exactly 10 sold a day is shown whole.
        QTest::newRow("a rate that is no number, exactly 10") << tsm << QStringList{"Sold a day: 10"};
        tsm = {};
        tsm.marketValue = 10000;
        tsm.recent = 20000;
        tsm.historical = 30000;
        tsm.regionMarketValue = 40000;
        tsm.regionAverageSale = 50000;
        QTest::newRow("the money rows in order")
            << tsm << QStringList{"Market value: 1g", "Recent value: 2g", "Historical: 3g", "Region market: 4g",
                                  "Region average sale: 5g"};
    }
    void showsTheTradeSkillMasterFigures() {
        QFETCH(TSMItem, tsm);
        QFETCH(QStringList, rows);
        ValuedItem item = tradable();
        item.tradeSkillMaster = tsm;
        QCOMPARE(show(item).tradeSkillMasterRows(), rows);
        QVERIFY(inspector_->findChild<QWidget*>(QStringLiteral("inspector.tsm"))->isVisible());
        show(tradable());
        // After an item without these figures is shown, the section is hidden again.
        QVERIFY(!inspector_->findChild<QWidget*>(QStringLiteral("inspector.tsm"))->isVisible());
    }

    void thePickerShowsThePinAndCallsTheModelOnlyForTheUsersChoice() {
        ValuedItem item = tradable();
        show(item);
        QVERIFY(picker()->isVisible());
        QCOMPARE(picker()->currentText(), QStringLiteral("Let the app decide"));
        QStringList choices;
        for (int i = 0; i < picker()->count(); ++i) choices << picker()->itemText(i);
        // Soulbound is not offered, and the first entry always means no pin.
        QCOMPARE(choices, (QStringList{"Let the app decide", "Sell now", "Hold for raids", "Keep", "Vendor"}));

        item.decision = Decision::hold;
        item.overridden = true;
        show(item);
        QCOMPARE(picker()->currentText(), QStringLiteral("Hold for raids"));
        item.overridden = false;
        show(item);
        // Showing an item only reflects its pin, and it leaves the model's overrides empty.
        QCOMPARE(picker()->currentText(), QStringLiteral("Let the app decide"));
        QVERIFY(model_->overrides().empty());

        picker()->setFocus();
        // Only a user's change reaches the model. The down arrow selects "Sell now", which is
        // recorded under the item's key "2589".
        QTest::keyClick(picker(), Qt::Key_Down);
        QCOMPARE(model_->overrides(), (std::map<std::string, Decision>{{"2589", Decision::sell}}));

        item.tradable = false;
        item.decision = Decision::soulbound;
        show(item);
        // A non-tradable item has no picker at all.
        QVERIFY(!picker()->isVisible());
    }

    void theChartSectionNeedsAHistory() {
        ValuedItem item = tradable();
        show(item);
        auto* chart = inspector_->findChild<PriceChart*>(QStringLiteral("inspector.chart"));
        QVERIFY(!chart->isVisible());
        // Without history, both the chart and its data credit label stay hidden.
        QVERIFY(!labelTexts(*inspector_).contains(QStringLiteral("Data by Umbral Market")));

        // Each of the two figure slots is present in two of the three points, so each series ends
        // up with two points.
        item.history = {HistoryPoint{december1, 100, 120, {}, {}}, HistoryPoint{december1.adding(86400), {}, 130, {}, {}},
                        HistoryPoint{december1.adding(3 * 86400), 90, {}, {}, {}}};
        // The raid date, ten days after the first point, sets the x maximum and gives the chart a
        // rule line.
        show(item, december1.adding(10 * 86400));
        QVERIFY(chart->isVisible());
        // The history spans three days, from 1 Dec to 4 Dec.
        QVERIFY(labelTexts(*inspector_).contains(QStringLiteral("Price per unit, last 3 days")));
        QVERIFY(labelTexts(*inspector_).contains(QStringLiteral("Data by Umbral Market")));
        const PriceChartGeometry geometry = chart->geometry();
        QCOMPARE(geometry.market().points.size(), size_t{2});
        QCOMPARE(geometry.lowestBuyout().points.size(), size_t{2});
        QCOMPARE(geometry.xMaximum(), december1.adding(10 * 86400));
        QVERIFY(geometry.ruleX());
    }

    void listsTheHoldingsWithTheirEnds() {
        ValuedItem item = tradable();
        // Dated auctions read "ends" and dated mail reads "expires". The undated bags holding gets
        // no ending text, which the count of 2 below confirms.
        item.holdings = {Holding{"Aria", ItemPlace::auctions, 5, december1},
                         Holding{"Brann", ItemPlace::mail, 2, december1.adding(2 * 86400)},
                         Holding{"Aria", ItemPlace::bags, 1298, std::nullopt}};
        const QStringList texts = labelTexts(show(item));
        for (const char* text : {"Auctions", "ends 1 Dec", "Mail", "expires 3 Dec", "Bags", "1298", "Brann"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QCOMPARE(texts.filter(QRegularExpression("^(ends|expires) ")).size(), 2);
    }

    // The market link shows only when marketURL is set, and it carries that address.
    void linksToTheMarketPageOnlyWithAnAddress() {
        ValuedItem item = tradable();
        show(item);
        auto links = inspector_->findChildren<WebLink*>();
        const auto marketLink = [&links]() -> WebLink* {
            for (WebLink* link : links)
                if (link->text() == QLatin1String("Open on Umbral Market") && link->isVisible()) return link;
            return nullptr;
        };
        QVERIFY(!marketLink());
        item.marketURL = "https://umbralmarket.com/forever/item/2589";
        show(item);
        QVERIFY(marketLink());
        QCOMPARE(marketLink()->address(), QStringLiteral("https://umbralmarket.com/forever/item/2589"));
    }

    void anOverrideKeepsTheScrollPosition() {
        // A short window, so 30 holdings overflow and the scroll bar gets a range.
        inspector_->resize(320, 300);
        ValuedItem item = tradable();
        item.holdings.assign(30, Holding{"Aria", ItemPlace::bags, 1, std::nullopt});
        show(item);
        // Processing events lets the layout set the scroll range before it is read.
        QApplication::processEvents();
        QScrollBar* bar = inspector_->findChild<QScrollArea*>()->verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        bar->setValue(100);
        item.decision = Decision::keep;
        item.overridden = true;
        item.reason = "Your choice.";
        show(item);
        QApplication::processEvents();
        // Re-showing the same item with an override leaves the scroll position where it was.
        QCOMPARE(bar->value(), 100);
    }
};

// Needs a full QApplication, because the inspector is a widget.
QTEST_MAIN(ItemInspectorTest)
#include "ItemInspectorTest.moc"
