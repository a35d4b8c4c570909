#include "App/Support/Waiting.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QWidget>

namespace hoardwell::apptest {

QString notInTime(const char* what) {
    return QStringLiteral("waited %1 s for %2").arg(testing::patienceMilliseconds / 1000).arg(QString::fromUtf8(what));
}

bool exposed(QWidget* window) { return QTest::qWaitForWindowExposed(window, testing::patienceMilliseconds); }

void deliverPostedEvents() {
    // A bound on the rounds: a busy repeating timer could give every round something to deliver.
    for (int round = 0; round < 100; ++round) {
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) break;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace hoardwell::apptest
