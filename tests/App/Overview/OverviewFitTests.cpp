// The overview at the widths the main window gives it, from the narrowest (minimum window with
// the inspector open) to a wide pane, with amounts from four to seven digits of gold: every
// amount is shown whole (an ellipsis only as the last resort) and everything can be scrolled to.

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "App/Support/DemoModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Main/MainWindow.h"
#include "App/Views/Overview/OverviewView.h"
#include "App/Views/Overview/ValueTile.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/UUID.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

// The present the model is given, so anything that depends on the clock renders the same on every
// run and in every row.
constexpr Date fixedNow{1796126400};
// Amounts in the snapshot are in copper; with 10000 copper to the gold, 7580 gold becomes
// 75,800,000 copper.
constexpr int64_t copperPerGold = 10000;

const QStringList tileIdentifiers = {"overview.gold", "overview.value", "overview.sell", "overview.hold"};

// Builds a snapshot whose tile amounts all scale with the given gold. The test expects the gold
// tile to show the sum of the characters' first money field (copper plus a third of it) and the
// value tile to show the sum of their second (copper plus 250000). Both lists carry copper, and
// two warnings and a character with two professions give the cards below the tiles real text to
// lay out.
InventorySnapshot snapshotWorth(int64_t gold) {
    const int64_t copper = gold * copperPerGold;
    InventorySnapshot snapshot;
    snapshot.characters = {
        {"Ysolde", "Emberwatch", "Horde", "DEATH KNIGHT", copper, copper, {{"Tailoring", 75, 100}, {"Enchanting", 1, 100}}},
        {"Korrik", "Duskhaven", "Alliance", "priest", copper / 3, 250000, {}}};
    // The sell and hold totals are both exactly the scaled amount, so those two tiles are expected
    // to show `copper` unchanged.
    snapshot.totals = {{Decision::sell, 3, copper}, {Decision::hold, 1, copper}};
    snapshot.warnings = {{"mail", InventoryWarning::Kind::mailExpiring, InventoryWarning::Severity::critical,
                          "3 mails expire within a day on Ysolde", {}},
                         {"stale", InventoryWarning::Kind::pricesStale, InventoryWarning::Severity::info,
                          "Prices are more than a day old", {}}};
    return snapshot;
}

// True when a column of the picture differs from the tile's background beside the text.
bool columnHasInk(const QImage& picture, int x, int top, int bottom, QRgb background) {
    // The scan is inclusive at both ends and stops at the first pixel that differs, so a single
    // stray pixel is enough to count as ink.
    for (int y = top; y <= bottom; ++y) {
        const QRgb pixel = picture.pixel(x, y);
        // Compares the summed absolute difference of red, green and blue against a tolerance of 24
        // and ignores alpha, so slight antialiasing or gradients in the tile background do not
        // count as ink.
        if (std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
                std::abs(qBlue(pixel) - qBlue(background)) > 24)
            return true;
    }
    return false;
}

}  // namespace

class OverviewFitTests : public QObject {
    Q_OBJECT

private slots:
    // Motion reduction is forced on for the whole run so the amounts are read as they are set, not
    // partway through a change.
    void initTestCase() { ReduceMotion::shared().setOverride(true); }

    void everyAmountWholeAndEverythingReachable_data() {
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<qint64>("gold");
        // Four pane widths times four amounts gives 16 rows, named for example "330 px, 7580g".
        // The amounts cover four to seven digits of gold, and 330 is the narrowest width in the
        // grid.
        for (int width : {330, 530, 669, 1000})
            for (qint64 gold : {7580, 12346, 123456, 9999999})
                QTest::addRow("%d px, %lldg", width, gold) << width << gold;
    }
    void everyAmountWholeAndEverythingReachable() {
        QFETCH(int, paneWidth);
        QFETCH(qint64, gold);
        testing::TemporaryFolder temporary;
        // A fresh UUID in the name keeps each row's environment apart from every other row and
        // every earlier run.
        AppEnvironment environment = isolatedEnvironment(temporary.path, "OverviewFit-" + makeUUID());
        environment.fixedNow = fixedNow;
        AppModel model(std::move(environment));
        OverviewView view(model);
        // The theme scope is parented to the view, so it is destroyed together with it.
        new ThemeScope(&view, model);
        view.resize(paneWidth, 560);
        view.show();
        // The view must be exposed before the snapshot arrives so the layout works with real
        // viewport and scroll bar sizes.
        QVERIFY2(exposed(&view), qPrintable(notInTime("the overview to be exposed")));
        view.setSnapshot(std::make_shared<const InventorySnapshot>(snapshotWorth(gold)));
        // Lets the posted layout and resize events run, so the geometry checked below is final.
        deliverPostedEvents();

        // Every tile, card and row lies inside the scrolled content, and all of that content
        // can be scrolled into view.
        QWidget* content = view.widget();
        // Everything scrollable lies within the viewport plus the scroll range, and the range
        // counts only while its bar is shown. For example, a 314 px viewport with a visible
        // horizontal bar whose maximum is 120 reaches up to x 433.
        const int reachableWidth = view.viewport()->width() +
                                   (view.horizontalScrollBar()->isVisible() ? view.horizontalScrollBar()->maximum() : 0);
        const int reachableHeight = view.viewport()->height() +
                                    (view.verticalScrollBar()->isVisible() ? view.verticalScrollBar()->maximum() : 0);
        QStringList parts = tileIdentifiers;
        parts << "overview.warnings" << "warning.mailExpiring" << "warning.pricesStale" << "overview.characters"
              << "character.Ysolde" << "character.Korrik" << "overview.priceSources";
        for (const QString& identifier : parts) {
            QWidget* part = view.findChild<QWidget*>(identifier);
            QVERIFY2(part, qPrintable(identifier));
            // A tile's identifier names its number label, so the tile itself is that label's
            // parent.
            if (tileIdentifiers.contains(identifier)) part = part->parentWidget();
            // The part's rectangle in the scrolled content's coordinates, which is the frame that
            // the reachable size is measured in.
            const QRect rect(part->mapTo(content, QPoint(0, 0)), part->size());
            QVERIFY2(content->rect().contains(rect), qPrintable(identifier));
            QVERIFY2(rect.right() < reachableWidth && rect.bottom() < reachableHeight,
                     qPrintable(identifier + QStringLiteral(" ends at x ") + QString::number(rect.right()) +
                                QStringLiteral(", reachable up to ") + QString::number(reachableWidth)));
            // The tiles keep to the width seen at once, so none is cut at the pane's edge.
            if (tileIdentifiers.contains(identifier))
                QVERIFY2(rect.right() < view.viewport()->width(), qPrintable(identifier + " reaches past the pane"));
            // Nothing inside a card is pushed past the card's edge.
            for (QWidget* child : part->findChildren<QWidget*>())
                if (child->isVisible())
                    QVERIFY2(QRect(child->mapTo(part, QPoint(0, 0)), child->size()).right() <= part->width(),
                             qPrintable(identifier + " holds " + child->objectName() + " past its edge"));
        }

        // The narrowest pane with a seven-digit amount is the only combination allowed to cut a
        // number.
        const bool lastResort = paneWidth == 330 && gold == 9999999;
        for (const QString& identifier : tileIdentifiers) {
            auto* number = view.findChild<QLabel*>(identifier);
            QVERIFY(number);
            const int64_t copper = gold * copperPerGold;
            // The expected amount per tile follows snapshotWorth. At 12346 gold, copper is
            // 123,460,000, so the gold tile expects shortForm(123,460,000 + 41,153,333) and the
            // value tile expects shortForm(123,710,000).
            const int64_t shown = identifier == QStringLiteral("overview.gold")    ? copper + copper / 3
                                  : identifier == QStringLiteral("overview.value") ? copper + 250000
                                                                                   : copper;
            QCOMPARE(number->text(), QString::fromStdString(Money::shortForm(shown)));
            const QRect area = number->contentsRect();
            const QFontMetrics metrics(number->font());
            // The bounding rect of the glyphs as drawn, which can be wider than the advance when
            // the last glyph overhangs.
            const QRect inked = metrics.boundingRect(number->text());
            // The ink must end strictly before the contents' right edge, and its height may exceed
            // the contents by at most 2 px before it counts as cut.
            const bool fits = area.left() + inked.right() < area.right() && inked.height() <= area.height() + 2;
            if (!fits) {
                QVERIFY2(lastResort, qPrintable(identifier + " cut: " + number->text() + " in " +
                                                QString::number(area.width()) + " px at " +
                                                QString::number(number->font().pixelSize()) + " px"));
                // When a number is cut in the allowed case, the text must really be too wide:
                // eliding it to the area's width has to produce a trailing ellipsis.
                QVERIFY(metrics.elidedText(number->text(), Qt::ElideRight, area.width()).endsWith(u'…'));
            }

            // The last columns of the number's place show the tile, not part of a glyph.
            auto* tile = qobject_cast<ValueTile*>(number->parentWidget());
            QVERIFY(tile);
            // The grab is taken at the device pixel ratio, so every logical coordinate below is
            // scaled by `ratio` before pixels are read.
            const QImage picture = tile->grab().toImage();
            const qreal ratio = picture.devicePixelRatio();
            const QRect place(number->mapTo(tile, area.topLeft()), area.size());
            // The background is sampled 4 logical px in from the tile's left edge, at the height
            // of the number's centre, where it is taken to be free of text.
            const QRgb background = picture.pixel(int(4 * ratio), int(place.center().y() * ratio));
            // Checks the last two logical columns of the number's contents area. Any ink there
            // means a glyph runs into the edge even when the metrics say the text fits.
            for (int x = place.right() - 1; x <= place.right(); ++x)
                QVERIFY2(!columnHasInk(picture, int(x * ratio), int(place.top() * ratio), int(place.bottom() * ratio),
                                       background),
                         qPrintable(identifier + " has ink in its last column"));
        }
    }

    // Beside the inspector, the demo account's overview wraps its text cards to the pane: at
    // the minimum size every warning, the raid note and the price sources are read without
    // scrolling sideways (only the characters' money columns may need it), and at the default
    // size every character's name and class are whole.
    void textCardsWrapToThePaneBesideTheInspector_data() {
        // The requested content size. A 1 by 1 size leaves the main window at whatever minimum it
        // enforces.
        QTest::addColumn<QSize>("contentSize");
        QTest::newRow("minimum size") << QSize(1, 1);
        QTest::newRow("default size") << MainWindow::defaultContentSize;
    }
    void textCardsWrapToThePaneBesideTheInspector() {
        QFETCH(QSize, contentSize);
        // The demo account is loaded under a unique name so its files do not collide with other
        // runs.
        apptest::DemoModel demo("OverviewFitBesideInspector-" + makeUUID());
        demo.load();
        MainWindow window(demo.model(), [] {});
        new ThemeScope(&window, demo.model());
        window.resizeContent(contentSize);
        window.show();
        QVERIFY2(exposed(&window), qPrintable(notInTime("the main window to be exposed")));
        // Selecting an item opens the inspector, which narrows the overview pane that is measured
        // below.
        window.setSelectedItem(demo.model().snapshot()->items.front().id);
        deliverPostedEvents();

        auto* view = window.findChild<OverviewView*>();
        QVERIFY(view && view->isVisible());
        QWidget* viewport = view->viewport();
        QStringList cards{"overview.warnings", "overview.raidNote", "overview.priceSources"};
        int texts = 0;
        for (const QString& identifier : cards) {
            QWidget* card = view->findChild<QWidget*>(identifier);
            QVERIFY2(card, qPrintable(identifier));
            for (QLabel* label : card->findChildren<QLabel*>()) {
                // Empty or hidden labels are skipped, since they take no part in the wrapping
                // checks.
                if (label->text().isEmpty() || !label->isVisible()) continue;
                ++texts;
                // The label's span in viewport coordinates. It must start at or after 0 and end
                // before the viewport's width, so the text is read without scrolling sideways.
                const QRect shown(label->mapTo(viewport, QPoint(0, 0)), label->size());
                QVERIFY2(shown.left() >= 0 && shown.right() < viewport->width(),
                         qPrintable(QStringLiteral("%1 \"%2\" spans x %3..%4 of a %5 px pane")
                                        .arg(identifier, label->text())
                                        .arg(shown.left())
                                        .arg(shown.right())
                                        .arg(viewport->width())));
                // A wrapped label's content height must hold all the lines its width needs,
                // otherwise the bottom lines are clipped.
                QVERIFY2(label->heightForWidth(label->contentsRect().width()) <= label->contentsRect().height(),
                         qPrintable(identifier + " \"" + label->text() + "\" is cut below"));
            }
        }
        // Requires at least four checked texts, so the test cannot pass by finding nothing to
        // check.
        QVERIFY(texts >= 4);

        // The whole-name check runs only at the default size. At the minimum size the character
        // rows may need horizontal scrolling.
        if (contentSize != MainWindow::defaultContentSize) return;
        for (const auto& character : demo.model().snapshot()->characters) {
            auto* row = view->findChild<QWidget*>(QStringLiteral("character.") + QString::fromStdString(character.name));
            QVERIFY(row);
            for (QLabel* label : row->findChildren<QLabel*>()) {
                // Compares the advance of the full text against the label's contents width, so a
                // name or class that is elided or clipped fails the check.
                const int needed = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(needed <= label->contentsRect().width(),
                         qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3")
                                        .arg(label->text())
                                        .arg(needed)
                                        .arg(label->contentsRect().width())));
            }
        }
    }
};

QTEST_MAIN(OverviewFitTests)
#include "OverviewFitTests.moc"
