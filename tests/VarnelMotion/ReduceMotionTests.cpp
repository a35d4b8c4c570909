// GIO's headers name a member `signals`, which Qt makes a keyword: they come first.
#include <gio/gio.h>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport/Patience.h"
#include "TestSupport/RequireTool.h"
#include "VarnelMotion/AnimatedNumber.h"
#include "VarnelMotion/Appear.h"
#include "VarnelMotion/Motion.h"
#include "VarnelMotion/MotionAnimation.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"
#include "VarnelMotion/Reveal.h"

using namespace hoardwell;
using hoardwell::testing::patienceMilliseconds;

namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";

// The desktop's settings as another program changes them: the file that GSettings' keyfile
// backend reads and watches under XDG_CONFIG_HOME, replaced whole. The cursor size differs
// at each writing, so every writing tells this process's readers of some change.
bool writeDesktop(const QString& configHome, bool animations, int cursorSize) {
    if (!QDir().mkpath(configHome + QStringLiteral("/glib-2.0/settings"))) return false;
    QSaveFile file(configHome + QStringLiteral("/glib-2.0/settings/keyfile"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QStringLiteral("[org/gnome/desktop/interface]\nenable-animations=%1\ncursor-size=%2\n")
                   .arg(QLatin1String(animations ? "true" : "false"))
                   .arg(cursorSize)
                   .toUtf8());
    return file.commit();
}

bool writeText(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace

// GSettings reads the desktop's settings from a keyfile of this test's own, which the tests
// rewrite as the desktop would. The first test runs while nothing has asked the desktop yet.
class ReduceMotionTests : public QObject {
    Q_OBJECT

    QTemporaryDir desktopHome;
    // Another reader of the desktop's settings in this process: GSettings tells all its
    // readers of a change in the same dispatch, so once this one has heard of a writing,
    // the kit has too.
    GSettings* witness = nullptr;
    int heard = 0;
    int writings = 0;

    // The desktop rewrites its settings, enable-animations set to `animations`; whether this
    // process has heard of it.
    [[nodiscard]] bool desktopSays(bool animations) {
        const int before = heard;
        return writeDesktop(desktopHome.path(), animations, 24 + ++writings) &&
               QTest::qWaitFor([&] { return heard > before; }, patienceMilliseconds);
    }

    // The desktop says `reduce`, the kit follows it; whether it has taken it in.
    [[nodiscard]] bool settleOn(bool reduce) {
        ReduceMotion::shared().setOverride(std::nullopt);
        return desktopSays(!reduce) &&
               QTest::qWaitFor([&] { return Motion::isReduced() == reduce; }, patienceMilliseconds);
    }

    static QString money(double value) { return QString::number(static_cast<long long>(value)) + u'g'; }

    // The environment of a fresh process whose desktop settings live under `configHome`.
    static QProcessEnvironment processDesktop(const QString& configHome) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        return environment;
    }

    static void firstCall(const QString& call, const QProcessEnvironment& environment, QString& answer) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(FIRST_MOTION_CALL), {call});
        QVERIFY2(process.waitForFinished(patienceMilliseconds), "the end of the process making the first call");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        answer = QString::fromLatin1(process.readAllStandardOutput().trimmed());
    }

private slots:
    void initTestCase() {
        QVERIFY(desktopHome.isValid());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktopHome.path()));
        // GLib reads the folder once; nothing may have asked for it before.
        QCOMPARE(QFile::decodeName(g_get_user_config_dir()), desktopHome.path());

        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, interfaceSchema, TRUE) : nullptr;
        const bool installed = schema && g_settings_schema_has_key(schema, "enable-animations");
        if (schema) g_settings_schema_unref(schema);
        HOARDWELL_QREQUIRE(installed,
                           "the desktop's settings schemas are not installed (Debian package gsettings-desktop-schemas)");

        // The desktop has animations off before anything asks it.
        QVERIFY(writeDesktop(desktopHome.path(), false, 24));
        witness = g_settings_new(interfaceSchema);
        g_signal_connect(witness, "changed", G_CALLBACK(+[](GSettings*, const char*, gpointer self) {
                             ++static_cast<ReduceMotionTests*>(self)->heard;
                         }),
                         this);
        // GSettings tells of changes to keys that have been read.
        QCOMPARE(g_settings_get_boolean(witness, "enable-animations"), FALSE);
        QCOMPARE(g_settings_get_int(witness, "cursor-size"), 24);
    }

    void cleanupTestCase() {
        if (witness) g_object_unref(witness);
    }

    // First, while nothing has asked the desktop yet in this process.
    void theFirstNumberShownAlreadyFollowsTheDesktop() {
        AnimatedNumber number(1000, money);
        bool counted = false;
        connect(number.countingTimeline(), &QAbstractAnimation::stateChanged, this,
                [&](QAbstractAnimation::State state) { counted |= state == QAbstractAnimation::Running; });
        number.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&number, patienceMilliseconds), "the number was never shown");
        QCOMPARE(number.text(), QStringLiteral("1000g"));
        QCOMPARE(number.opacity(), 1.0);
        QVERIFY(!counted);
    }

    void aSwitchIsReportedOnceAndFollowed_data() {
        QTest::addColumn<bool>("reduce");
        QTest::addRow("animations turned off") << true;
        QTest::addRow("animations turned on") << false;
    }
    void aSwitchIsReportedOnceAndFollowed() {
        QFETCH(bool, reduce);
        QVERIFY2(settleOn(!reduce), "the kit following the desktop");
        ReduceMotion& kit = ReduceMotion::shared();
        QSignalSpy changes(&kit, &ReduceMotion::changed);
        QVERIFY2(desktopSays(!reduce), "this process hearing of the desktop's new settings");
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, patienceMilliseconds);
        QCOMPARE(changes.first().first().toBool(), reduce);
        QCOMPARE(kit.isOn(), reduce);
        // Nothing more by the time the desktop's next writing, with the same setting, arrives.
        QVERIFY2(desktopSays(!reduce), "this process hearing of the desktop's new settings");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(kit.isOn(), reduce);
    }

    // GSettings tells its readers of a key written again with the value it had.
    void aNoticeThatRepeatsTheSettingReportsNothing() {
        QVERIFY2(settleOn(true), "the kit following the desktop");
        QSignalSpy changes(&ReduceMotion::shared(), &ReduceMotion::changed);
        g_settings_set_boolean(witness, "enable-animations", FALSE);
        QVERIFY2(desktopSays(false), "this process hearing of the desktop's new settings");
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Motion::isReduced(), true);
    }

    // Switched while nothing moves, the setting is followed by the very next call of each kind.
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
        QVERIFY2(settleOn(!reduce), "the kit following the desktop");
        QLabel label;
        std::optional<Animation> used;
        auto* watch = motion<int>(&label, Motion::snappy(), 0, [&](const int&) { used = Motion::currentAnimation(); });

        QSignalSpy changes(&ReduceMotion::shared(), &ReduceMotion::changed);
        QVERIFY2(desktopSays(!reduce), "this process hearing of the desktop's new settings");
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, patienceMilliseconds);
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

    void turningAnimationsOffStopsACountUnasked() {
        QVERIFY2(settleOn(false), "the kit following the desktop");
        AnimatedNumber number(5000, money);
        number.show();
        QTRY_COMPARE_WITH_TIMEOUT(number.countingTimeline()->state(), QAbstractAnimation::Running,
                                  patienceMilliseconds);
        // The count is held a fifth of the way in while the desktop turns animations off.
        number.countingTimeline()->pause();
        number.countingTimeline()->setCurrentTime(100);
        QVERIFY(number.displayedNumber() < 5000);
        QVERIFY2(desktopSays(false), "this process hearing of the desktop's new settings");
        QTRY_COMPARE_WITH_TIMEOUT(number.countingTimeline()->state(), QAbstractAnimation::Stopped,
                                  patienceMilliseconds);
        QCOMPARE(number.displayedNumber(), 5000.0);
        QCOMPARE(number.text(), QStringLiteral("5000g"));
        QCOMPARE(number.opacity(), 1.0);
    }

    void appearComesInTheWayTheDesktopSaysWhenItStarts() {
        QVERIFY2(settleOn(false), "the kit following the desktop");
        QLabel label(QStringLiteral("Row"));
        appear(&label, 0);
        auto* effect = qobject_cast<Appear*>(label.graphicsEffect());
        QSignalSpy changes(&ReduceMotion::shared(), &ReduceMotion::changed);
        QVERIFY2(desktopSays(false), "this process hearing of the desktop's new settings");
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, patienceMilliseconds);
        label.show();
        QTRY_VERIFY_WITH_TIMEOUT(effect->isShown(), patienceMilliseconds);
        QCOMPARE(effect->timeline()->duration(), 200);
        QCOMPARE(effect->offset(), 0.0);
    }

    void aFixedFlagWinsOverTheDesktop_data() {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("desktopReduces");
        QTest::addRow("fixed off, the desktop turns animations off") << false << true;
        QTest::addRow("fixed on, the desktop turns animations on") << true << false;
        QTest::addRow("fixed on, the desktop turns animations off") << true << true;
    }
    void aFixedFlagWinsOverTheDesktop() {
        QFETCH(bool, fixed);
        QFETCH(bool, desktopReduces);
        QVERIFY2(settleOn(!desktopReduces), "the kit following the desktop");
        ReduceMotion& kit = ReduceMotion::shared();
        kit.setOverride(fixed);
        QSignalSpy changes(&kit, &ReduceMotion::changed);
        QVERIFY2(desktopSays(!desktopReduces), "this process hearing of the desktop's new settings");
        QCOMPARE(Motion::isReduced(), fixed);
        QCOMPARE(changes.count(), 0);
        // Back to the desktop, which has switched meanwhile.
        kit.setOverride(std::nullopt);
        QCOMPARE(Motion::isReduced(), desktopReduces);
        QCOMPARE(changes.count(), fixed == desktopReduces ? 0 : 1);
    }

    // The very first call of a process already has the desktop's answer, whichever call it is.
    void theFirstCallOfAProcessFollowsTheDesktop_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("animations");
        QTest::addColumn<QString>("expected");
        for (const char* call : {"isReduced", "withMotion", "motion", "Reveal", "otherThread", "prepared"}) {
            QTest::addRow("%s, animations off", call) << call << false << "reduced";
            QTest::addRow("%s, animations on", call) << call << true << "animated";
        }
    }
    void theFirstCallOfAProcessFollowsTheDesktop() {
        QFETCH(QString, call);
        QFETCH(bool, animations);
        QFETCH(QString, expected);
        QTemporaryDir config;
        QVERIFY(writeDesktop(config.path(), animations, 24));
        QString answer;
        firstCall(call, processDesktop(config.path()), answer);
        QCOMPARE(answer, expected);
    }

    // Where no installed schema holds the setting, motion stays on, though the desktop's
    // settings file turns animations off.
    void withoutTheSettingMotionStaysOn_data() {
        QTest::addColumn<QByteArray>("schema");
        QTest::addRow("no schemas at all") << QByteArray();
        QTest::addRow("no interface schema")
            << QByteArray("<schemalist><schema id=\"org.example.other\" path=\"/org/example/other/\">"
                          "<key name=\"enable-animations\" type=\"b\"><default>false</default></key>"
                          "</schema></schemalist>");
        QTest::addRow("an interface schema without the key")
            << QByteArray("<schemalist><schema id=\"org.gnome.desktop.interface\" path=\"/org/gnome/desktop/interface/\">"
                          "<key name=\"cursor-size\" type=\"i\"><default>24</default></key>"
                          "</schema></schemalist>");
    }
    void withoutTheSettingMotionStaysOn() {
        QFETCH(QByteArray, schema);
        QTemporaryDir folder;
        const QString schemas = folder.filePath(QStringLiteral("schemas"));
        const QString data = folder.filePath(QStringLiteral("data"));
        const QString config = folder.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(schemas) && QDir().mkpath(data));
        QVERIFY(writeDesktop(config, false, 24));
        if (!schema.isEmpty()) {
            HOARDWELL_QREQUIRE_TOOL("glib-compile-schemas", "libglib2.0-bin");
            QVERIFY(writeText(schemas + QStringLiteral("/test.gschema.xml"), schema));
            QProcess compile;
            compile.start(QStringLiteral("glib-compile-schemas"), {schemas});
            QVERIFY2(compile.waitForFinished(patienceMilliseconds), "the end of glib-compile-schemas");
            QCOMPARE(compile.exitCode(), 0);
        }
        QProcessEnvironment environment = processDesktop(config);
        environment.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), schemas);
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), data);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        QString answer;
        firstCall(QStringLiteral("isReduced"), environment, answer);
        QCOMPARE(answer, QStringLiteral("animated"));
    }

    // A switch reaches a running program through its event loop, on the application's thread,
    // also after another thread asked first; GLib has nothing to say about it.
    void aRunningProgramFollowsASwitch_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("animations");
        for (const char* call : {"isReduced", "otherThread", "prepared"}) {
            QTest::addRow("%s, animations turned on", call) << call << true;
            QTest::addRow("%s, animations turned off", call) << call << false;
        }
    }
    void aRunningProgramFollowsASwitch() {
        QFETCH(QString, call);
        QFETCH(bool, animations);
        QTemporaryDir config;
        QVERIFY(writeDesktop(config.path(), !animations, 24));
        QProcess child;
        child.setProcessEnvironment(processDesktop(config.path()));
        child.start(QStringLiteral(FIRST_MOTION_CALL), {call, QStringLiteral("watch")});
        QTRY_VERIFY2_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning,
                                  "the program's first answer", patienceMilliseconds);
        QCOMPARE(child.readLine().trimmed(), QByteArray(animations ? "reduced" : "animated"));
        QVERIFY(writeDesktop(config.path(), animations, 25));
        QVERIFY2(child.waitForFinished(patienceMilliseconds), "the program reporting the switch");
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray(animations ? "animated" : "reduced"));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray said = child.readAllStandardError();
        QVERIFY2(!said.contains("GLib"), said.constData());
    }
};

QTEST_MAIN(ReduceMotionTests)
#include "ReduceMotionTests.moc"
