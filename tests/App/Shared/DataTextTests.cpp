// Texts that come from files or the network (item names and addresses, reasons, characters,
// warnings, paths, error texts) show their characters as they are, tooltips included: Qt reads
// a label or tooltip holding something like a tag as rich text unless told otherwise.

#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <functional>

#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Main/ReadErrorView.h"
#include "App/Views/Overview/OverviewView.h"
#include "App/Views/Settings/PathLabel.h"
#include "Platform/UUID.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

// Markup, with the spaces and tab that HTML would fold.
const std::string markup = "<b>bold</b><h1>head</h1>  \t&amp;";
// A QString copy for comparing against Qt texts.
const QString markupText = QString::fromStdString(markup);

// QTextDocument parses the text as HTML and returns plain text. Tags are dropped, "&amp;" becomes
// "&", and runs of spaces and tabs fold. "<b>bold</b>" keeps "bold" but no longer contains
// markupText.
QString rendered(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// What a player reads: rich text loses its tags, plain text keeps every character.
QString shownText(const QLabel& label) {
    // Follows QLabel's own choice: rich text when the format is RichText, or AutoText with text
    // that mightBeRichText.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? rendered(label.text()) : label.text();
}

QString shownToolTip(const QWidget& widget) {
    // A tooltip is read as rich text when mightBeRichText says so, so the same rule is applied
    // here.
    return Qt::mightBeRichText(widget.toolTip()) ? rendered(widget.toolTip()) : widget.toolTip();
}

// Where a text is shown, and the characters it must show.
struct Place {
    QString what;
    // Reads the place from the host it is given.
    std::function<QString(QWidget&)> shown;
    // The exact text the place must show.
    QString expected;
};

using Scene = std::function<std::vector<Place>(AppModel&, QWidget& host)>;

// Puts markup into the item's name, reason, holding character and market URL. setItem gets a
// pointer into the shared snapshot's vector together with the snapshot, rather than a pointer to
// the local item.
std::vector<Place> inspectorScene(AppModel& model, QWidget& host) {
    auto snapshot = std::make_shared<InventorySnapshot>();
    ValuedItem item;
    item.id = item.key = "2589";
    item.itemID = 2589;
    item.name = "Linen " + markup;
    item.count = 3;
    item.tradable = true;
    item.reason = "Because " + markup;
    item.holdings = {{"Bran" + markup, ItemPlace::bags, 3, std::nullopt}};
    item.marketURL = "https://umbral.example/item/2589/" + markup;
    snapshot->items = {item};
    // Parented to the host, so the host's findChildren reaches it and the host's destruction
    // deletes it.
    auto* inspector = new ItemInspector(model, &host);
    inspector->resize(320, 900);
    inspector->setItem(&snapshot->items.front(), snapshot);
    return {{QStringLiteral("market link's tooltip"),
             [](QWidget& root) {
                 for (QLabel* label : root.findChildren<QLabel*>())
                     if (label->text() == QStringLiteral("Open on Umbral Market")) return shownToolTip(*label);
                 // When no link has the text "Open on Umbral Market", this string cannot equal the
                 // URL, so the comparison fails.
                 return QStringLiteral("no market link");
             },
             QString::fromStdString(*item.marketURL)},
            {QStringLiteral("name"),
             [](QWidget& root) { return shownText(*root.findChild<QLabel*>(QStringLiteral("inspector.name"))); },
             QString::fromStdString(item.name)}};
}

// Returns no named places. Its markup in character, faction, profession and warning texts is
// checked only by the test's sweep over all widgets.
std::vector<Place> overviewScene(AppModel& model, QWidget& host) {
    InventorySnapshot snapshot;
    snapshot.characters = {{"Bran" + markup, "Realm", "Alliance" + markup, "warrior", 10000, 0, {{"Mining" + markup, 1, 100}}}};
    snapshot.warnings = {{"mail", InventoryWarning::Kind::mailExpiring, InventoryWarning::Severity::critical,
                          "Mail expires on Bran" + markup, std::nullopt}};
    auto* overview = new OverviewView(model, &host);
    overview->resize(700, 700);
    overview->setSnapshot(std::make_shared<const InventorySnapshot>(snapshot));
    return {};
}

std::vector<Place> settingsPathScene(AppModel&, QWidget& host) {
    const QString path = QStringLiteral("/home/player/.wine/drive_c/Program Files (x86)/World of Warcraft/_retail_/WTF/") +
                         markupText + QStringLiteral("/SavedVariables");
    auto* label = new PathLabel(&host);
    label->setObjectName(QStringLiteral("path"));
    // At 160 px the path must be shortened, so its full text, markup included, appears only in the
    // tooltip.
    label->setFixedWidth(160);
    label->setPath(path);
    return {{QStringLiteral("shortened path's tooltip"),
             [](QWidget& root) { return shownToolTip(*root.findChild<QLabel*>(QStringLiteral("path"))); }, path}};
}

// No named places. The sweep checks the error text.
std::vector<Place> readErrorScene(AppModel& model, QWidget& host) {
    auto* view = new ReadErrorView(model, &host);
    view->setError(QStringLiteral("Unexpected character near ") + markupText);
    return {};
}

}  // namespace

// A Scene can be a QTest column only as a registered metatype.
Q_DECLARE_METATYPE(Scene)

class DataTextTests : public QObject {
    Q_OBJECT

private slots:
    // Set once, before any scene is built.
    void initTestCase() { ReduceMotion::shared().setOverride(true); }

    // Every label and tooltip of the scene shows the data's characters literally, and the
    // places named show exactly the data's text.
    void dataTextsShowTheirCharacters_data() {
        QTest::addColumn<Scene>("scene");
        QTest::newRow("inspector") << Scene(inspectorScene);
        QTest::newRow("overview") << Scene(overviewScene);
        QTest::newRow("Settings path") << Scene(settingsPathScene);
        QTest::newRow("read error") << Scene(readErrorScene);
    }
    // Each row builds an isolated model, a host with a ThemeScope child and the scene's widgets,
    // then shows the host. Named places must match exactly. Then every tooltip and label text that
    // contains "bold" must contain the whole markup. Rendering as rich text keeps "bold" but loses
    // the tags, so this catches it.
    void dataTextsShowTheirCharacters() {
        QFETCH(Scene, scene);
        testing::TemporaryFolder temporary;
        AppModel model(isolatedEnvironment(temporary.path, "DataText-" + makeUUID()));
        QWidget host;
        new ThemeScope(&host, model);
        // Built before show(), so every widget is part of the host when it appears.
        const std::vector<Place> places = scene(model, host);
        host.resize(900, 900);
        host.show();
        QVERIFY2(exposed(&host), qPrintable(notInTime("the host window to be exposed")));

        for (const Place& place : places) QCOMPARE(place.shown(host), place.expected);

        int dataTexts = 0;
        for (QWidget* widget : host.findChildren<QWidget*>()) {
            QStringList shown{shownToolTip(*widget)};
            if (auto* label = qobject_cast<QLabel*>(widget)) shown << shownText(*label);
            for (const QString& text : shown) {
                if (!text.contains(QStringLiteral("bold"))) continue;
                ++dataTexts;
                QVERIFY2(text.contains(markupText), qPrintable(widget->metaObject()->className() + QStringLiteral(" ") +
                                                               widget->objectName() + QStringLiteral(" shows ") + text));
            }
        }
        // At least one text must hold "bold"; otherwise a scene whose data texts never appeared
        // would pass.
        QVERIFY(dataTexts > 0);
    }
};

QTEST_MAIN(DataTextTests)
#include "DataTextTests.moc"
