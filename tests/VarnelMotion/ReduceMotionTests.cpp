#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;

// The desktop is a stand-in `gsettings` first on PATH: it logs each question and prints
// the answer file's text, or fails when there is none.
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

    void followsTheDesktopWithoutWaitingForIt() {
        ReduceMotion& motion = ReduceMotion::shared();
        QSignalSpy changes(&motion, &ReduceMotion::changed);
        answer("false\n");
        motion.setOverride(std::nullopt);
        // The answer comes through the event loop: the flag is off until then.
        QCOMPARE(motion.isOn(), false);
        QVERIFY(changes.wait(5000));
        QCOMPARE(changes.takeFirst().first().toBool(), true);
        QCOMPARE(motion.isOn(), true);
        QCOMPARE(questions(), 1);
        QFile log(path("questions"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("get org.gnome.desktop.interface enable-animations\n"));

        // Asked again only once a second has passed.
        answer("true\n");
        motion.refresh();
        QCOMPARE(motion.isOn(), true);
        QTest::qWait(100);
        QCOMPARE(questions(), 1);
        QTest::qWait(1000);
        QCOMPARE(motion.refresh(), true);
        QVERIFY(changes.wait(5000));
        QCOMPARE(changes.takeFirst().first().toBool(), false);
        QCOMPARE(questions(), 2);
    }

    void aFixedFlagWinsOverALateAnswer() {
        ReduceMotion& motion = ReduceMotion::shared();
        QTest::qWait(1100);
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

QTEST_GUILESS_MAIN(ReduceMotionTests)
#include "ReduceMotionTests.moc"
