// Where the price chart puts its lines, ticks and raid rule.

#include <QtTest>

#include "App/Views/Inspector/PriceChartGeometry.h"

Q_DECLARE_METATYPE(std::optional<hoardwell::Date>)
Q_DECLARE_METATYPE(hoardwell::Date)

using namespace hoardwell;

namespace {

const Date day0 = Date::fromSeconds(1796083200);  // 2026-12-01T00:00:00Z
Date day(int n) { return day0.adding(86400.0 * n); }

HistoryPoint point(int n, std::optional<int64_t> market, std::optional<int64_t> minBuyout) {
    return HistoryPoint{day(n), minBuyout, market, std::nullopt, std::nullopt};
}

// Five days; the market price is missing on day 2, the lowest buyout on days 1 and 4.
std::vector<HistoryPoint> gappyHistory() {
    return {point(0, 100000, 90000), point(1, 200000, std::nullopt), point(2, std::nullopt, 150000),
            point(3, 300000, 250000), point(4, 150000, std::nullopt)};
}

const QRectF plot(10, 20, 400, 100);

}  // namespace

class PriceChartGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void eachSeriesSkipsItsOwnMissingDays() {
        const PriceChartGeometry chart(gappyHistory(), std::nullopt, plot);
        QCOMPARE(chart.market().name, QStringLiteral("Market"));
        QCOMPARE(chart.lowestBuyout().name, QStringLiteral("Lowest buyout"));
        // Days 0..4 span the 400-point width: 100 points a day from x = 10.
        const std::vector<double> marketX{10, 110, 310, 410};
        const std::vector<double> lowestX{10, 210, 310};
        QCOMPARE(chart.market().points.size(), marketX.size());
        QCOMPARE(chart.lowestBuyout().points.size(), lowestX.size());
        for (size_t i = 0; i < marketX.size(); ++i) QCOMPARE(chart.market().points[i].x(), marketX[i]);
        for (size_t i = 0; i < lowestX.size(); ++i) QCOMPARE(chart.lowestBuyout().points[i].x(), lowestX[i]);
    }

    void theGoldAxisRunsFromZeroToARoundValueAboveTheHighestPrice() {
        const PriceChartGeometry chart(gappyHistory(), std::nullopt, plot);
        QCOMPARE(chart.yMinimum(), 0.0);
        QCOMPARE(chart.yMaximum(), 30.0);
        QCOMPARE(chart.yTicks(), (std::vector<double>{0, 10, 20, 30}));
        // 30 gold at the top edge, 15 gold half way, 10 gold a third of the way up.
        QCOMPARE(chart.market().points[2].y(), 20.0);
        QCOMPARE(chart.yFor(15), 70.0);
        QCOMPARE(chart.market().points[0].y(), 120.0 - 100.0 / 3);
    }

    void theDateAxisCoversThePointsWithDayTicks() {
        const PriceChartGeometry chart(gappyHistory(), std::nullopt, plot);
        QCOMPARE(chart.xMinimum(), day(0));
        QCOMPARE(chart.xMaximum(), day(4));
        QVERIFY(!chart.xTicks().empty());
        QCOMPARE(chart.xTicks().front(), day(0));
        for (Date tick : chart.xTicks()) QVERIFY(tick >= day(0) && tick <= day(4));
    }

    void theRaidRuleNeedsARaidDateAfterTheFirstPoint_data() {
        QTest::addColumn<std::optional<Date>>("raidDate");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("x");
        QTest::addColumn<Date>("xMaximum");
        QTest::newRow("no raid date") << std::optional<Date>{} << false << 0.0 << day(4);
        QTest::newRow("before the first point") << std::optional<Date>{day(-3)} << false << 0.0 << day(4);
        QTest::newRow("on the first point") << std::optional<Date>{day(0)} << false << 0.0 << day(4);
        QTest::newRow("inside the range") << std::optional<Date>{day(2)} << true << 210.0 << day(4);
        // After the last point the range reaches the raid date, which lands on the trailing edge.
        QTest::newRow("after the last point") << std::optional<Date>{day(8)} << true << 410.0 << day(8);
    }
    void theRaidRuleNeedsARaidDateAfterTheFirstPoint() {
        QFETCH(std::optional<Date>, raidDate);
        QFETCH(bool, shown);
        QFETCH(double, x);
        QFETCH(Date, xMaximum);
        const PriceChartGeometry chart(gappyHistory(), raidDate, plot);
        QCOMPARE(chart.ruleX().has_value(), shown);
        if (shown) QCOMPARE(*chart.ruleX(), x);
        QCOMPARE(chart.xMaximum(), xMaximum);
    }

    void aLaterRaidDateMovesThePointsToMakeRoom() {
        const PriceChartGeometry chart(gappyHistory(), day(8), plot);
        // Eight days over 400 points: day 4 now sits half way.
        QCOMPARE(chart.market().points.back().x(), 210.0);
    }

    void lowestBuyoutIsDashedThreeOnThreeOff() {
        QCOMPARE(PriceChartGeometry::lowestBuyoutDashes(), (QVector<qreal>{3, 3}));
    }

    void oneDayOrNoDaysStillGiveUsableRanges() {
        const PriceChartGeometry single({point(0, 50000, std::nullopt)}, std::nullopt, plot);
        QCOMPARE(single.market().points.size(), size_t{1});
        QCOMPARE(single.market().points[0].x(), plot.center().x());
        QVERIFY(single.yMaximum() > single.yMinimum());

        const PriceChartGeometry empty({}, day(3), plot);
        QVERIFY(!empty.ruleX());
        QVERIFY(empty.market().points.empty());
        QVERIFY(empty.yMaximum() > empty.yMinimum());
    }
};

QTEST_MAIN(PriceChartGeometryTest)
#include "PriceChartGeometryTest.moc"
