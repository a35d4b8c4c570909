#include "App/Views/Inspector/PriceChart.h"

#include <QPainter>

#include "App/Theme/Theme.h"

namespace hoardwell {

namespace {

constexpr double gap = 4;
constexpr double marketLineWidth = 2;
constexpr double legendSwatch = 8;
constexpr double ruleOpacity = 0.6;

void drawLabel(QPainter& painter, const PriceChartGeometry::Label& label) {
    painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, label.text);
}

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

PriceChartGeometry PriceChart::geometry() const { return PriceChartGeometry(history_, raidDate_, size(), font()); }

void PriceChart::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::of(this);
    const PriceChartGeometry chart = geometry();
    const QRectF plot = chart.plot();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont& axisFont = chart.axisFont();
    const QFontMetricsF axis(axisFont);

    painter.setFont(axisFont);
    const QColor gridColor = theme.rule.color();
    const QColor labelColor = theme.muted.color();
    for (const PriceChartGeometry::Tick& tick : chart.yTicks()) {
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(plot.left(), tick.position), QPointF(plot.right(), tick.position));
        painter.setPen(labelColor);
        drawLabel(painter, tick.label);
    }
    for (const PriceChartGeometry::Tick& tick : chart.xTicks()) {
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(tick.position, plot.top()), QPointF(tick.position, plot.bottom() + gap));
        painter.setPen(labelColor);
        drawLabel(painter, tick.label);
    }

    const auto drawSeries = [&painter](const PriceChartGeometry::Series& series, const QPen& pen) {
        if (series.mark) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(pen.color());
            painter.drawEllipse(*series.mark);
            painter.setBrush(Qt::NoBrush);
            return;
        }
        if (series.points.empty()) return;
        painter.setPen(pen);
        painter.drawPolyline(series.points.data(), static_cast<int>(series.points.size()));
    };
    QPen lowestPen(theme.muted.color(), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    lowestPen.setDashPattern(PriceChartGeometry::lowestBuyoutDashes());
    drawSeries(chart.lowestBuyout(), lowestPen);
    drawSeries(chart.market(), QPen(theme.accent.color(), marketLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    if (auto ruleX = chart.ruleX()) {
        QColor ruleColor = theme.warning.color();
        ruleColor.setAlphaF(ruleOpacity);
        painter.setPen(QPen(ruleColor, 1));
        painter.drawLine(QPointF(*ruleX, plot.top()), QPointF(*ruleX, plot.bottom()));
        painter.setFont(chart.calloutFont());
        painter.setPen(theme.muted.color());
        drawLabel(painter, *chart.ruleLabel());
    }
    painter.setFont(axisFont);
    painter.setPen(labelColor);
    drawLabel(painter, chart.yTitle());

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
