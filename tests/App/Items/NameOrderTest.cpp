// The order of names in the "Item" column: collation keys compared by their first bytes
// past a shared prefix, then whole; names ranked before are looked up, not collated again.

#include <QtTest>
#include <algorithm>
#include <numeric>
#include <string>

#include "App/Views/Items/NameOrder.h"

using namespace hoardwell;

namespace {

// The names sorted by their ranks; equal ranks keep the given order.
QStringList inRankOrder(NameOrder& order, const QStringList& names) {
    std::vector<std::string> texts;
    for (const QString& name : names) texts.push_back(name.toStdString());
    const std::vector<int> ranks = order.ranks(std::vector<std::string_view>(texts.begin(), texts.end()));
    std::vector<int> positions(static_cast<size_t>(names.size()));
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(),
                     [&ranks](int a, int b) { return ranks[static_cast<size_t>(a)] < ranks[static_cast<size_t>(b)]; });
    QStringList sorted;
    for (int position : positions) sorted << names[position];
    return sorted;
}

}  // namespace

class NameOrderTest : public QObject {
    Q_OBJECT

private slots:
    void ordersNames_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("names alike in their first letters")
            << QStringList{"Refreshing Healing Potion", "Apple", "Refreshing Healing Elixir", "Refreshing Healing"}
            << QStringList{"Apple", "Refreshing Healing", "Refreshing Healing Elixir", "Refreshing Healing Potion"};
        QTest::newRow("names that differ at the first letter, their ends in reverse")
            << QStringList{"Zed Aaaaaa", "Ox", "Abe Zzzzzz"} << QStringList{"Abe Zzzzzz", "Ox", "Zed Aaaaaa"};
        QTest::newRow("numbers as numbers, case ignored")
            << QStringList{"Item 100", "Item 10", "item 9", "Item 9", "Item 1"}
            << QStringList{"Item 1", "item 9", "Item 9", "Item 10", "Item 100"};
        QTest::newRow("accents count") << QStringList{"Élan", "elan", "Elan", "Ekko"}
                                       << QStringList{"Ekko", "elan", "Elan", "Élan"};
    }
    void ordersNames() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        NameOrder fresh(english);
        QCOMPARE(inRankOrder(fresh, names), sorted);
        // Looked up after a call that ranked more names: the same order.
        NameOrder known(english);
        inRankOrder(known, names + QStringList{"Zephyr Silk", "Aardvark Hide", "Item 55"});
        QCOMPARE(inRankOrder(known, names), sorted);
    }
};

QTEST_MAIN(NameOrderTest)
#include "NameOrderTest.moc"
