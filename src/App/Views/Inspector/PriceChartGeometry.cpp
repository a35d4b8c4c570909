#include "App/Views/Inspector/PriceChartGeometry.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "App/Format/QtText.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/Numbers.h"

namespace hoardwell {

namespace {

constexpr int axisFontPixels = 10;
constexpr int calloutFontPixels = 12;
constexpr double gap = 4;
// Free room between two neighbouring texts, so they never read as one.
constexpr double labelSpacing = 2 * gap;
constexpr double secondsPerDay = 86400;
constexpr double copperPerGold = 10000;
constexpr double pixelsPerYTick = 28;
// A lone price is a round mark this wide; the dates keep half of it plus a pixel clear of
// the plot's edges, so marks, line ends and a rule at either end of the range stay visible.
constexpr double markDiameter = 6;
constexpr double xInset = markDiameter / 2 + 1;

double gold(int64_t copper) { return static_cast<double>(copper) / copperPerGold; }

QFont sized(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

// The smallest of 1, 2, 2.5 or 5 times a power of ten that is at least `rough`.
double niceStep(double rough) {
    if (!(rough > 0) || !std::isfinite(rough)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * magnitude >= rough) return factor * magnitude;
    return 10 * magnitude;
}

// The tick value with as many decimals as the tick step needs ("0", "2.5", "0.25").
QString goldText(double value, double step) {
    int decimals = 0;
    for (double scaled = step; decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9; scaled *= 10) ++decimals;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    QString text = QString::fromLatin1(buffer, static_cast<int>(end - buffer));
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The year in the system's time zone, as the day labels read their day and month; dates the
// C library cannot place fall back to UTC.
long long localYear(Date date) {
    if (auto seconds = checkedInt64(std::floor(date.secondsSince1970))) {
        const std::time_t time = static_cast<std::time_t>(*seconds);
        std::tm local{};
        if (localtime_r(&time, &local) != nullptr) return static_cast<long long>(local.tm_year) + 1900;
    }
    return civilTimeUTC(date).year;
}

Date newYear(long long year) {
    return Date::fromSeconds(static_cast<double>(daysFromCivil(year, 1, 1)) * secondsPerDay);
}

long long roundedUpToMultiple(long long value, long long step) {
    const long long remainder = ((value % step) + step) % step;
    return remainder == 0 ? value : value + (step - remainder);
}

}  // namespace

PriceChartGeometry::PriceChartGeometry(const std::vector<HistoryPoint>& history, std::optional<Date> raidDate,
                                       QSizeF size, const QFont& font)
    : bounds_(QPointF(0, 0), size),
      axisFont_(sized(font, axisFontPixels)),
      calloutFont_(sized(font, calloutFontPixels)),
      raidDate_(raidDate) {
    const QFontMetricsF axis(axisFont_);
    const QFontMetricsF callout(calloutFont_);
    // Above the plot a row for the "Raids" label and the axis title, which also clears the
    // half of the top gold label that stands above the plot; below it the date labels and the
    // legend.
    const double top = std::max(callout.height() + gap, axis.height() * 1.5);
    const double bottom = bounds_.height() - (axis.height() + gap) - (axis.height() + 2 * gap);
    plot_ = QRectF(0, top, bounds_.width(), std::max(1.0, bottom - top));
    placeRanges(history);
    placeGoldAxis();
    placeXTicks();
    placeSeries(history);
    placeRule(history);
}

void PriceChartGeometry::placeRanges(const std::vector<HistoryPoint>& history) {
    if (history.empty()) return;
    auto [earliest, latest] = std::minmax_element(history.begin(), history.end(),
                                                  [](const auto& a, const auto& b) { return a.date < b.date; });
    xMinimum_ = earliest->date;
    xMaximum_ = latest->date;
    // The rule's date belongs to the range however far after the last point it lies.
    if (raidDate_ && *raidDate_ > history.front().date) xMaximum_ = std::max(xMaximum_, *raidDate_);
    if (xMaximum_.secondsSince(xMinimum_) <= 0) {
        xMinimum_ = xMinimum_.adding(-secondsPerDay / 2);
        xMaximum_ = xMaximum_.adding(secondsPerDay / 2);
    }

    // Like a line chart's automatic scale: from zero to a round value above the highest price.
    double highest = 0;
    double lowest = 0;
    for (const HistoryPoint& point : history)
        for (const auto& copper : {point.market, point.minBuyout})
            if (copper) {
                highest = std::max(highest, gold(*copper));
                lowest = std::min(lowest, gold(*copper));
            }
    const double intervals = std::max(2.0, std::floor(plot_.height() / pixelsPerYTick));
    const double step = niceStep((highest - lowest) / intervals);
    yMinimum_ = std::floor(lowest / step) * step;
    yMaximum_ = std::max(yMinimum_ + step, std::ceil(highest / step) * step);
}

// The gold labels and the axis title share one column on the trailing side of the plot.
void PriceChartGeometry::placeGoldAxis() {
    const QFontMetricsF axis(axisFont_);
    const double intervals = std::max(2.0, std::floor(plot_.height() / pixelsPerYTick));
    const double step = niceStep((yMaximum_ - yMinimum_) / intervals);
    std::vector<std::pair<double, QString>> golds;
    double columnWidth = axis.horizontalAdvance(yTitleText);
    for (double tick = yMinimum_; tick <= yMaximum_ + step / 1000; tick += step) {
        golds.emplace_back(tick, goldText(tick, step));
        columnWidth = std::max(columnWidth, axis.horizontalAdvance(golds.back().second));
    }
    plot_.setRight(std::max(plot_.left() + 1, bounds_.right() - columnWidth - 2 * gap));

    const double labelLeft = plot_.right() + gap;
    // The title stands on top of the column, above the highest gold label.
    double titleBottom = plot_.top() - gap;
    for (const auto& [value, text] : golds) {
        const double y = std::round(yFor(value)) + 0.5;
        yTicks_.push_back(Tick{y, label(axisFont_, text, QPointF(labelLeft, y - axis.height() / 2))});
        titleBottom = std::min(titleBottom, yTicks_.back().label.rect.top());
    }
    yTitle_ = label(axisFont_, yTitleText, QPointF(labelLeft, titleBottom - axis.height()));
}

// The finest step whose labels all fit side by side: days apart for short ranges, whole
// years for long ones.
void PriceChartGeometry::placeXTicks() {
    static constexpr std::array<double, 10> daySteps{1, 2, 3, 5, 7, 14, 30, 61, 91, 182};
    const double days = xMaximum_.secondsSince(xMinimum_) / secondsPerDay;
    for (double step : daySteps) {
        if (!(days / step <= plot_.width())) continue;  // more ticks than pixels: no need to look
        std::vector<Tick> ticks = xTicksEvery(step);
        if (labelsFit(ticks)) return void(xTicks_ = std::move(ticks));
    }
    const double years = days / 365;
    for (long long magnitude = 1; magnitude <= 1'000'000'000'000LL; magnitude *= 10)
        for (long long factor : {1, 2, 5}) {
            const long long step = factor * magnitude;
            if (!(years / static_cast<double>(step) <= plot_.width())) continue;
            std::vector<Tick> ticks = xTicksEveryYears(step);
            if (labelsFit(ticks)) return void(xTicks_ = std::move(ticks));
            if (ticks.size() <= 1) return;  // one label that does not fit: none fits
        }
}

// Day labels name no year, unless the range reaches into another one: then the first label of
// each year says which ("3 Dec 2026, 3 Jun 2027, 2 Dec").
std::vector<PriceChartGeometry::Tick> PriceChartGeometry::xTicksEvery(double daysApart) const {
    std::vector<Tick> ticks;
    const bool crossesAYear = localYear(xMinimum_) != localYear(xMaximum_);
    std::optional<long long> namedYear;
    const Date first = Date::fromSeconds(std::ceil(xMinimum_.secondsSince1970 / secondsPerDay) * secondsPerDay);
    for (Date tick = first; tick <= xMaximum_; tick = tick.adding(daysApart * secondsPerDay)) {
        std::string text = Money::day(tick);
        if (const long long year = localYear(tick); crossesAYear && year != namedYear) {
            text += " " + integerText(year);
            namedYear = year;
        }
        ticks.push_back(Tick{xFor(tick), Label{qtText(text), {}}});
    }
    return ticks;
}

std::vector<PriceChartGeometry::Tick> PriceChartGeometry::xTicksEveryYears(long long yearsApart) const {
    std::vector<Tick> ticks;
    long long year = civilTimeUTC(xMinimum_).year;
    if (newYear(year) < xMinimum_) ++year;
    for (year = roundedUpToMultiple(year, yearsApart); newYear(year) <= xMaximum_; year += yearsApart)
        ticks.push_back(Tick{xFor(newYear(year)), Label{qtText(integerText(year)), {}}});
    return ticks;
}

// Places the date labels beside their ticks (the last one pulled back inside the chart)
// and tells whether every one is whole and clear of its neighbours.
bool PriceChartGeometry::labelsFit(std::vector<Tick>& ticks) const {
    const double top = plot_.bottom() + gap;
    for (Tick& tick : ticks) {
        tick.position = std::round(tick.position) + 0.5;
        tick.label = label(axisFont_, tick.label.text, QPointF(tick.position + 2, top));
    }
    if (!ticks.empty() && ticks.back().label.rect.right() > bounds_.right())
        ticks.back().label.rect.moveRight(bounds_.right());
    for (size_t i = 0; i < ticks.size(); ++i) {
        const QRectF& rect = ticks[i].label.rect;
        if (rect.left() < bounds_.left() || rect.right() > bounds_.right()) return false;
        if (i > 0 && rect.left() - ticks[i - 1].label.rect.right() < labelSpacing) return false;
    }
    return true;
}

PriceChartGeometry::Label PriceChartGeometry::label(const QFont& font, const QString& text, QPointF topLeft) const {
    const QFontMetricsF metrics(font);
    return Label{text, QRectF(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height()))};
}

void PriceChartGeometry::placeSeries(const std::vector<HistoryPoint>& history) {
    for (const HistoryPoint& point : history) {
        if (point.market) market_.points.emplace_back(xFor(point.date), yFor(gold(*point.market)));
        if (point.minBuyout) lowestBuyout_.points.emplace_back(xFor(point.date), yFor(gold(*point.minBuyout)));
    }
    for (Series* series : {&market_, &lowestBuyout_})
        if (series->points.size() == 1) {
            series->mark = QRectF(0, 0, markDiameter, markDiameter);
            series->mark->moveCenter(series->points.front());
        }
}

// The rule sits on a pixel's centre so it draws one crisp pixel wide; its label starts at
// the rule and stays over the plot, clear of the axis title beside it.
void PriceChartGeometry::placeRule(const std::vector<HistoryPoint>& history) {
    if (!raidDate_ || history.empty() || !(*raidDate_ > history.front().date)) return;
    ruleX_ = std::round(xFor(*raidDate_) - 0.5) + 0.5;
    const QFontMetricsF callout(calloutFont_);
    const double width = callout.horizontalAdvance(ruleLabelText);
    const double left = std::max(bounds_.left(), std::min(*ruleX_, yTitle_.rect.left() - labelSpacing - width));
    ruleLabel_ = label(calloutFont_, ruleLabelText, QPointF(left, plot_.top() - gap - callout.height()));
}

double PriceChartGeometry::xFor(Date date) const {
    const double span = xMaximum_.secondsSince(xMinimum_);
    if (span <= 0) return plot_.center().x();
    return plot_.left() + xInset + date.secondsSince(xMinimum_) / span * (plot_.width() - 2 * xInset);
}

double PriceChartGeometry::yFor(double goldValue) const {
    const double span = yMaximum_ - yMinimum_;
    return plot_.bottom() - (goldValue - yMinimum_) / span * plot_.height();
}

}  // namespace hoardwell
