#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include "App/Theme/BackdropPictures.h"
#include "App/Theme/ThemeBackdrop.h"
#include "App/Support/Waiting.h"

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

// The art rendered straight into an image of exactly `size`.
QImage rendered(const QString& path, QSize size) {
    QSvgRenderer renderer(path);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(image.rect()));
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& actual, const QColor& expected) {
    return QStringLiteral("got %1, expected %2").arg(actual.name(), expected.name());
}

// `shown`: the window is shown first, so the picture is rendered ahead on another thread.
QImage grabBackdrop(const Theme& theme, QSize size, bool dimmed, bool shown = false) {
    QWidget root;
    Theme::installOn(&root, theme);
    auto* backdrop = new ThemeBackdrop(dimmed, &root);
    backdrop->resize(size);
    root.resize(size);
    if (shown) {
        root.show();
        if (!apptest::exposed(&root)) return {};
    }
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
        QTest::addColumn<bool>("shown");
        QTest::newRow("horde wide") << false << QSize(1600, 300) << false;
        QTest::newRow("horde tall") << false << QSize(400, 900) << false;
        QTest::newRow("alliance wide") << true << QSize(2000, 260) << false;
        QTest::newRow("alliance tall") << true << QSize(300, 700) << false;
        QTest::newRow("horde wide, shown") << false << QSize(1500, 310) << true;
        QTest::newRow("alliance tall, shown") << true << QSize(310, 720) << true;
    }

    void pictureIsAnchoredAtItsBottomEdge() {
        QFETCH(bool, alliance);
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        const Theme& theme = alliance ? Theme::alliance() : Theme::horde();
        const QImage image = grabBackdrop(theme, size, false, shown);
        QVERIFY2(!image.isNull(), qPrintable(apptest::notInTime("the backdrop's window to be exposed")));
        QCOMPARE(image.size(), size);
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

    // A picture rendered ahead is the one a paint at that size would render; a preparation
    // for another size or picture is never shown in its place.
    void preparedPicturesMatchTheirSize() {
        const QString horde = Theme::horde().backdropPath();
        const QString alliance = Theme::alliance().backdropPath();
        BackdropPictures::prepare(horde, QSize(700, 500), 1.0);
        // The 1600 x 1000 art filling 700 x 500 is scaled by 0.5.
        QCOMPARE(BackdropPictures::picture(horde, QSize(700, 500), 1.0).toImage(), rendered(horde, QSize(800, 500)));

        BackdropPictures::prepare(horde, QSize(640, 480), 1.0);
        QCOMPARE(BackdropPictures::picture(horde, QSize(1200, 300), 1.0).size(), QSize(1200, 750));
        BackdropPictures::prepare(alliance, QSize(480, 300), 1.0);
        QCOMPARE(BackdropPictures::picture(horde, QSize(480, 300), 1.0).toImage(), rendered(horde, QSize(480, 300)));
        QCOMPARE(BackdropPictures::picture(alliance, QSize(480, 300), 1.0).toImage(), rendered(alliance, QSize(480, 300)));
        QVERIFY(BackdropPictures::picture(QStringLiteral(":/missing.svg"), QSize(480, 300), 1.0).isNull());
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
