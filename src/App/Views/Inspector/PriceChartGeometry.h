#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

#include "InventoryCore/Market/MarketHistory.h"
#include "Platform/Date.h"

namespace hoardwell {

// Where everything of the price chart lies inside a chart of a given size: the plot area,
// the ranges, the ticks and their labels, each series' points and the raid rule with its
// label. The chart widget only paints what this computes.
class PriceChartGeometry {
public:
    struct Series {
        QString name;
        std::vector<QPointF> points;  // only the days that have this figure, in stored order
        // A series of one point has no line to draw: this round mark stands for it.
        std::optional<QRectF> mark;
    };
    // A text and the box it is drawn in (its advance by the font's line height).
    struct Label {
        QString text;
        QRectF rect;
    };
    struct Tick {
        double position = 0;  // x of a date tick, y of a gold tick
        Label label;
    };

    static inline const QString marketName = QStringLiteral("Market");
    static inline const QString lowestBuyoutName = QStringLiteral("Lowest buyout");
    static inline const QString ruleLabelText = QStringLiteral("Raids");
    static inline const QString yTitleText = QStringLiteral("gold");
    // The lowest-buyout stroke: 3 on, 3 off, in units of its 1-point width.
    static QVector<qreal> lowestBuyoutDashes() { return {3, 3}; }

    // `font` is the widget's font; the axis and annotation fonts are sized from it.
    PriceChartGeometry(const std::vector<HistoryPoint>& history, std::optional<Date> raidDate, QSizeF size,
                       const QFont& font);

    QRectF bounds() const { return bounds_; }
    QRectF plot() const { return plot_; }
    const QFont& axisFont() const { return axisFont_; }
    const QFont& calloutFont() const { return calloutFont_; }
    Date xMinimum() const { return xMinimum_; }
    Date xMaximum() const { return xMaximum_; }
    double yMinimum() const { return yMinimum_; }  // gold
    double yMaximum() const { return yMaximum_; }  // gold
    const std::vector<Tick>& yTicks() const { return yTicks_; }
    const std::vector<Tick>& xTicks() const { return xTicks_; }
    const Label& yTitle() const { return yTitle_; }
    const Series& market() const { return market_; }
    const Series& lowestBuyout() const { return lowestBuyout_; }
    // The x of the "Raids" rule and its label; absent unless the raid date is after the first
    // point's date.
    std::optional<double> ruleX() const { return ruleX_; }
    const std::optional<Label>& ruleLabel() const { return ruleLabel_; }

    double xFor(Date date) const;
    double yFor(double gold) const;

private:
    void placeRanges(const std::vector<HistoryPoint>& history);
    void placeGoldAxis();
    void placeXTicks();
    std::vector<Tick> xTicksEvery(double daysApart) const;
    std::vector<Tick> xTicksEveryYears(long long yearsApart) const;
    bool labelsFit(std::vector<Tick>& ticks) const;
    Label label(const QFont& font, const QString& text, QPointF topLeft) const;
    void placeSeries(const std::vector<HistoryPoint>& history);
    void placeRule(const std::vector<HistoryPoint>& history);

    QRectF bounds_;
    QRectF plot_;
    QFont axisFont_;
    QFont calloutFont_;
    std::optional<Date> raidDate_;
    Date xMinimum_{}, xMaximum_{};
    double yMinimum_ = 0, yMaximum_ = 1;
    std::vector<Tick> yTicks_;
    std::vector<Tick> xTicks_;
    Label yTitle_;
    Series market_{marketName, {}, {}};
    Series lowestBuyout_{lowestBuyoutName, {}, {}};
    std::optional<double> ruleX_;
    std::optional<Label> ruleLabel_;
};

}  // namespace hoardwell
