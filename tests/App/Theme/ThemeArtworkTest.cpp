#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include "App/Theme/Theme.h"

using namespace hoardwell;

namespace {

int coveredPixels(const QImage& image) {
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            covered += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        }
    }
    return covered;
}

// The symbols the views name: the decision look, the sidebar, the toolbar, the warnings,
// the items table and the inspector.
const char* const viewSymbols[] = {
    "tag",
    "hourglass",
    "archivebox",
    "cart",
    "lock",
    "tray",
    "list.bullet",
    "square.grid.2x2",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "info.circle",
    "arrow.clockwise",
    "sidebar.right",
    "pin.fill",
    "cursorarrow.click",
};

}  // namespace

class ThemeArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void factionImagesExistAndDraw_data() {
        QTest::addColumn<bool>("alliance");
        QTest::newRow("horde") << false;
        QTest::newRow("alliance") << true;
    }

    void factionImagesExistAndDraw() {
        QFETCH(bool, alliance);
        const Theme& theme = alliance ? Theme::alliance() : Theme::horde();
        const QString name = alliance ? QStringLiteral("Alliance") : QStringLiteral("Horde");

        for (const QString& prefix : {QStringLiteral("DockIcon"), QStringLiteral("MenuBar"),
                                      QStringLiteral("Emblem"), QStringLiteral("Backdrop")}) {
            const QString path = QStringLiteral(":/faction/%1%2.svg").arg(prefix, name);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QSvgRenderer renderer(path);
            QVERIFY2(renderer.isValid(), qPrintable(path));
        }
        QCOMPARE(theme.emblemPath(), QStringLiteral(":/faction/Emblem%1.svg").arg(name));
        QCOMPARE(theme.backdropPath(), QStringLiteral(":/faction/Backdrop%1.svg").arg(name));

        // The icons draw at the sizes the desktop asks for: the SVG icon engine is there.
        for (const int size : {16, 32, 128}) {
            for (const QIcon& icon : {theme.dockIcon(), theme.menuBarIcon()}) {
                const QImage image = icon.pixmap(size, size).toImage();
                QCOMPARE(image.width(), size);
                QVERIFY(coveredPixels(image) > size * size / 3);
            }
        }
        QImage emblem(64, 64, QImage::Format_ARGB32_Premultiplied);
        emblem.fill(Qt::transparent);
        QPainter painter(&emblem);
        QSvgRenderer(theme.emblemPath()).render(&painter);
        painter.end();
        QVERIFY(coveredPixels(emblem) > 64 * 64 / 3);
    }

    void everyViewSymbolDrawsInItsTint() {
        const QColor tint(0x2a, 0x55, 0xb0);
        for (const char* name : viewSymbols) {
            const QString symbol = QString::fromLatin1(name);
            QVERIFY2(QFile::exists(QStringLiteral(":/symbols/%1.svg").arg(symbol)), name);
            const QImage image = symbolPixmap(symbol, tint, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY2(coveredPixels(image) > 16, name);
            // One colour: every drawn pixel is the tint, only its coverage varies.
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 255) {
                        QCOMPARE(pixel.rgb(), tint.rgb());
                    }
                }
            }
            QVERIFY2(!symbolIcon(symbol, tint).isNull(), name);
        }
    }

    void symbolsScaleAndFollowTheIconMode() {
        const QColor tint(0xb8, 0x39, 0x2f);
        const QPixmap sharp = symbolPixmap(QStringLiteral("tag"), tint, 16, 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(16, 16));

        const QIcon icon = symbolIcon(QStringLiteral("lock"), tint);
        const QImage normal = icon.pixmap(24, 24).toImage();
        const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
        const QImage selected = icon.pixmap(QSize(24, 24), QIcon::Selected).toImage();
        int normalAlpha = 0;
        int disabledAlpha = 0;
        bool selectedIsWhite = false;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                normalAlpha += normal.pixelColor(x, y).alpha();
                disabledAlpha += disabled.pixelColor(x, y).alpha();
                const QColor pixel = selected.pixelColor(x, y);
                selectedIsWhite = selectedIsWhite || (pixel.alpha() == 255 && pixel.rgb() == qRgb(255, 255, 255));
            }
        }
        QVERIFY(normalAlpha > 0);
        QVERIFY(disabledAlpha < normalAlpha / 2);
        QVERIFY(selectedIsWhite);
    }

    void unknownSymbolsDrawNothing() {
        QVERIFY(symbolPixmap(QStringLiteral("no.such.symbol"), Qt::red, 16).isNull());
        QVERIFY(symbolIcon(QStringLiteral("no.such.symbol"), Qt::red).isNull());
        QVERIFY(symbolPixmap(QStringLiteral("tag"), Qt::red, 0).isNull());
    }
};

QTEST_MAIN(ThemeArtworkTest)
#include "ThemeArtworkTest.moc"
