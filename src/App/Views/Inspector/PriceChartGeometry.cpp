#include "App/Views/Inspector/PriceChartGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hoardwell {

namespace {

constexpr double secondsPerDay = 86400;
constexpr double copperPerGold = 10000;
// Roughly how much room one tick label needs, so the tick count follows the chart's size.
constexpr double pixelsPerXTick = 70;
constexpr double pixelsPerYTick = 28;

double gold(int64_t copper) { return static_cast<double>(copper) / copperPerGold; }

// The smallest of 1, 2, 2.5 or 5 times a power of ten that is at least `rough`.
double niceStep(double rough) {
    if (!(rough > 0) || !std::isfinite(rough)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * magnitude >= rough) return factor * magnitude;
    return 10 * magnitude;
}

}  // namespace

PriceChartGeometry::PriceChartGeometry(const std::vector<HistoryPoint>& history, std::optional<Date> raidDate,
                                       QRectF plot)
    : plot_(plot), raidDate_(raidDate) {
    placeRanges(history);
    placeTicks();
    for (const HistoryPoint& point : history) {
        if (point.market) market_.points.emplace_back(xFor(point.date), yFor(gold(*point.market)));
        if (point.minBuyout) lowestBuyout_.points.emplace_back(xFor(point.date), yFor(gold(*point.minBuyout)));
    }
    if (raidDate_ && !history.empty() && *raidDate_ > history.front().date) ruleX_ = xFor(*raidDate_);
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

void PriceChartGeometry::placeTicks() {
    const double intervals = std::max(2.0, std::floor(plot_.height() / pixelsPerYTick));
    const double step = niceStep((yMaximum_ - yMinimum_) / intervals);
    for (double tick = yMinimum_; tick <= yMaximum_ + step / 1000; tick += step) yTicks_.push_back(tick);

    const double days = xMaximum_.secondsSince(xMinimum_) / secondsPerDay;
    const double maximumTicks = std::max(2.0, std::floor(plot_.width() / pixelsPerXTick));
    static constexpr std::array<double, 11> daySteps{1, 2, 3, 5, 7, 14, 30, 61, 91, 182, 365};
    double dayStep = daySteps.back();
    for (double candidate : daySteps)
        if (days / candidate <= maximumTicks) {
            dayStep = candidate;
            break;
        }
    const Date first = Date::fromSeconds(std::ceil(xMinimum_.secondsSince1970 / secondsPerDay) * secondsPerDay);
    for (Date tick = first; tick <= xMaximum_; tick = tick.adding(dayStep * secondsPerDay)) xTicks_.push_back(tick);
}

double PriceChartGeometry::xFor(Date date) const {
    const double span = xMaximum_.secondsSince(xMinimum_);
    if (span <= 0) return plot_.center().x();
    return plot_.left() + date.secondsSince(xMinimum_) / span * plot_.width();
}

double PriceChartGeometry::yFor(double goldValue) const {
    const double span = yMaximum_ - yMinimum_;
    return plot_.bottom() - (goldValue - yMinimum_) / span * plot_.height();
}

}  // namespace hoardwell
