#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "App/Model/AppModel.h"
#include "App/Theme/ThemeBackdrop.h"
#include "App/Theme/ThemeScope.h"
#include "App/Support/Waiting.h"

using namespace hoardwell;

namespace {

QString highlightOf(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, QPalette::Highlight).name();
}

void useDesktopAppearance(bool dark) {
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    }
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
}

}  // namespace

class ThemeScopeTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir support_;
    std::unique_ptr<AppModel> model_;

private slots:
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void init() {
        AppEnvironment environment;
        environment.defaultsSuite = "ThemeScopeTest";
        environment.supportDirectory = support_.path().toStdString();
        environment.allowsNetwork = false;
        model_ = std::make_unique<AppModel>(environment);
        model_->setFaction(Faction::horde);
        useDesktopAppearance(false);
    }

    void cleanup() { model_.reset(); }

    void viewsReadTheModelsFactionAtOnce() {
        QWidget root;
        auto* view = new QWidget(&root);
        ThemeScope scope(&root, *model_);
        QSignalSpy changes(&scope, &ThemeScope::themeChanged);
        QCOMPARE(Theme::of(view).faction, Faction::horde);
        QCOMPARE(highlightOf(view), QStringLiteral("#9e2a22"));

        model_->setFaction(Faction::alliance);
        QCOMPARE(Theme::of(view).faction, Faction::alliance);
        QCOMPARE(highlightOf(view), QStringLiteral("#2a55b0"));
        QCOMPARE(changes.count(), 1);

        // Outside any themed root the palette stays horde whatever the model holds.
        QWidget outside;
        QCOMPARE(Theme::of(&outside).faction, Faction::horde);
    }

    void followsTheAppearance() {
        model_->setFaction(Faction::alliance);
        QWidget root;
        ThemeScope scope(&root, *model_);
        useDesktopAppearance(true);
        QCOMPARE(root.palette().color(QPalette::Window).name(), QStringLiteral("#0e1830"));
        QCOMPARE(highlightOf(&root), QStringLiteral("#3d6bd1"));
        useDesktopAppearance(false);
        QCOMPARE(root.palette().color(QPalette::Window).name(), QStringLiteral("#eef2f9"));
    }

    // Menus and dialogs are windows of their own and inherit no palette: opened from inside
    // a themed window they wear its theme, also after a faction switch; the tray's menu,
    // which belongs to no window, keeps the desktop's colours.
    void menusAndDialogsInsideTheWindowAreThemed() {
        QWidget root;
        auto* view = new QWidget(&root);
        ThemeScope scope(&root, *model_);
        model_->setFaction(Faction::alliance);

        auto* menu = new QMenu(view);
        QMenu* submenu = menu->addMenu(QStringLiteral("List"));
        auto* dialog = new QDialog(&root);
        QMenu tray;
        for (QWidget* popup : std::initializer_list<QWidget*>{menu, submenu, dialog, &tray}) {
            popup->ensurePolished();
        }
        QCOMPARE(highlightOf(menu), QStringLiteral("#2a55b0"));
        QCOMPARE(highlightOf(submenu), QStringLiteral("#2a55b0"));
        QCOMPARE(highlightOf(dialog), QStringLiteral("#2a55b0"));
        QCOMPARE(Theme::of(menu).faction, Faction::alliance);
        QCOMPARE(highlightOf(&tray), QApplication::palette().color(QPalette::Highlight).name());

        model_->setFaction(Faction::horde);
        QCOMPARE(highlightOf(menu), QStringLiteral("#9e2a22"));
        QCOMPARE(highlightOf(dialog), QStringLiteral("#9e2a22"));
    }

    void applyThemesAPopupAndItsSubmenus() {
        QMenu menu;
        QMenu* submenu = menu.addMenu(QStringLiteral("More"));
        ThemeScope::apply(&menu, Theme::alliance());
        QCOMPARE(highlightOf(&menu), QStringLiteral("#2a55b0"));
        QCOMPARE(highlightOf(submenu), QStringLiteral("#2a55b0"));
        QCOMPARE(Theme::of(submenu).faction, Faction::alliance);
    }

    // A faction switch repaints the window on screen, not just the next grab.
    void aFactionSwitchRepaintsAShownWindow() {
        QWidget root;
        root.resize(600, 400);
        auto* backdrop = new ThemeBackdrop(false, &root);
        backdrop->resize(root.size());
        ThemeScope scope(&root, *model_);
        root.show();
        QVERIFY2(apptest::exposed(&root), qPrintable(apptest::notInTime("the window to be exposed")));
        const auto onScreen = [&root] {
            QCoreApplication::processEvents();
            return root.screen()->grabWindow(root.winId()).toImage().pixelColor(300, 10);
        };
        QCOMPARE(onScreen(), QColor(0xf3, 0xea, 0xdc));
        model_->setFaction(Faction::alliance);
        WAIT_FOR(onScreen() == QColor(0xee, 0xf2, 0xf9), "the window repainted in the Alliance colours");
    }
};

QTEST_MAIN(ThemeScopeTest)
#include "ThemeScopeTest.moc"
