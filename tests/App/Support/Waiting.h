#pragma once

#include <QString>
#include <QTest>

#include "TestSupport/Patience.h"

class QWidget;

namespace hoardwell::apptest {

// The failure text of a wait that reached the patience ceiling, naming what it waited for.
QString notInTime(const char* what);

// Whether the window was exposed within the patience.
bool exposed(QWidget* window);

// Delivers what is posted to the event loop and what that posts in turn, until a round
// delivers nothing: a layout request climbs the widget tree a level a round. It counts
// rounds, not time, so a busy machine delivers as much as an idle one.
void deliverPostedEvents();

}  // namespace hoardwell::apptest

// Waits on the event loop until `condition` holds; reaching the patience ceiling fails the
// test with a text naming `what`.
#define WAIT_FOR(condition, what)                                                                               \
    QVERIFY2(QTest::qWaitFor([&]() -> bool { return (condition); }, ::hoardwell::testing::patienceMilliseconds), \
             qPrintable(::hoardwell::apptest::notInTime(what)))
