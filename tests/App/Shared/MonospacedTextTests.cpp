// Texts read column by column (the welcome card's path, the Settings path, the MCP
// configuration) are set in a fixed-pitch font even where the platform theme names no fixed
// font: qt6ct with a configuration that names none answers with its proportional general font.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "App/Views/Main/WelcomeView.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "App/Views/Shared/MonospacedFont.h"
#include "Platform/UUID.h"
#include "TestSupport/RequireTool.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

class MonospacedTextTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        model_ = std::make_unique<AppModel>(isolatedEnvironment(temporary_.path, "Monospaced-" + makeUUID()));
        welcome_ = std::make_unique<WelcomeView>(*model_);
        settings_ = std::make_unique<SettingsWindow>(*model_);
        welcome_->show();
        settings_->show();
        QVERIFY2(exposed(settings_.get()), qPrintable(notInTime("the Settings window to be exposed")));
    }

    void cleanupTestCase() {
        settings_.reset();
        welcome_.reset();
        model_.reset();
    }

    // A proportional candidate gives way to a monospaced family of its size and weight; a
    // fixed-pitch one is kept as it is.
    void aProportionalFixedFontGivesWayToAMonospacedOne() {
        QFont proportional(QStringLiteral("DejaVu Sans"));
        proportional.setPixelSize(12);
        proportional.setWeight(QFont::DemiBold);
        QVERIFY(!QFontInfo(proportional).fixedPitch());
        const QFont chosen = monospacedFont(proportional);
        QVERIFY2(QFontInfo(chosen).fixedPitch(), qPrintable(QFontInfo(chosen).family()));
        QCOMPARE(chosen.pixelSize(), 12);
        QCOMPARE(chosen.weight(), QFont::DemiBold);

        const QFont fixed = monospacedFont(chosen);
        QCOMPARE(fixed, chosen);
    }

    void textsReadByColumnAreFixedPitch_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("welcome path") << QStringLiteral("welcome path");
        QTest::newRow("Settings path") << QStringLiteral("settings.folderPath");
        QTest::newRow("MCP configuration") << QStringLiteral("settings.mcpConfiguration");
    }
    void textsReadByColumnAreFixedPitch() {
        QFETCH(QString, place);
        HOARDWELL_QREQUIRE(!QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch(),
                           "the platform theme still names a fixed-pitch font: qt6ct is not installed (Debian package qt6ct)");
        QLabel* label = nullptr;
        if (place == QStringLiteral("welcome path")) {
            for (QLabel* candidate : welcome_->findChildren<QLabel*>())
                if (candidate->text().startsWith(QStringLiteral("World of Warcraft ›"))) label = candidate;
        } else {
            label = settings_->findChild<QLabel*>(place);
        }
        QVERIFY2(label, qPrintable(place));
        const QFontInfo shown(label->font());
        QVERIFY2(shown.fixedPitch(), qPrintable(place + " is set in " + shown.family()));
    }

private:
    testing::TemporaryFolder temporary_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<WelcomeView> welcome_;
    std::unique_ptr<SettingsWindow> settings_;
};

int main(int argc, char** argv) {
    // qt6ct as the platform theme, configured without a fixed font, in the test's own
    // configuration folder.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    QDir().mkpath(config + QStringLiteral("/qt6ct"));
    QFile file(config + QStringLiteral("/qt6ct/qt6ct.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("[Appearance]\nstyle=Fusion\n") < 0) return 1;
    file.close();
    qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
    QApplication application(argc, argv);
    MonospacedTextTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "MonospacedTextTests.moc"
