#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include "App/Theme/ThemeBackdrop.h"

using namespace hoardwell;

namespace {

// The colour of the picture's own bottom row, centre, drawn at its natural size over the
// canvas: what a bottom-anchored backdrop must show along its bottom edge at any size.
QColor pictureBottom(const Theme& theme) {
    QSvgRenderer renderer(theme.backdropPath());
    const QSize natural = renderer.defaultSize();
    QImage image(natural, QImage::Format_ARGB32);
    image.fill(theme.canvas.color());
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.pixelColor(natural.width() / 2, natural.height() - 1);
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& actual, const QColor& expected) {
    return QStringLiteral("got %1, expected %2").arg(actual.name(), expected.name());
}

QImage grabBackdrop(const Theme& theme, QSize size, bool dimmed) {
    QWidget root;
    Theme::installOn(&root, theme);
    auto* backdrop = new ThemeBackdrop(dimmed, &root);
    backdrop->resize(size);
    root.resize(size);
    return backdrop->grab().toImage();
}

}  // namespace

class ThemeBackdropTest : public QObject {
    Q_OBJECT

private slots:
    // Wider than the picture crops its top; taller crops its sides. Either way the picture's
    // bottom edge lies along the backdrop's bottom edge, across the whole width.
    void pictureIsAnchoredAtItsBottomEdge_data() {
        QTest::addColumn<bool>("alliance");
        QTest::addColumn<QSize>("size");
        QTest::newRow("horde wide") << false << QSize(1600, 300);
        QTest::newRow("horde tall") << false << QSize(400, 900);
        QTest::newRow("alliance wide") << true << QSize(2000, 260);
        QTest::newRow("alliance tall") << true << QSize(300, 700);
    }

    void pictureIsAnchoredAtItsBottomEdge() {
        QFETCH(bool, alliance);
        QFETCH(QSize, size);
        const Theme& theme = alliance ? Theme::alliance() : Theme::horde();
        const QImage image = grabBackdrop(theme, size, false);
        const QColor bottom = pictureBottom(theme);
        QVERIFY(!near(bottom, theme.canvas.color(), 10));
        for (const int x : {0, size.width() / 2, size.width() - 1}) {
            const QColor pixel = image.pixelColor(x, size.height() - 1);
            QVERIFY2(near(pixel, bottom), qPrintable(describe(pixel, bottom)));
        }
    }

    // A tall space shows the picture's top, its open sky, in the canvas colour.
    void openSkyShowsTheCanvas() {
        const QImage image = grabBackdrop(Theme::horde(), QSize(400, 900), false);
        QCOMPARE(image.pixelColor(200, 0), Theme::horde().canvas.color());
    }

    void dimmedLaysTheCanvasOverThePictureAtSixtyPercent() {
        for (const Theme* theme : {&Theme::horde(), &Theme::alliance()}) {
            const QSize size(900, 600);
            const QImage plain = grabBackdrop(*theme, size, false);
            const QImage dimmed = grabBackdrop(*theme, size, true);
            const QColor canvas = theme->canvas.color();
            for (const QPoint point : {QPoint(450, 599), QPoint(100, 500), QPoint(700, 420), QPoint(10, 10)}) {
                const QColor under = plain.pixelColor(point);
                const auto blend = [](int over, int below) { return static_cast<int>(0.6 * over + 0.4 * below + 0.5); };
                const QColor expected(blend(canvas.red(), under.red()), blend(canvas.green(), under.green()),
                                      blend(canvas.blue(), under.blue()));
                const QColor pixel = dimmed.pixelColor(point);
                QVERIFY2(near(pixel, expected, 2), qPrintable(describe(pixel, expected)));
            }
        }
    }

    void isHiddenFromAccessibility() {
        ThemeBackdrop backdrop;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&backdrop);
        QVERIFY(accessible != nullptr);
        QVERIFY(accessible->state().invisible);
        QCOMPARE(accessible->role(), QAccessible::NoRole);
    }
};

QTEST_MAIN(ThemeBackdropTest)
#include "ThemeBackdropTest.moc"
