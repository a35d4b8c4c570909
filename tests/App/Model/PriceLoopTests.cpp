// The price loop: wait, refresh, repeat; cancelling ends it after at most one more refresh.

#include <QPointer>
#include <QTest>

#include "App/Model/PriceLoop.h"

using namespace hoardwell;

class PriceLoopTests : public QObject {
    Q_OBJECT

private slots:
    void waitsThenRefreshesAgainAndAgain() {
        QObject owner;
        int refreshes = 0;
        new PriceLoop(0.05, [&](std::function<void()> done) { ++refreshes, done(); }, &owner);
        QCOMPARE(refreshes, 0);  // the loop waits first
        QVERIFY(QTest::qWaitFor([&] { return refreshes >= 3; }, 5000));
    }

    void cancelledWhileWaitingRefreshesOnceMoreAndEnds() {
        QObject owner;
        int refreshes = 0;
        QPointer<PriceLoop> loop = new PriceLoop(900, [&](std::function<void()> done) { ++refreshes, done(); }, &owner);
        loop->cancel();
        QCOMPARE(refreshes, 1);
        QVERIFY(QTest::qWaitFor([&] { return loop.isNull(); }, 2000));
        QCOMPARE(refreshes, 1);
    }

    void cancelledWhileRefreshingEndsAfterThatRefresh() {
        QObject owner;
        int refreshes = 0;
        std::function<void()> pending;
        QPointer<PriceLoop> loop = new PriceLoop(
            0.01, [&](std::function<void()> done) { ++refreshes, pending = std::move(done); }, &owner);
        QVERIFY(QTest::qWaitFor([&] { return refreshes == 1; }, 2000));
        loop->cancel();
        pending();
        QVERIFY(QTest::qWaitFor([&] { return loop.isNull(); }, 2000));
        QTest::qWait(50);
        QCOMPARE(refreshes, 1);
    }
};

QTEST_MAIN(PriceLoopTests)
#include "PriceLoopTests.moc"
