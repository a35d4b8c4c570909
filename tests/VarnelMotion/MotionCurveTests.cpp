#include <QtTest>
#include <stdexcept>

#include "VarnelMotion/Motion.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;

// Reference values: Qt's QEasingCurve::BezierSpline for the counting curve and the
// closed-form springs with ω0 = 2π / response, as measured independently.
class MotionCurveTests : public QObject {
    Q_OBJECT

private slots:
    void staggerClampsTheIndex() {
        const std::pair<int, double> cases[] = {{-3, 0}, {0, 0}, {1, 0.035}, {2, 0.07}, {8, 0.28}, {100, 0.28}};
        for (auto [index, delay] : cases) QVERIFY2(qFuzzyCompare(1 + Motion::stagger(index), 1 + delay), qPrintable(QString::number(index)));
    }

    void countingCurveFollowsItsControlPoints() {
        const Animation curve = Animation::timingCurve({0.2, 0.8}, {0.2, 1.0}, 0.5);
        const std::pair<double, double> points[] = {{0.05, 0.3967}, {0.125, 0.7673}, {0.25, 0.9461}, {0.375, 0.9911}};
        for (auto [elapsed, progress] : points)
            QVERIFY2(std::fabs(curve.progress(elapsed) - progress) < 0.0005, qPrintable(QString::number(elapsed)));
        QCOMPARE(curve.progress(0), 0.0);
        QCOMPARE(curve.progress(-1), 0.0);
        QCOMPARE(curve.progress(0.5), 1.0);
        QCOMPARE(curve.progress(7), 1.0);
        QCOMPARE(curve.progress(std::nan("")), 0.0);
    }

    void springsSettleAsMeasured() {
        QVERIFY(std::fabs(Motion::snappy().duration() - 0.418) < 0.003);
        QVERIFY(std::fabs(Motion::smooth().duration() - 0.661) < 0.003);
        double snappyPeak = 0, smoothPeak = 0;
        for (double t = 0; t < 1; t += 0.001) {
            snappyPeak = std::max(snappyPeak, Motion::snappy().progress(t));
            smoothPeak = std::max(smoothPeak, Motion::smooth().progress(t));
        }
        QVERIFY(std::fabs(snappyPeak - 1.0063) < 0.0005);  // slight overshoot
        QCOMPARE(smoothPeak, 1.0);                          // critically damped: none
        QCOMPARE(Motion::smooth().progress(Motion::smooth().duration()), 1.0);
    }

    void fadeIsASymmetricEaseOfAFifthOfASecond() {
        QCOMPARE(Motion::fade().duration(), 0.2);
        QVERIFY(std::fabs(Motion::fade().progress(0.1) - 0.5) < 1e-6);
        QVERIFY(Motion::fade().progress(0.02) < 0.05);
    }

    void withMotionAnimatesUnlessReduced() {
        ReduceMotion::shared().setOverride(false);
        int runs = 0;
        std::optional<Animation> during;
        const int result = withMotion(Motion::snappy(), [&] {
            ++runs;
            during = Motion::currentAnimation();
            return 42;
        });
        QCOMPARE(result, 42);
        QCOMPARE(runs, 1);
        QVERIFY(during == Motion::snappy());
        QVERIFY(!Motion::currentAnimation());

        withMotion(std::nullopt, [&] { during = Motion::currentAnimation(); });
        QVERIFY(!during);

        ReduceMotion::shared().setOverride(true);
        runs = 0;
        QCOMPARE(withMotion(Motion::smooth(), [&] {
                     ++runs;
                     during = Motion::currentAnimation();
                     return QStringLiteral("done");
                 }),
                 QStringLiteral("done"));
        QCOMPARE(runs, 1);
        QVERIFY(!during);
        QVERIFY(Motion::isReduced());
    }

    void withMotionPassesErrorsOnAndEndsItsChange() {
        ReduceMotion::shared().setOverride(false);
        bool thrown = false;
        try {
            withMotion(Motion::fade(), []() -> int { throw std::runtime_error("no"); });
        } catch (const std::runtime_error& error) {
            thrown = std::string(error.what()) == "no";
        }
        QVERIFY(thrown);
        QVERIFY(!Motion::currentAnimation());
    }
};

QTEST_GUILESS_MAIN(MotionCurveTests)
#include "MotionCurveTests.moc"
