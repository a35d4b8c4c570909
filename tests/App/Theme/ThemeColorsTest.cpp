#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "App/Theme/Appearance.h"
#include "App/Theme/Theme.h"

using namespace hoardwell;

namespace {

using Role = AdaptiveColor Theme::*;

QPalette desktopPalette(bool dark) {
    QPalette palette = std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::WindowText, Qt::white);
    }
    return palette;
}

void useDesktopAppearance(bool dark) {
    QApplication::setPalette(desktopPalette(dark));
    QCoreApplication::processEvents();
}

}  // namespace

class ThemeColorsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
    void cleanup() { useDesktopAppearance(false); }

    void colorsFollowTheAppearance_data() {
        QTest::addColumn<bool>("alliance");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<QString>("light");
        const std::pair<const char*, Role> roles[] = {
            {"canvas", &Theme::canvas}, {"sidebar", &Theme::sidebar}, {"paper", &Theme::paper},
            {"raised", &Theme::raised}, {"ink", &Theme::ink},         {"body", &Theme::body},
            {"muted", &Theme::muted},   {"rule", &Theme::rule},       {"accent", &Theme::accent},
            {"control", &Theme::control}, {"warning", &Theme::warning}, {"danger", &Theme::danger},
            {"keep", &Theme::keep},     {"rising", &Theme::rising},   {"falling", &Theme::falling},
        };
        // Horde dark, Horde light, Alliance dark, Alliance light, per field in order.
        const char* table[15][4] = {
            {"#1a1311", "#f3eadc", "#0e1830", "#eef2f9"}, {"#140e0d", "#e7d9c5", "#0a1226", "#dde5f2"},
            {"#2a1f1c", "#fbf6ee", "#18264a", "#fafbfe"}, {"#342622", "#efe3d2", "#1f2f57", "#e6ecf6"},
            {"#f0e6d8", "#2a1a15", "#eef2fa", "#14244a"}, {"#dccdba", "#4a3329", "#ccd6ea", "#334468"},
            {"#c7b19d", "#664a3d", "#b0bdd8", "#4a5a7c"}, {"#4a3b36", "#dccab2", "#2b3b63", "#ccd6e8"},
            {"#ef6a5f", "#9e2a22", "#8db0f5", "#2a55b0"}, {"#b8392f", "#9e2a22", "#3d6bd1", "#2a55b0"},
            {"#e2b85a", "#85600f", "#e8c766", "#8a6a12"}, {"#f87171", "#a42d29", "#f87171", "#a42d29"},
            {"#cfa67c", "#6b4a2e", "#b4c0d6", "#5c6f94"}, {"#8fcb6b", "#3f7a2e", "#7fcb8e", "#2f7a45"},
            {"#f08a84", "#a42d29", "#f08a84", "#a42d29"},
        };
        for (int field = 0; field < 15; ++field) {
            QTest::addRow("horde %s", roles[field].first) << false << field << table[field][0] << table[field][1];
            QTest::addRow("alliance %s", roles[field].first) << true << field << table[field][2] << table[field][3];
        }
    }

    void colorsFollowTheAppearance() {
        static const Role fields[] = {&Theme::canvas, &Theme::sidebar, &Theme::paper,   &Theme::raised,
                                      &Theme::ink,    &Theme::body,    &Theme::muted,   &Theme::rule,
                                      &Theme::accent, &Theme::control, &Theme::warning, &Theme::danger,
                                      &Theme::keep,   &Theme::rising,  &Theme::falling};
        QFETCH(bool, alliance);
        QFETCH(int, field);
        QFETCH(QString, dark);
        QFETCH(QString, light);
        const Theme& theme = alliance ? Theme::alliance() : Theme::horde();
        const AdaptiveColor& color = theme.*fields[field];

        useDesktopAppearance(true);
        QCOMPARE(color.color().name(), dark);
        QCOMPARE(color.color().alpha(), 255);
        useDesktopAppearance(false);
        QCOMPARE(color.color().name(), light);
    }

    void palettesAreChosenByFaction() {
        QCOMPARE(Theme::forFaction(Faction::horde).faction, Faction::horde);
        QCOMPARE(Theme::forFaction(Faction::alliance).faction, Faction::alliance);
        QCOMPARE(&Theme::forFaction(Faction::alliance), &Theme::alliance());
    }

    void factionRawValuesAreCaseSensitive() {
        QCOMPARE(factionFromRaw("alliance"), std::optional<Faction>(Faction::alliance));
        QCOMPARE(factionFromRaw("horde"), std::optional<Faction>(Faction::horde));
        QCOMPARE(factionFromRaw("Alliance"), std::optional<Faction>());
        QCOMPARE(factionFromRaw(""), std::optional<Faction>());
        QCOMPARE(displayName(Faction::alliance), std::string_view("Alliance"));
        QCOMPARE(displayName(Faction::horde), std::string_view("Horde"));
    }

    // A palette installed by a theme is not the desktop's: theming the application with a
    // light palette must not turn a dark desktop light, nor the reverse.
    void appearanceFollowsTheDesktopPaletteOnly() {
        QSignalSpy changes(&Appearance::instance(), &Appearance::changed);
        useDesktopAppearance(true);
        QVERIFY(Theme::darkAppearance());
        QCOMPARE(changes.count(), 1);

        QApplication::setPalette(Theme::horde().palette(false));
        QCoreApplication::processEvents();
        QVERIFY(Theme::darkAppearance());

        useDesktopAppearance(false);
        QVERIFY(!Theme::darkAppearance());
        QApplication::setPalette(Theme::alliance().palette(true));
        QCoreApplication::processEvents();
        QVERIFY(!Theme::darkAppearance());
        QCOMPARE(changes.count(), 2);
    }

    void widgetsOutsideAThemedRootReadHorde() {
        QWidget loose;
        QLineEdit child(&loose);
        QCOMPARE(Theme::of(&child).faction, Faction::horde);
        QCOMPARE(Theme::of(nullptr).faction, Faction::horde);

        QWidget root;
        auto* inner = new QWidget(&root);
        auto* leaf = new QLineEdit(inner);
        Theme::installOn(&root, Theme::alliance());
        QCOMPARE(Theme::of(leaf).faction, Faction::alliance);
        Theme::installOn(inner, Theme::horde());
        QCOMPARE(Theme::of(leaf).faction, Faction::horde);
        QCOMPARE(Theme::of(&root).faction, Faction::alliance);
    }

    // Every role in every group is the theme's: on a dark canvas nothing keeps the desktop's
    // white, also not a checkbox's box or a text field.
    void themedControlsDrawInTheThemeColors() {
        useDesktopAppearance(true);
        QWidget root;
        auto* layout = new QVBoxLayout(&root);
        auto* box = new QCheckBox(QStringLiteral("Remember"));
        auto* field = new QLineEdit;
        auto* disabledField = new QLineEdit;
        disabledField->setEnabled(false);
        layout->addWidget(box);
        layout->addWidget(field);
        layout->addWidget(disabledField);
        Theme::installOn(&root, Theme::horde());
        root.resize(240, 120);
        const QImage image = root.grab().toImage();

        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
        QVERIFY(image.pixelColor(indicator.center()).lightness() < 80);
        const QPoint fieldInside = field->geometry().center() + QPoint(field->width() / 3, 0);
        QCOMPARE(image.pixelColor(fieldInside).name(), QStringLiteral("#2a1f1c"));
        QVERIFY(image.pixelColor(disabledField->geometry().center()).lightness() < 80);
        QCOMPARE(image.pixelColor(1, root.height() - 1).name(), QStringLiteral("#1a1311"));

        const QPalette palette = Theme::horde().palette(true);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const auto role : {QPalette::Base, QPalette::Button, QPalette::Window, QPalette::AlternateBase,
                                    QPalette::ToolTipBase}) {
                QVERIFY2(palette.color(group, role).lightness() < 80, qPrintable(QString::number(role)));
            }
            QCOMPARE(palette.color(group, QPalette::Highlight).name() == QStringLiteral("#b8392f"),
                     group != QPalette::Disabled);
        }
    }

    // Controls take the palette's control colour for selection and emphasis.
    void controlsAreTintedWithTheControlColor() {
        QCOMPARE(Theme::alliance().palette(true).color(QPalette::Highlight).name(), QStringLiteral("#3d6bd1"));
        QCOMPARE(Theme::alliance().palette(false).color(QPalette::Highlight).name(), QStringLiteral("#2a55b0"));
        useDesktopAppearance(true);
        QWidget root;
        Theme::installOn(&root, Theme::alliance());
        QCOMPARE(root.palette().color(QPalette::Highlight).name(), QStringLiteral("#3d6bd1"));
    }
};

QTEST_MAIN(ThemeColorsTest)
#include "ThemeColorsTest.moc"
