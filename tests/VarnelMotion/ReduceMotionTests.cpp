#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

#include "VarnelMotion/AnimatedNumber.h"
#include "VarnelMotion/Appear.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;

// The desktop is a stand-in `gsettings` first on PATH: it logs each question and prints
// the answer file's text, or fails when there is none. The first test runs while nothing
// has asked the desktop yet.
class ReduceMotionTests : public QObject {
    Q_OBJECT

    QTemporaryDir desktop;

    QString path(const char* name) const { return desktop.filePath(QString::fromLatin1(name)); }

    void answer(const QByteArray& text) {
        QFile file(path("answer"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    int questions() const {
        QFile file(path("questions"));
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }

    static QString money(double value) { return QString::number(static_cast<long long>(value)) + u'g'; }

private slots:
    void initTestCase() {
        QVERIFY(desktop.isValid());
        QFile script(path("gsettings"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "echo \"$*\" >> \"$(dirname \"$0\")/questions\"\n"
                     "cat \"$(dirname \"$0\")/answer\" 2>/dev/null || exit 1\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", desktop.path().toLocal8Bit() + ":" + qgetenv("PATH"));
    }

    // First, while nothing has asked the desktop yet in this process.
    void theFirstNumberShownAlreadyFollowsTheDesktop() {
        answer("false\n");
        AnimatedNumber number(1000, money);
        bool counted = false;
        connect(number.countingTimeline(), &QAbstractAnimation::stateChanged, this,
                [&](QAbstractAnimation::State state) { counted |= state == QAbstractAnimation::Running; });
        number.show();
        QVERIFY(QTest::qWaitForWindowExposed(&number));
        QTRY_COMPARE(number.text(), QStringLiteral("1000g"));
        QCOMPARE(number.opacity(), 1.0);
        QVERIFY(!counted);
    }

    void turningAnimationsOffStopsACountUnasked() {
        answer("true\n");
        ReduceMotion::shared().setOverride(std::nullopt);
        QTRY_VERIFY(!ReduceMotion::shared().isOn());
        QTest::qWait(300);
        AnimatedNumber number(5000, money);
        number.show();
        QTRY_COMPARE(number.countingTimeline()->state(), QAbstractAnimation::Running);
        // The count is held a fifth of the way in while the desktop turns animations off.
        number.countingTimeline()->pause();
        number.countingTimeline()->setCurrentTime(100);
        QVERIFY(number.displayedNumber() < 5000);
        answer("false\n");
        QTRY_COMPARE(number.countingTimeline()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(number.displayedNumber(), 5000.0);
        QCOMPARE(number.text(), QStringLiteral("5000g"));
        QCOMPARE(number.opacity(), 1.0);
    }

    void asksInTheBackgroundOnlyWhenTheAnswerIsOld() {
        ReduceMotion& motion = ReduceMotion::shared();
        motion.setOverride(false);
        answer("false\n");
        const int asked = questions();
        QSignalSpy changes(&motion, &ReduceMotion::changed);
        motion.setOverride(std::nullopt);
        // The answer comes through the event loop: the flag is the old one until then.
        QCOMPARE(motion.isOn(), false);
        QVERIFY(changes.wait(5000));
        QCOMPARE(changes.takeFirst().first().toBool(), true);
        QCOMPARE(questions(), asked + 1);
        QFile log(path("questions"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().endsWith("get org.gnome.desktop.interface enable-animations\n"));

        // A fresh answer is not asked for again; an old one is.
        answer("true\n");
        QCOMPARE(motion.refresh(), true);
        QTest::qWait(100);
        QCOMPARE(questions(), asked + 1);
        QTest::qWait(250);
        QCOMPARE(motion.refresh(), true);
        QVERIFY(changes.wait(5000));
        QCOMPARE(changes.takeFirst().first().toBool(), false);
        QCOMPARE(questions(), asked + 2);
    }

    void aSourceOfOnesOwnIsFollowedWhileMotionPlays() {
        ReduceMotion& motion = ReduceMotion::shared();
        auto desktop = std::make_shared<std::atomic<bool>>(false);
        auto asked = std::make_shared<std::atomic<int>>(0);
        motion.setSource([desktop, asked] {
            ++*asked;
            return std::optional<bool>(desktop->load());
        });
        bool ran = false;
        motion.whenCurrent(this, [&] { ran = true; });
        QTRY_VERIFY(ran);
        QCOMPARE(motion.isOn(), false);

        // Idle, nothing is asked; while a motion plays, the flag is kept current.
        QTest::qWait(400);
        const int idle = asked->load();
        QTest::qWait(300);
        QCOMPARE(asked->load(), idle);
        MotionTimeline timeline;
        timeline.run(Animation::easeInOut(10));
        desktop->store(true);
        QTRY_VERIFY(motion.isOn());
        timeline.stop();
        // A question already on its way is answered before the desktop changes again.
        QTest::qWait(200);
        desktop->store(false);
        QTest::qWait(400);
        QVERIFY(motion.isOn());
        motion.setSource(&ReduceMotion::askDesktop);
    }

    void appearComesInTheWayTheDesktopSaysWhenItStarts() {
        ReduceMotion& motion = ReduceMotion::shared();
        motion.setOverride(false);
        motion.setOverride(std::nullopt);
        // A slow desktop that has turned animations off since it was last asked.
        motion.setSource([] {
            QThread::msleep(100);
            return std::optional<bool>(true);
        });
        QLabel label(QStringLiteral("Row"));
        appear(&label, 0);
        auto* effect = qobject_cast<Appear*>(label.graphicsEffect());
        label.show();
        QTRY_VERIFY(effect->isShown());
        QCOMPARE(effect->timeline()->duration(), 200);
        QCOMPARE(effect->offset(), 0.0);
        motion.setSource(&ReduceMotion::askDesktop);
    }

    void aFixedFlagWinsOverALateAnswer() {
        ReduceMotion& motion = ReduceMotion::shared();
        answer("true\n");
        QSignalSpy answers(&motion, &ReduceMotion::answered);
        motion.setOverride(std::nullopt);
        QVERIFY(answers.wait(5000));
        QVERIFY(!motion.isOn());
        // Old enough to be asked for again.
        QTest::qWait(300);
        const int asked = questions();
        answer("false\n");
        QSignalSpy changes(&motion, &ReduceMotion::changed);
        motion.refresh();
        motion.setOverride(false);
        QTRY_COMPARE(questions(), asked + 1);
        QTest::qWait(200);
        QCOMPARE(motion.isOn(), false);
        QCOMPARE(changes.count(), 0);
    }

    void anUnreadableSettingLeavesMotionOn() {
        ReduceMotion& motion = ReduceMotion::shared();
        QFile::remove(path("answer"));
        const int asked = questions();
        QSignalSpy changes(&motion, &ReduceMotion::changed);
        motion.setOverride(std::nullopt);
        QTRY_COMPARE(questions(), asked + 1);
        QTest::qWait(200);
        QCOMPARE(motion.isOn(), false);
        QCOMPARE(changes.count(), 0);
    }
};

QTEST_MAIN(ReduceMotionTests)
#include "ReduceMotionTests.moc"
