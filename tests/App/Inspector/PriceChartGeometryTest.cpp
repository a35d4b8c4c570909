// Where the price chart puts its lines, ticks and raid rule.

#include <QRegularExpression>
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

// The inspector's chart: its panel is 320 wide with 20 of padding on either side.
const QSizeF chartSize(280, 170);

PriceChartGeometry geometryOf(const std::vector<HistoryPoint>& history, std::optional<Date> raidDate,
                              QSizeF size = chartSize) {
    return PriceChartGeometry(history, raidDate, size, QFont());
}

// One point a day from day 0 through day `last`.
std::vector<HistoryPoint> daily(int last) {
    std::vector<HistoryPoint> history;
    for (int n = 0; n <= last; ++n) history.push_back(point(n, 50000 + 1000 * n, 48000 + 1000 * n));
    return history;
}

QString describe(const QRectF& rect) {
    return QStringLiteral("%1..%2").arg(rect.left()).arg(rect.right());
}

// The local calendar day of a moment (the tests pin the time zone).
QDate localDay(Date moment) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(moment.secondsSince1970)).date();
}

// The dates the labels name, read left to right the way a player reads them: a label without
// a year is in the year last named. Absent when a label is no day ("3 Dec", "3 Dec 2028") or
// year ("2029"), or the first label leaves the year open.
std::optional<std::vector<QDate>> readDates(const std::vector<PriceChartGeometry::Tick>& ticks) {
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}) ([A-Za-z]+)(?: (\\d{4}))?$"));
    std::vector<QDate> dates;
    std::optional<int> year;
    for (const auto& tick : ticks) {
        // A year alone stands for its first day.
        if (QRegularExpression(QStringLiteral("^\\d{4}$")).match(tick.label.text).hasMatch()) {
            year = tick.label.text.toInt();
            dates.push_back(QDate(*year, 1, 1));
            continue;
        }
        const QRegularExpressionMatch match = pattern.match(tick.label.text);
        if (!match.hasMatch() || !months.contains(match.captured(2))) return std::nullopt;
        if (match.hasCaptured(3)) year = match.captured(3).toInt();
        if (!year) return std::nullopt;
        dates.push_back(QDate(*year, int(months.indexOf(match.captured(2))) + 1, match.captured(1).toInt()));
    }
    return dates;
}

}  // namespace

class PriceChartGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void eachSeriesSkipsItsOwnMissingDays() {
        const PriceChartGeometry chart = geometryOf(gappyHistory(), std::nullopt);
        QCOMPARE(chart.market().name, QStringLiteral("Market"));
        QCOMPARE(chart.lowestBuyout().name, QStringLiteral("Lowest buyout"));
        // Market has days 0, 1, 3, 4 and lowest buyout days 0, 2, 3, evenly spaced by date
        // across the plot.
        const auto& market = chart.market().points;
        const auto& lowest = chart.lowestBuyout().points;
        QCOMPARE(market.size(), size_t{4});
        QCOMPARE(lowest.size(), size_t{3});
        const double left = market.front().x();
        const double dayWidth = (market.back().x() - left) / 4;
        QVERIFY(left >= chart.plot().left() && market.back().x() <= chart.plot().right());
        QVERIFY(dayWidth > 40);
        for (auto [x, n] : {std::pair{market[1].x(), 1}, {market[2].x(), 3}, {lowest[0].x(), 0}, {lowest[1].x(), 2},
                            {lowest[2].x(), 3}})
            QCOMPARE(x, left + n * dayWidth);
        QVERIFY(!chart.market().mark && !chart.lowestBuyout().mark);
    }

    void theGoldAxisRunsFromZeroToARoundValueAboveTheHighestPrice() {
        const PriceChartGeometry chart = geometryOf(gappyHistory(), std::nullopt);
        QCOMPARE(chart.yMinimum(), 0.0);
        QCOMPARE(chart.yMaximum(), 30.0);
        QStringList labels;
        for (const auto& tick : chart.yTicks()) labels << tick.label.text;
        QCOMPARE(labels, (QStringList{"0", "10", "20", "30"}));
        // 30 gold at the top edge, 15 gold half way, 10 gold a third of the way up.
        const QRectF plot = chart.plot();
        QCOMPARE(chart.market().points[2].y(), plot.top());
        QCOMPARE(chart.yFor(15), plot.center().y());
        QCOMPARE(chart.market().points[0].y(), plot.bottom() - plot.height() / 3);
        // The gold labels and the title stand beside the plot, inside the chart.
        QCOMPARE(chart.yTitle().text, QStringLiteral("gold"));
        QVERIFY(chart.bounds().contains(chart.yTitle().rect));
        for (const auto& tick : chart.yTicks()) {
            QVERIFY(tick.label.rect.left() > plot.right());
            QVERIFY(chart.bounds().contains(tick.label.rect));
            QVERIFY2(!tick.label.rect.intersects(chart.yTitle().rect), qPrintable(tick.label.text));
        }
    }

    void theDateAxisCoversThePointsWithDayTicks() {
        const PriceChartGeometry chart = geometryOf(gappyHistory(), std::nullopt);
        QCOMPARE(chart.xMinimum(), day(0));
        QCOMPARE(chart.xMaximum(), day(4));
        QVERIFY(!chart.xTicks().empty());
        QCOMPARE(chart.xTicks().front().label.text, QStringLiteral("1 Dec"));
        for (const auto& tick : chart.xTicks())
            QVERIFY(tick.position >= chart.xFor(day(0)) && tick.position <= chart.xFor(day(4)) + 1);
    }

    // However far the range reaches, the date labels are whole, inside the chart and clear of
    // each other; there are enough of them to read the range by.
    void dateLabelsNeverOverlap_data() {
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<std::optional<Date>>("raidDate");
        QTest::addColumn<int>("fewestLabels");
        QTest::newRow("1 day") << 1 << std::optional<Date>{} << 1;
        QTest::newRow("14 days") << 13 << std::optional<Date>{} << 2;
        QTest::newRow("14 days, raids at the end") << 13 << std::optional<Date>{day(14)} << 2;
        QTest::newRow("1 year") << 13 << std::optional<Date>{day(365)} << 3;
        QTest::newRow("10 years") << 13 << std::optional<Date>{day(3652)} << 3;
    }
    void dateLabelsNeverOverlap() {
        QFETCH(int, lastDay);
        QFETCH(std::optional<Date>, raidDate);
        QFETCH(int, fewestLabels);
        // The narrowest and the widest inspector.
        for (double width : {240.0, 380.0}) {
            const PriceChartGeometry chart = geometryOf(daily(lastDay), raidDate, QSizeF(width, 170));
            const auto& ticks = chart.xTicks();
            QVERIFY2(int(ticks.size()) >= fewestLabels, qPrintable(QString::number(ticks.size())));
            for (size_t i = 0; i < ticks.size(); ++i) {
                const QRectF rect = ticks[i].label.rect;
                QVERIFY2(!ticks[i].label.text.isEmpty(), qPrintable(QString::number(i)));
                QVERIFY2(chart.bounds().contains(rect), qPrintable(ticks[i].label.text + ' ' + describe(rect)));
                if (i > 0)
                    QVERIFY2(rect.left() > ticks[i - 1].label.rect.right(),
                             qPrintable(ticks[i - 1].label.text + ' ' + describe(ticks[i - 1].label.rect) + " / " +
                                        ticks[i].label.text + ' ' + describe(rect)));
            }
            const QRectF last = ticks.back().label.rect;
            QVERIFY2(last.right() <= chart.bounds().right(), qPrintable(describe(last)));
        }
    }

    // Where the plotted range crosses into another year, the labels say which year their
    // dates are in: read left to right, they give rising dates inside the range. A range
    // within one year names no year.
    void dateLabelsNameTheYearWhereTheRangeCrossesOne_data() {
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<std::optional<Date>>("raidDate");
        QTest::addColumn<bool>("crossesAYear");
        // Raids at local midnight of 1 Jan 2029, two years after the first day (1 Dec 2026).
        const Date newYear2029 = day(762).adding(-3600);
        QTest::newRow("two years to raids on 1 Jan 2029") << 13 << std::optional<Date>{newYear2029} << true;
        QTest::newRow("two years of history") << 730 << std::optional<Date>{} << true;
        QTest::newRow("into January") << 13 << std::optional<Date>{day(45)} << true;
        QTest::newRow("one year") << 13 << std::optional<Date>{day(365)} << true;
        QTest::newRow("two weeks of December") << 13 << std::optional<Date>{} << false;
        QTest::newRow("December, raids on the 21st") << 13 << std::optional<Date>{day(20)} << false;
    }
    void dateLabelsNameTheYearWhereTheRangeCrossesOne() {
        QFETCH(int, lastDay);
        QFETCH(std::optional<Date>, raidDate);
        QFETCH(bool, crossesAYear);
        for (double width : {240.0, 280.0, 380.0}) {
            const PriceChartGeometry chart = geometryOf(daily(lastDay), raidDate, QSizeF(width, 170));
            const auto& ticks = chart.xTicks();
            QStringList texts;
            for (const auto& tick : ticks) texts << tick.label.text;
            const QString shown = QString::number(width) + " px: " + texts.join(QStringLiteral(", "));
            QVERIFY2(ticks.size() >= 2, qPrintable(shown));
            if (!crossesAYear) {
                for (const QString& text : texts)
                    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2} [A-Za-z]+$")).match(text).hasMatch(),
                             qPrintable(shown));
                continue;
            }
            const auto dates = readDates(ticks);
            QVERIFY2(dates, qPrintable(shown));
            for (size_t i = 0; i < dates->size(); ++i) {
                QVERIFY2((*dates)[i] >= localDay(chart.xMinimum()) && (*dates)[i] <= localDay(chart.xMaximum()),
                         qPrintable(shown));
                if (i > 0) QVERIFY2((*dates)[i] > (*dates)[i - 1], qPrintable(shown));
            }
        }
    }

    void theRaidRuleNeedsARaidDateAfterTheFirstPoint_data() {
        QTest::addColumn<std::optional<Date>>("raidDate");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<Date>("xMaximum");
        QTest::newRow("no raid date") << std::optional<Date>{} << false << day(4);
        QTest::newRow("before the first point") << std::optional<Date>{day(-3)} << false << day(4);
        QTest::newRow("on the first point") << std::optional<Date>{day(0)} << false << day(4);
        QTest::newRow("inside the range") << std::optional<Date>{day(2)} << true << day(4);
        QTest::newRow("after the last point") << std::optional<Date>{day(8)} << true << day(8);
    }
    void theRaidRuleNeedsARaidDateAfterTheFirstPoint() {
        QFETCH(std::optional<Date>, raidDate);
        QFETCH(bool, shown);
        QFETCH(Date, xMaximum);
        const PriceChartGeometry chart = geometryOf(gappyHistory(), raidDate);
        QCOMPARE(chart.ruleX().has_value(), shown);
        QCOMPARE(chart.ruleLabel().has_value(), shown);
        QCOMPARE(chart.xMaximum(), xMaximum);
        if (shown) {
            QVERIFY(std::fabs(*chart.ruleX() - chart.xFor(*raidDate)) <= 0.5);
            QCOMPARE(chart.ruleLabel()->text, QStringLiteral("Raids"));
        }
    }

    // A raid date that ends the range draws its rule inside the plot, on one pixel, and its
    // label keeps clear of the axis title beside it (more than a word space apart, so the two
    // never read as one phrase).
    void aRuleAtTheRangesEndStaysVisibleAndReadable() {
        for (double width : {240.0, 280.0, 380.0}) {
            const PriceChartGeometry chart = geometryOf(gappyHistory(), day(8), QSizeF(width, 170));
            const QRectF plot = chart.plot();
            const double x = *chart.ruleX();
            QVERIFY2(x >= plot.left() + 2 && x <= plot.right() - 2,
                     qPrintable(QString::number(x) + " in " + describe(plot)));
            QCOMPARE(x - std::floor(x), 0.5);
            const QRectF label = chart.ruleLabel()->rect;
            const QRectF title = chart.yTitle().rect;
            QVERIFY(chart.bounds().contains(label));
            QVERIFY(!label.intersects(title));
            const double wordSpace = QFontMetricsF(chart.calloutFont()).horizontalAdvance(QStringLiteral("  "));
            QVERIFY2(title.left() - label.right() > wordSpace,
                     qPrintable(describe(label) + " / " + describe(title)));
        }
    }

    void aLaterRaidDateMovesThePointsToMakeRoom() {
        const PriceChartGeometry chart = geometryOf(gappyHistory(), day(8));
        // Eight days across the plot: day 4 now sits half way between day 0 and the rule.
        const double first = chart.market().points.front().x();
        QCOMPARE(chart.market().points.back().x(), (first + chart.xFor(day(8))) / 2);
    }

    void lowestBuyoutIsDashedThreeOnThreeOff() {
        QCOMPARE(PriceChartGeometry::lowestBuyoutDashes(), (QVector<qreal>{3, 3}));
    }

    void oneDayOrNoDaysStillGiveUsableRanges() {
        const PriceChartGeometry single = geometryOf({point(0, 50000, 40000)}, std::nullopt);
        QCOMPARE(single.market().points.size(), size_t{1});
        QCOMPARE(single.market().points[0].x(), single.plot().center().x());
        QVERIFY(single.yMaximum() > single.yMinimum());

        const PriceChartGeometry empty = geometryOf({}, day(3));
        QVERIFY(!empty.ruleX());
        QVERIFY(empty.market().points.empty());
        QVERIFY(empty.yMaximum() > empty.yMinimum());
    }

    // One price has no line to draw: each series shows a round mark at least 4 pixels across,
    // centred on its point.
    void aLonePointShowsAMark() {
        const PriceChartGeometry chart = geometryOf({point(0, 50000, 40000)}, std::nullopt);
        for (const auto* series : {&chart.market(), &chart.lowestBuyout()}) {
            QVERIFY2(series->mark.has_value(), qPrintable(series->name));
            QVERIFY(series->mark->width() >= 4 && series->mark->height() >= 4);
            QCOMPARE(series->mark->center(), series->points.front());
            QVERIFY(chart.plot().contains(*series->mark));
        }
    }
};
QTEST_MAIN(PriceChartGeometryTest)
#include "PriceChartGeometryTest.moc"
