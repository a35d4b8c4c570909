#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

#include "InventoryCore/Market/MarketHistory.h"
#include "Platform/Date.h"

namespace hoardwell {

// Where everything of the price chart lies inside its plot area: the ranges, the ticks, each
// series' points and the raid rule. The chart widget only paints what this computes.
class PriceChartGeometry {
public:
    struct Series {
        QString name;
        std::vector<QPointF> points;  // only the days that have this figure, in stored order
    };

    static inline const QString marketName = QStringLiteral("Market");
    static inline const QString lowestBuyoutName = QStringLiteral("Lowest buyout");
    // The lowest-buyout stroke: 3 on, 3 off, in units of its 1-point width.
    static QVector<qreal> lowestBuyoutDashes() { return {3, 3}; }

    PriceChartGeometry(const std::vector<HistoryPoint>& history, std::optional<Date> raidDate, QRectF plot);

    QRectF plot() const { return plot_; }
    Date xMinimum() const { return xMinimum_; }
    Date xMaximum() const { return xMaximum_; }
    double yMinimum() const { return yMinimum_; }  // gold
    double yMaximum() const { return yMaximum_; }  // gold
    const std::vector<double>& yTicks() const { return yTicks_; }
    const std::vector<Date>& xTicks() const { return xTicks_; }
    const Series& market() const { return market_; }
    const Series& lowestBuyout() const { return lowestBuyout_; }
    // The x of the "Raids" rule; absent unless the raid date is after the first point's date.
    std::optional<double> ruleX() const { return ruleX_; }

    double xFor(Date date) const;
    double yFor(double gold) const;

private:
    void placeRanges(const std::vector<HistoryPoint>& history);
    void placeTicks();

    QRectF plot_;
    std::optional<Date> raidDate_;
    Date xMinimum_{}, xMaximum_{};
    double yMinimum_ = 0, yMaximum_ = 1;
    std::vector<double> yTicks_;
    std::vector<Date> xTicks_;
    Series market_{marketName, {}};
    Series lowestBuyout_{lowestBuyoutName, {}};
    std::optional<double> ruleX_;
};

}  // namespace hoardwell
