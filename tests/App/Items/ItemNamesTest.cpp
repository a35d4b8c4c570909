// Item names whose links carry the game's quality icons, read and valued by the model: the
// table, its filter and the inspector show them as a player reads them.

#include <QLabel>
#include <QTableView>
#include <QtTest>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Items/ItemsTableModel.h"
#include "App/Views/Items/ItemsView.h"

using namespace hoardwell;

namespace {

QStringList shownNames(const ItemsView& view) {
    QStringList names;
    const QAbstractItemModel* rows = view.table()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row, ItemsTableModel::Column::item).data().toString();
    return names;
}

}  // namespace

class ItemNamesTest : public QObject {
    Q_OBJECT

private slots:
    void namesShowWithoutMarkupAndTheirTier() {
        apptest::ModelRig rig;
        for (int tier = 1; tier <= 3; ++tier)
            rig.account.characters[0].bags.push_back(
                {212262 + tier, tier * 10, 1,
                 "Tempered Potion |A:Professions-ChatIcon-Quality-Tier" + std::to_string(tier) + ":17:23::1|a"});
        rig.account.characters[0].bags.push_back({2592, 5, 1, "|cnIQ1:Wool|r Cloth"});
        rig.account.writeSyndicator();
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices&) { environment.allowsNetwork = false; });
        model.choose(rig.accountFolder);
        QVERIFY2(apptest::finishes([&](auto done) { model.reload(done); }),
                 qPrintable(apptest::notInTime("the end of the read")));
        QVERIFY(model.snapshot());

        ItemsView view(model);
        view.resize(1200, 500);
        view.setItems(model.snapshot(), std::nullopt);
        view.show();
        QVERIFY2(apptest::exposed(&view), qPrintable(apptest::notInTime("the items view to be exposed")));
        QStringList all = shownNames(view);
        all.sort();
        QCOMPARE(all, (QStringList{"Iron Ore", "Linen Cloth", "Tempered Potion (Tier 1)", "Tempered Potion (Tier 2)",
                                   "Tempered Potion (Tier 3)", "Wool Cloth"}));

        QTest::keyClicks(view.searchField(), QStringLiteral("tempered"));
        QStringList tempered = shownNames(view);
        tempered.sort();
        QCOMPARE(tempered, (QStringList{"Tempered Potion (Tier 1)", "Tempered Potion (Tier 2)", "Tempered Potion (Tier 3)"}));
        view.searchField()->clear();
        QTest::keyClicks(view.searchField(), QStringLiteral("potion (tier 2"));
        QCOMPARE(shownNames(view), QStringList{"Tempered Potion (Tier 2)"});

        const auto& items = model.snapshot()->items;
        const auto potion = std::find_if(items.begin(), items.end(), [](const ValuedItem& item) { return item.itemID == 212265; });
        QVERIFY(potion != items.end());
        ItemInspector inspector(model);
        inspector.setItem(&*potion, model.snapshot());
        QCOMPARE(inspector.findChild<QLabel*>(QStringLiteral("inspector.name"))->text(),
                 QStringLiteral("Tempered Potion (Tier 3)"));
    }
};

QTEST_MAIN(ItemNamesTest)
#include "ItemNamesTest.moc"
