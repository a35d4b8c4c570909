#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport/RequireTool.h"
#include "VarnelMotion/AnimatedNumber.h"
#include "VarnelMotion/Appear.h"
#include "VarnelMotion/Motion.h"
#include "VarnelMotion/MotionAnimation.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"
#include "VarnelMotion/Reveal.h"

using namespace hoardwell;

// The desktop is a stand-in `gsettings` first on PATH. "get" logs the question and prints
// the answer file's text, or fails when there is none; "monitor" logs the question and, like
// the real one, prints "enable-animations: <value>" each time the answer file changes. The
// first test runs while nothing has asked the desktop yet.
class ReduceMotionTests : public QObject {
    Q_OBJECT

    QTemporaryDir desktop;

    QString path(const char* name) const { return desktop.filePath(QString::fromLatin1(name)); }

    // What the desktop's enable-animations says: "true\n", "false\n", or nothing readable.
    void answer(const QByteArray& text) {
        QFile file(path("answer"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    int questions(const QByteArray& kind) const {
        QFile file(path("questions"));
        if (!file.open(QIODevice::ReadOnly)) return 0;
        int count = 0;
        for (const QByteArray& line : file.readAll().split('\n')) count += line.startsWith(kind);
        return count;
    }

    // The kit follows the desktop, which says `reduce`, and has taken it in.
    void settleOn(bool reduce) {
        ReduceMotion::shared().setOverride(std::nullopt);
        answer(reduce ? "false\n" : "true\n");
        QTRY_COMPARE(Motion::isReduced(), reduce);
    }

    static QString money(double value) { return QString::number(static_cast<long long>(value)) + u'g'; }

    static QString firstCall(const QString& call) {
        QProcess process;
        process.start(QStringLiteral(FIRST_MOTION_CALL), {call});
        if (!process.waitForFinished(20000)) return QStringLiteral("no answer");
        return QString::fromLatin1(process.readAllStandardOutput().trimmed());
    }

private slots:
    void initTestCase() {
        QVERIFY(desktop.isValid());
        QFile script(path("gsettings"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "here=$(dirname \"$0\")\n"
                     "echo \"$*\" >> \"$here/questions\"\n"
                     "if [ \"$1\" = monitor ]; then\n"
                     "  last=$(cat \"$here/answer\" 2>/dev/null)\n"
                     "  while :; do\n"
                     "    now=$(cat \"$here/answer\" 2>/dev/null)\n"
                     "    [ \"$now\" != \"$last\" ] && echo \"$3: $now\" && last=$now\n"
                     "    sleep 0.02\n"
                     "  done\n"
                     "fi\n"
                     "cat \"$here/answer\" 2>/dev/null || exit 1\n");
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
        QCOMPARE(number.text(), QStringLiteral("1000g"));
        QCOMPARE(number.opacity(), 1.0);
        QVERIFY(!counted);
    }

    // The very first call of a process already has the desktop's answer, whichever call it is.
    void theFirstCallOfAProcessFollowsTheDesktop_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("expected");
        for (const char* call : {"isReduced", "withMotion", "motion", "Reveal"}) {
            QTest::addRow("%s, animations off", call) << call << QByteArray("false\n") << "reduced";
            QTest::addRow("%s, animations on", call) << call << QByteArray("true\n") << "animated";
        }
        QTest::addRow("unreadable setting") << "isReduced" << QByteArray() << "animated";
    }
    void theFirstCallOfAProcessFollowsTheDesktop() {
        QFETCH(QString, call);
        QFETCH(QByteArray, setting);
        QFETCH(QString, expected);
        if (setting.isEmpty())
            QFile::remove(path("answer"));
        else
            answer(setting);
        QCOMPARE(firstCall(call), expected);
    }

    // Switched while nothing moves, the setting is followed by the very next call of each
    // kind, with no motion playing to prompt a question.
    void aSwitchWhileNothingMovesIsFollowedByTheNextCall_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("reduce");
        for (const char* call : {"isReduced", "withMotion", "motion", "Reveal"}) {
            QTest::addRow("%s, to reduced", call) << call << true;
            QTest::addRow("%s, to animated", call) << call << false;
        }
    }
    void aSwitchWhileNothingMovesIsFollowedByTheNextCall() {
        QFETCH(QString, call);
        QFETCH(bool, reduce);
        settleOn(!reduce);
        QLabel label;
        std::optional<Animation> used;
        auto* watch = motion<int>(&label, Motion::snappy(), 0, [&](const int&) { used = Motion::currentAnimation(); });
        QTest::qWait(400);

        QSignalSpy changes(&ReduceMotion::shared(), &ReduceMotion::changed);
        answer(reduce ? "false\n" : "true\n");
        changes.wait(3000);
        if (call == QLatin1String("isReduced")) QCOMPARE(Motion::isReduced(), reduce);
        if (call == QLatin1String("withMotion"))
            QCOMPARE(withMotion(Motion::smooth(), [] { return Motion::currentAnimation().has_value(); }), !reduce);
        if (call == QLatin1String("motion")) {
            watch->setValue(1);
            QCOMPARE(used.has_value(), !reduce);
        }
        if (call == QLatin1String("Reveal")) {
            std::vector<bool> forms;
            Reveal reveal(0, [&](bool revealed) { forms.push_back(revealed); });
            reveal.resize(100, 100);
            reveal.show();
            QVERIFY(!forms.empty());
            QCOMPARE(forms.front(), reduce);
        }
    }

    // Calls answer from what the kit knows: after the first reading only the watch runs.
    void callsAskTheDesktopNothing() {
        settleOn(false);
        QTest::qWait(1500);
        const int reads = questions("get");
        const int watches = questions("monitor");
        for (int call = 0; call < 20; ++call) {
            Motion::isReduced();
            withMotion(Motion::fade(), [] {});
            QTest::qWait(30);
        }
        QTest::qWait(300);
        QCOMPARE(questions("get"), reads);
        QCOMPARE(questions("monitor"), watches);
    }

    void turningAnimationsOffStopsACountUnasked() {
        settleOn(false);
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

    void appearComesInTheWayTheDesktopSaysWhenItStarts() {
        settleOn(false);
        QLabel label(QStringLiteral("Row"));
        appear(&label, 0);
        auto* effect = qobject_cast<Appear*>(label.graphicsEffect());
        QSignalSpy changes(&ReduceMotion::shared(), &ReduceMotion::changed);
        answer("false\n");
        QVERIFY(changes.wait(5000));
        label.show();
        QTRY_VERIFY(effect->isShown());
        QCOMPARE(effect->timeline()->duration(), 200);
        QCOMPARE(effect->offset(), 0.0);
    }

    void aFixedFlagWinsOverTheDesktop() {
        settleOn(false);
        ReduceMotion& kit = ReduceMotion::shared();
        kit.setOverride(false);
        QSignalSpy changes(&kit, &ReduceMotion::changed);
        answer("false\n");
        QTest::qWait(500);
        QCOMPARE(Motion::isReduced(), false);
        QCOMPARE(changes.count(), 0);
        // Back to the desktop, which has turned animations off meanwhile.
        kit.setOverride(std::nullopt);
        QCOMPARE(Motion::isReduced(), true);
        QCOMPARE(changes.count(), 1);
    }

    // The real gsettings on a settings file of its own: read at the first call, then watched.
    void theRealDesktopSettingIsReadAndWatched() {
        const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"),
                                                                 {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                                                                  QStringLiteral("/bin")});
        HOARDWELL_QREQUIRE(!gsettings.isEmpty(), ::hoardwell::testing::missingTool("gsettings", "libglib2.0-bin"));
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QFileInfo(gsettings).path() + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        auto set = [&](const char* value) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(gsettings, {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                                      QStringLiteral("enable-animations"), QString::fromLatin1(value)});
            return process.waitForFinished(10000) && process.exitCode() == 0;
        };
        HOARDWELL_QREQUIRE(set("false"), "gsettings has no org.gnome.desktop.interface schema (Debian package gsettings-desktop-schemas)");

        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(FIRST_MOTION_CALL), {QStringLiteral("watch")});
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, 20000);
        QCOMPARE(child.readLine().trimmed(), QByteArray("reduced"));
        // Time for the child's watch to begin listening.
        QTest::qWait(1500);
        QVERIFY(set("true"));
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.readAll().trimmed(), QByteArray("animated"));
    }
};

QTEST_MAIN(ReduceMotionTests)
#include "ReduceMotionTests.moc"
