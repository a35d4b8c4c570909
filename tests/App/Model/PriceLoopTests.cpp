// The price loop: wait, refresh, repeat; cancelling ends it after at most one more refresh.

#include <QPointer>
#include <QTest>

#include "App/Model/PriceLoop.h"
#include "App/Support/Waiting.h"

using namespace hoardwell;

class PriceLoopTests : public QObject {
    Q_OBJECT

private slots:
    void waitsThenRefreshesAgainAndAgain() {
        QObject owner;
        int refreshes = 0;
        new PriceLoop(0.05, [&](std::function<void()> done) { ++refreshes, done(); }, &owner);
        QCOMPARE(refreshes, 0);  // the loop waits first
        WAIT_FOR(refreshes >= 3, "three refreshes");
    }

    void cancelledWhileWaitingRefreshesOnceMoreAndEnds() {
        QObject owner;
        int refreshes = 0;
        QPointer<PriceLoop> loop = new PriceLoop(900, [&](std::function<void()> done) { ++refreshes, done(); }, &owner);
        loop->cancel();
        QCOMPARE(refreshes, 1);
        WAIT_FOR(loop.isNull(), "the cancelled loop to end");
        QCOMPARE(refreshes, 1);
    }

    void cancelledWhileRefreshingEndsAfterThatRefresh() {
        QObject owner;
        int refreshes = 0;
        std::function<void()> pending;
        QPointer<PriceLoop> loop = new PriceLoop(
            0.01, [&](std::function<void()> done) { ++refreshes, pending = std::move(done); }, &owner);
        WAIT_FOR(refreshes == 1, "the first refresh");
        loop->cancel();
        pending();
        WAIT_FOR(loop.isNull(), "the cancelled loop to end");
        QTest::qWait(50);  // a short look for a refresh that should not come
        QCOMPARE(refreshes, 1);
    }
};

QTEST_MAIN(PriceLoopTests)
#include "PriceLoopTests.moc"
