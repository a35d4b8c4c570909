/*
 * Checks the motion kit's widgets against Qt's event loop. appear() attaches an Appear effect, and
 * the tests pause its timeline and set its time by hand to read the offset and opacity.
 * motion<T>() returns a watcher that calls its callback only when the value changes, with the
 * kit's current animation set. A Reveal reports each form it takes to a callback. ContentLog
 * records those forms, and ScrolledReveal places the Reveal below a tall spacer so that the scroll
 * position decides how much of it is visible.
 */
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "TestSupport/Patience.h"
#include "VarnelMotion/Appear.h"
#include "VarnelMotion/Motion.h"
#include "VarnelMotion/MotionAnimation.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"
#include "VarnelMotion/Reveal.h"

using namespace hoardwell;

namespace {

// Keeps two vectors in step: entry i of animations is the animation that was current when the
// Reveal asked for form i.
struct ContentLog {
    std::vector<bool> forms;
    std::vector<std::optional<Animation>> animations;

    // The lambda captures this, so the log has to stay alive for as long as the Reveal can call
    // it.
    Reveal::Content recorder() {
        return [this](bool revealed) {
            forms.push_back(revealed);
            // An empty optional here means the form was set without animation.
            animations.push_back(Motion::currentAnimation());
        };
    }
};

// A scroll area whose content holds a tall spacer and, below it, the Reveal.
struct ScrolledReveal {
    QScrollArea area;
    ContentLog log;
    Reveal* reveal = nullptr;

    // The Reveal is 100 pixels tall and sits under a 2000-pixel spacer inside a 300×200 scroll
    // area, so it starts fully out of view.
    explicit ScrolledReveal(int index) {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        auto* spacer = new QWidget;
        spacer->setFixedHeight(2000);
        layout->addWidget(spacer);
        reveal = new Reveal(index, log.recorder());
        reveal->setFixedHeight(100);
        layout->addWidget(reveal);
        area.setWidget(column);
        area.setWidgetResizable(true);
        area.resize(300, 200);
    }

    void scrollToShow(int pixelsOfReveal) {
        // Puts the viewport's bottom edge pixelsOfReveal below the Reveal's top. For example, a
        // value of 20 shows the top 20 of its 100 pixels.
        area.verticalScrollBar()->setValue(reveal->y() - area.viewport()->height() + pixelsOfReveal);
    }
};

}  // namespace

class MotionViewTests : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test, so each test starts animated unless it turns reduced motion on
    // itself.
    void init() { ReduceMotion::shared().setOverride(false); }

    void appearRisesIntoPlaceAfterItsDelay() {
        QLabel label(QStringLiteral("Row"));
        // Right after appear(), before the label is shown, the effect holds the label transparent
        // and 8 pixels down.
        appear(&label, 2);
        auto* effect = qobject_cast<Appear*>(label.graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->opacity(), 0.0);
        QCOMPARE(effect->offset(), 8.0);
        // Showing the label starts the delay, so the effect has not begun yet right after this.
        label.show();
        QVERIFY(!effect->isShown());  // 70 ms later
        QVERIFY2(QTest::qWaitFor([&] { return effect->isShown(); }, testing::patienceMilliseconds),
                 "the row never began to appear");
        // The timeline is paused so that the times set below stay fixed while they are checked.
        effect->timeline()->pause();
        // The timeline's duration is the smooth animation's length in seconds, turned into
        // milliseconds and rounded up.
        QCOMPARE(effect->timeline()->duration(), static_cast<int>(std::ceil(Motion::smooth().duration() * 1000)));
        effect->timeline()->setCurrentTime(0);
        QCOMPARE(effect->offset(), 8.0);
        effect->timeline()->setCurrentTime(150);
        QVERIFY(effect->offset() > 0 && effect->offset() < 8);
        QVERIFY(effect->opacity() > 0 && effect->opacity() < 1);
        effect->timeline()->setCurrentTime(effect->timeline()->duration());
        QCOMPARE(effect->offset(), 0.0);
        QCOMPARE(effect->opacity(), 1.0);
        // Hiding and showing the label again does not replay the appearance; it stays fully
        // opaque.
        label.hide();
        label.show();
        QCOMPARE(effect->opacity(), 1.0);
    }

    void appearOnlyFadesUnderReducedMotion() {
        ReduceMotion::shared().setOverride(true);
        QLabel label(QStringLiteral("Row"));
        appear(&label, 0);
        auto* effect = qobject_cast<Appear*>(label.graphicsEffect());
        QCOMPARE(effect->offset(), 0.0);
        QCOMPARE(effect->opacity(), 0.0);
        label.show();
        QVERIFY2(QTest::qWaitFor([&] { return effect->isShown(); }, testing::patienceMilliseconds),
                 "the row never began to appear");
        effect->timeline()->pause();
        // Under reduced motion the effect is a 200 ms fade with no offset. Opacity 0.5 at 100 ms
        // means the fade is linear.
        QCOMPARE(effect->timeline()->duration(), 200);
        effect->timeline()->setCurrentTime(100);
        QCOMPARE(effect->offset(), 0.0);
        QVERIFY(std::fabs(effect->opacity() - 0.5) < 1e-6);
    }

    void motionAnimatesWhatFollowsFromAChangedValue() {
        auto label = std::make_unique<QLabel>();
        std::vector<std::pair<QString, std::optional<Animation>>> applied;
        // The callback is not called when the watcher is created, only on a later change.
        auto* watch = motion<QString>(label.get(), Motion::snappy(), QStringLiteral("Sell"), [&](const QString& value) {
            label->setText(value);
            applied.emplace_back(value, Motion::currentAnimation());
        });
        QCOMPARE(watch->parent(), label.get());
        QVERIFY(applied.empty());

        // Setting the value it already holds calls nothing.
        watch->setValue(QStringLiteral("Sell"));
        QVERIFY(applied.empty());
        watch->setValue(QStringLiteral("Hold"));
        QCOMPARE(applied.size(), size_t{1});
        QCOMPARE(applied[0].first, QStringLiteral("Hold"));
        QVERIFY(applied[0].second == Motion::snappy());
        QCOMPARE(label->text(), QStringLiteral("Hold"));
        // The change is over once applied.
        QVERIFY(!Motion::currentAnimation());

        // With reduced motion on, the change is still applied, but with no animation current.
        ReduceMotion::shared().setOverride(true);
        watch->setValue(QStringLiteral("Keep"));
        QCOMPARE(applied.size(), size_t{2});
        QVERIFY(!applied[1].second);
        QCOMPARE(label->text(), QStringLiteral("Keep"));

        // Without an animation the change is not animated either.
        ReduceMotion::shared().setOverride(false);
        int plain = 0;
        // Passing std::nullopt for the animation also applies changes with no animation current.
        auto* unanimated = motion<int>(label.get(), std::nullopt, 1, [&](const int&) {
            QVERIFY(!Motion::currentAnimation());
            ++plain;
        });
        unanimated->setValue(2);
        QCOMPARE(plain, 1);

        // The watcher is a child of the label, so destroying the label deletes the watcher too.
        QPointer<QObject> gone(watch);
        label.reset();
        QVERIFY(gone.isNull());
    }

    void revealWaitsUntilAThirdIsInView() {
        ScrolledReveal scrolled(1);
        scrolled.area.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&scrolled.area, testing::patienceMilliseconds), "the view was never shown");
        QTest::qWait(100);
        QVERIFY(!scrolled.reveal->isRevealed());
        // On first show the Reveal reports a single hidden form.
        QCOMPARE(scrolled.log.forms, std::vector<bool>{false});

        scrolled.scrollToShow(20);  // a fifth of it
        QTest::qWait(100);
        QVERIFY(!scrolled.reveal->isRevealed());

        // 40 of 100 pixels is more than a third, while 20 was less.
        scrolled.scrollToShow(40);
        QVERIFY2(QTest::qWaitFor([&] { return scrolled.reveal->isRevealed(); }, testing::patienceMilliseconds),
                 "a third in view never revealed it");
        QCOMPARE(scrolled.log.forms, (std::vector<bool>{false, true}));
        // The revealed form is applied inside the smooth animation.
        QVERIFY(scrolled.log.animations.back() == Motion::smooth());
    }

    void revealShowsItsRevealedFormAtOnceUnderReducedMotion() {
        ReduceMotion::shared().setOverride(true);
        ScrolledReveal scrolled(0);
        scrolled.area.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&scrolled.area, testing::patienceMilliseconds), "the view was never shown");
        QTest::qWait(50);
        QVERIFY(!scrolled.reveal->isRevealed());
        // Under reduced motion the first form reported is already the revealed one, while
        // isRevealed() stays false.
        QCOMPARE(scrolled.log.forms, std::vector<bool>{true});
    }
};

QTEST_MAIN(MotionViewTests)
#include "MotionViewTests.moc"
