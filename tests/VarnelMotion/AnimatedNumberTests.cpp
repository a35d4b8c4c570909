#include <QtTest>

#include "VarnelMotion/AnimatedNumber.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;

namespace {

// The counting curve's share of the way at 125 ms of 500 (Qt's BezierSpline easing with
// the same control points gives 0.7673).
constexpr double quarterWay = 0.7673;

QString money(double value) { return QString::number(static_cast<long long>(value)) + u'g'; }

bool near(double actual, double expected) { return std::fabs(actual - expected) < 0.05 * std::max(1.0, std::fabs(expected) / 100); }

// Holds the count's clock still at a time, as if the event loop had reached it.
void stepTo(AnimatedNumber& number, int milliseconds) {
    number.countingTimeline()->pause();
    number.countingTimeline()->setCurrentTime(milliseconds);
}

}  // namespace

class AnimatedNumberTests : public QObject {
    Q_OBJECT

private slots:
    void init() { ReduceMotion::shared().setOverride(false); }

    void hiddenAndZeroUntilFirstShown() {
        AnimatedNumber number(1000, money);
        number.setValue(1200);
        QCOMPARE(number.displayedNumber(), 0.0);
        QCOMPARE(number.opacity(), 0.0);
        QCOMPARE(number.text(), QStringLiteral("0g"));
        QCOMPARE(number.accessibleName(), QStringLiteral("1200g"));
        QCOMPARE(number.countingTimeline()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(number.textFormat(), Qt::PlainText);
    }

    void countsUpFromZeroWhenShown() {
        AnimatedNumber number(1000, money);
        number.show();
        QCOMPARE(number.countingTimeline()->state(), QAbstractAnimation::Running);
        QCOMPARE(number.countingTimeline()->duration(), 500);
        stepTo(number, 0);
        QCOMPARE(number.displayedNumber(), 0.0);
        stepTo(number, 125);
        QVERIFY2(near(number.displayedNumber(), 1000 * quarterWay), qPrintable(QString::number(number.displayedNumber())));
        QVERIFY(near(number.opacity() * 100, quarterWay * 100));
        QCOMPARE(number.text(), money(number.displayedNumber()));
        QCOMPARE(number.accessibleName(), QStringLiteral("1000g"));
        stepTo(number, 500);
        QCOMPARE(number.displayedNumber(), 1000.0);
        QCOMPARE(number.opacity(), 1.0);
        QCOMPARE(number.text(), QStringLiteral("1000g"));
    }

    void showingAgainDoesNotCountAgain() {
        AnimatedNumber number(300, money);
        number.show();
        stepTo(number, 500);
        number.hide();
        number.show();
        QCOMPARE(number.displayedNumber(), 300.0);
        QVERIFY(number.countingTimeline()->state() != QAbstractAnimation::Running);
    }

    void anInterruptionCountsOnFromTheNumberOnScreen() {
        AnimatedNumber number(1000, money);
        number.show();
        stepTo(number, 125);
        const double onScreen = number.displayedNumber();
        number.setValue(2000);
        QCOMPARE(number.accessibleName(), QStringLiteral("2000g"));
        stepTo(number, 0);
        QVERIFY(near(number.displayedNumber(), onScreen));
        QVERIFY(number.opacity() > 0.7);  // the fade goes on from where it was
        stepTo(number, 125);
        QVERIFY(near(number.displayedNumber(), onScreen + (2000 - onScreen) * quarterWay));
        stepTo(number, 500);
        QCOMPARE(number.displayedNumber(), 2000.0);
        QCOMPARE(number.opacity(), 1.0);
    }

    void aLaterValueCountsFromTheOldOne() {
        AnimatedNumber number(1000, money);
        number.show();
        stepTo(number, 500);
        number.setValue(-200);
        stepTo(number, 125);
        QVERIFY(near(number.displayedNumber(), 1000 + (-200 - 1000) * quarterWay));
        QCOMPARE(number.opacity(), 1.0);
        QCOMPARE(number.accessibleName(), QStringLiteral("-200g"));
    }

    void reducedMotionShowsTheValueAtOnce() {
        ReduceMotion::shared().setOverride(true);
        AnimatedNumber number(1000, money);
        QCOMPARE(number.displayedNumber(), 1000.0);
        QCOMPARE(number.opacity(), 1.0);
        QCOMPARE(number.text(), QStringLiteral("1000g"));
        number.show();
        QCOMPARE(number.countingTimeline()->state(), QAbstractAnimation::Stopped);
        number.setValue(50);
        QCOMPARE(number.text(), QStringLiteral("50g"));
        QCOMPARE(number.countingTimeline()->state(), QAbstractAnimation::Stopped);
    }

    void turningReduceMotionOnEndsACount() {
        AnimatedNumber number(1000, money);
        number.show();
        stepTo(number, 125);
        ReduceMotion::shared().setOverride(true);
        QCOMPARE(number.text(), QStringLiteral("1000g"));
        ReduceMotion::shared().setOverride(false);
        QCOMPARE(number.displayedNumber(), 1000.0);
        QCOMPARE(number.opacity(), 1.0);
    }
};

QTEST_MAIN(AnimatedNumberTests)
#include "AnimatedNumberTests.moc"
