#include "App/Views/Inspector/PriceChart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "App/Theme/Theme.h"
#include "InventoryCore/Valuation/Money.h"

namespace hoardwell {

namespace {

constexpr int axisFontPixels = 10;
constexpr int calloutFontPixels = 12;
constexpr int gap = 4;
constexpr double marketLineWidth = 2;
constexpr double legendSwatch = 8;
constexpr double ruleOpacity = 0.6;

QFont sized(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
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

double tickStep(const std::vector<double>& ticks) { return ticks.size() > 1 ? ticks[1] - ticks[0] : 1; }

}  // namespace

PriceChart::PriceChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inspector.chart"));
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PriceChart::setHistory(std::vector<HistoryPoint> history, std::optional<Date> raidDate) {
    history_ = std::move(history);
    raidDate_ = raidDate;
    update();
}

QRectF PriceChart::plotArea() const {
    const QFontMetricsF axis(sized(font(), axisFontPixels));
    const QFontMetricsF callout(sized(font(), calloutFontPixels));
    const double top = callout.height() + gap;
    const double bottom = height() - (axis.height() + gap) - (axis.height() + 2 * gap);
    QRectF plot(0, top, width(), std::max(1.0, bottom - top));
    // The y-axis labels sit on the trailing side; their width follows the ticks.
    double labelWidth = 0;
    const PriceChartGeometry provisional(history_, raidDate_, plot);
    for (double tick : provisional.yTicks())
        labelWidth = std::max(labelWidth, axis.horizontalAdvance(goldText(tick, tickStep(provisional.yTicks()))));
    plot.setRight(std::max(plot.left() + 1, width() - labelWidth - 2 * gap));
    return plot;
}

PriceChartGeometry PriceChart::geometry() const { return PriceChartGeometry(history_, raidDate_, plotArea()); }

void PriceChart::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::of(this);
    const PriceChartGeometry chart = geometry();
    const QRectF plot = chart.plot();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont axisFont = sized(font(), axisFontPixels);
    const QFont calloutFont = sized(font(), calloutFontPixels);
    const QFontMetricsF axis(axisFont);

    painter.setFont(axisFont);
    const QColor gridColor = theme.rule.color();
    const QColor labelColor = theme.muted.color();
    const double step = tickStep(chart.yTicks());
    for (double tick : chart.yTicks()) {
        const double y = std::round(chart.yFor(tick)) + 0.5;
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(labelColor);
        painter.drawText(QPointF(plot.right() + gap, y + axis.capHeight() / 2), goldText(tick, step));
    }
    for (Date tick : chart.xTicks()) {
        const double x = std::round(chart.xFor(tick)) + 0.5;
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + gap));
        painter.setPen(labelColor);
        painter.drawText(QPointF(x + 2, plot.bottom() + gap + axis.ascent()), QString::fromStdString(Money::day(tick)));
    }

    const auto drawSeries = [&painter](const PriceChartGeometry::Series& series, const QPen& pen) {
        if (series.points.empty()) return;
        painter.setPen(pen);
        if (series.points.size() == 1) {
            painter.drawPoint(series.points.front());
            return;
        }
        painter.drawPolyline(series.points.data(), static_cast<int>(series.points.size()));
    };
    QPen lowestPen(theme.muted.color(), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    lowestPen.setDashPattern(PriceChartGeometry::lowestBuyoutDashes());
    drawSeries(chart.lowestBuyout(), lowestPen);
    drawSeries(chart.market(), QPen(theme.accent.color(), marketLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    painter.setFont(calloutFont);
    const QFontMetricsF callout(calloutFont);
    const QString yTitle = QStringLiteral("gold");
    const double yTitleLeft = width() - axis.horizontalAdvance(yTitle);
    if (auto ruleX = chart.ruleX()) {
        QColor ruleColor = theme.warning.color();
        ruleColor.setAlphaF(ruleOpacity);
        painter.setPen(QPen(ruleColor, 1));
        painter.drawLine(QPointF(*ruleX, plot.top()), QPointF(*ruleX, plot.bottom()));
        painter.setPen(theme.muted.color());
        const QString label = QStringLiteral("Raids");
        // Leading-aligned at the rule, pulled back when it would run into the axis title.
        const double x = std::max(0.0, std::min(*ruleX, yTitleLeft - gap - callout.horizontalAdvance(label)));
        painter.drawText(QPointF(x, plot.top() - gap - callout.descent()), label);
    }
    painter.setFont(axisFont);
    painter.setPen(labelColor);
    painter.drawText(QPointF(yTitleLeft, plot.top() - gap - axis.descent()), yTitle);

    // Legend: one swatch and name per series, under the axis.
    double x = plot.left();
    const double legendY = height() - gap - axis.descent();
    for (const auto& [name, color] : {std::pair{PriceChartGeometry::marketName, theme.accent.color()},
                                      std::pair{PriceChartGeometry::lowestBuyoutName, theme.muted.color()}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(x, legendY - axis.capHeight() / 2 - legendSwatch / 2, legendSwatch, legendSwatch));
        x += legendSwatch + gap;
        painter.setPen(labelColor);
        painter.drawText(QPointF(x, legendY), name);
        x += axis.horizontalAdvance(name) + 3 * gap;
    }
}

}  // namespace hoardwell
