// The desktop switching between light and dark while the program runs: the palette change
// reaches every open view (the inspector showing an item, the Settings window, the tray
// menu, the items table) without a crash, and each comes out exactly as a fresh one built in
// the new palette.
// Run it in a sanitizer build too: a widget deleted during the switch shows there at once.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStyleFactory>
#include <QtTest>

#include "App/Support/DemoModel.h"
#include "App/Support/Waiting.h"
#include "App/Theme/Appearance.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Items/ItemsView.h"
#include "App/Views/MenuBar/MenuBarExtra.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "Platform/UUID.h"

using namespace hoardwell;
using apptest::DemoModel;
using apptest::exposed;
using apptest::notInTime;

namespace {

// A colour scheme as qt6ct loads one: every role of every group set.
QPalette scheme(const QPalette& colors) {
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             colors.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    return palette;
}

QPalette darkDesktop() { return scheme(QPalette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a))); }

// A platform theme (qt6ct) recreates the style and the new style brings the new palette:
// the palette changes while Qt still walks every widget it listed for the style change.
// Then, as qt6ct does, the theme sets its palette on every widget.
class SwitchInsideStyleWalk : public QObject {
public:
    explicit SwitchInsideStyleWalk(QPalette palette) : palette_(std::move(palette)) {}

    void run() {
        qApp->installEventFilter(this);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        qApp->removeEventFilter(this);
        for (QWidget* widget : QApplication::allWidgets()) widget->setPalette(palette_);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange && !switched_) {
            switched_ = true;
            QApplication::setPalette(palette_);
        }
        return QObject::eventFilter(watched, event);
    }

    QPalette palette_;
    bool switched_ = false;
};

// The tradable item with the most holdings, so the inspector's "Where" rows are many.
const ValuedItem& itemWithHoldings(const InventorySnapshot& snapshot) {
    const ValuedItem* best = &snapshot.items.front();
    for (const ValuedItem& item : snapshot.items)
        if (item.tradable && item.holdings.size() > best->holdings.size()) best = &item;
    return *best;
}

// What a widget looks like: where it sits in its window, and the colours it draws with.
struct Look {
    QString place;
    QStringList colors;
    size_t picture = 0;
};

void collect(const QWidget* widget, const QString& place, QList<Look>& looks) {
    Look look{place + u'/' + QString::fromUtf8(widget->metaObject()->className()) + u'#' + widget->objectName(), {}, {}};
    const QPalette& palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            look.colors << palette.color(group, QPalette::ColorRole(role)).name(QColor::HexArgb);
    if (auto* label = qobject_cast<const QLabel*>(widget); label && !label->pixmap().isNull()) {
        const QImage image = label->pixmap().toImage();
        look.picture = qHash(QByteArrayView(image.constBits(), image.sizeInBytes()));
    }
    looks << look;
    // Popups not shown (a picker's list) are themed as they open, and a style change makes them
    // early: only what shows counts.
    int index = 0;
    for (const QObject* child : widget->children()) {
        const auto* part = qobject_cast<const QWidget*>(child);
        if (part && !(part->isWindow() && !part->isVisible())) collect(part, place + u'/' + QString::number(index++), looks);
    }
}

QList<Look> looksOf(const QWidget& root) {
    QList<Look> looks;
    collect(&root, {}, looks);
    return looks;
}

// Every widget of the switched view against the one in the same place of the fresh view.
void compareLooks(QWidget& switched, QWidget& fresh, const char* view) {
    const QList<Look> before = looksOf(switched);
    const QList<Look> after = looksOf(fresh);
    QVERIFY2(before.size() == after.size(), view);
    for (qsizetype index = 0; index < before.size(); ++index) {
        const QString where = QString::fromUtf8(view) + u' ' + before[index].place;
        QCOMPARE(before[index].place, after[index].place);
        for (qsizetype role = 0; role < before[index].colors.size(); ++role) {
            QVERIFY2(before[index].colors[role] == after[index].colors[role],
                     qPrintable(where + QStringLiteral(": colour %1 is %2, fresh %3")
                                            .arg(role)
                                            .arg(before[index].colors[role], after[index].colors[role])));
        }
        QVERIFY2(before[index].picture == after[index].picture, qPrintable(where + QStringLiteral(": picture")));
    }
    QVERIFY2(switched.grab().toImage() == fresh.grab().toImage(), view);
}

// The views a player has open while the desktop switches; the inspector and the items table
// each in a themed window of its own, as in the main window.
struct OpenViews {
    explicit OpenViews(AppModel& model)
        : settings(model), inspector(model, &host), items(model, &itemsHost), tray(model, {}) {
        settings.show();
        new ThemeScope(&host, model);
        host.resize(360, 900);
        inspector.resize(360, 900);
        const auto snapshot = model.snapshot();
        inspector.setItem(&itemWithHoldings(*snapshot), snapshot);
        host.show();
        new ThemeScope(&itemsHost, model);
        itemsHost.resize(700, 500);
        items.resize(700, 500);
        itemsHost.show();
        tray.menu().popup(QPoint(10, 10));
    }

    SettingsWindow settings;
    QWidget host;
    ItemInspector inspector;
    QWidget itemsHost;
    ItemsView items;
    MenuBarExtra tray;
};

}  // namespace

class PaletteSwitchTests : public QObject {
    Q_OBJECT

    QPalette desktop_;

private slots:
    void initTestCase() {
        desktop_ = scheme(QApplication::palette());
        QApplication::setPalette(desktop_);
    }
    void cleanup() { QApplication::setPalette(desktop_); }

    void aLiveSwitchRestylesEveryOpenViewAsAFreshOne_data() {
        QTest::addColumn<bool>("toDark");
        QTest::newRow("light to dark") << true;
        QTest::newRow("dark to light") << false;
    }

    void aLiveSwitchRestylesEveryOpenViewAsAFreshOne() {
        QFETCH(bool, toDark);
        QApplication::setPalette(toDark ? desktop_ : darkDesktop());
        QCOMPARE(Appearance::currentIsDark(), !toDark);
        DemoModel demo("PaletteSwitchTests-" + makeUUID());
        demo.load();
        OpenViews open(demo.model());
        QVERIFY2(exposed(&open.settings), qPrintable(notInTime("the open Settings window on screen")));
        QVERIFY2(exposed(&open.host), qPrintable(notInTime("the open inspector on screen")));
        QVERIFY2(exposed(&open.itemsHost), qPrintable(notInTime("the open items table on screen")));
        QVERIFY(open.tray.menu().isVisible());
        QCoreApplication::processEvents();

        SwitchInsideStyleWalk(toDark ? darkDesktop() : desktop_).run();
        QCoreApplication::processEvents();
        QCOMPARE(Appearance::currentIsDark(), toDark);

        OpenViews fresh(demo.model());
        QVERIFY2(exposed(&fresh.settings), qPrintable(notInTime("the fresh Settings window on screen")));
        QVERIFY2(exposed(&fresh.host), qPrintable(notInTime("the fresh inspector on screen")));
        QVERIFY2(exposed(&fresh.itemsHost), qPrintable(notInTime("the fresh items table on screen")));
        QCoreApplication::processEvents();
        compareLooks(open.inspector, fresh.inspector, "inspector");
        if (QTest::currentTestFailed()) return;
        compareLooks(open.settings, fresh.settings, "settings");
        if (QTest::currentTestFailed()) return;
        compareLooks(open.items, fresh.items, "items table");
        if (QTest::currentTestFailed()) return;
        compareLooks(open.tray.menu(), fresh.tray.menu(), "tray menu");
    }
};

QTEST_MAIN(PaletteSwitchTests)
#include "PaletteSwitchTests.moc"
