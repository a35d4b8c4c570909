// The items table on the 20,000-item account, beside the valuation of the same account: an
// override values again and hands the table a new snapshot, so both count towards one frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "App/Model/AppModel.h"
#include "App/Views/Items/ItemsTableModel.h"
#include "App/Views/Items/ItemsView.h"
#include "GeneratedAccount.h"
#include "InventoryCore/Valuation/Valuator.h"

using namespace hoardwell;

namespace {

using namespace generated;

std::shared_ptr<const InventorySnapshot> valued() {
    const Inputs& in = inputs();
    return std::make_shared<const InventorySnapshot>(
        Valuator::snapshot(in.account, &in.market, &in.history, &in.tsm, &in.choice, in.settings));
}

const std::shared_ptr<const InventorySnapshot>& snapshot() {
    static const auto shared = valued();
    return shared;
}

AppModel& model() {
    static AppModel shared([] {
        AppEnvironment environment;
        environment.defaultsSuite = "ItemsTableBench";
        environment.allowsNetwork = false;
        return environment;
    }());
    return shared;
}

// An "All Items" table in a window of a usual size, with an item in the middle selected.
struct Table {
    ItemsView view{model()};
    Table() {
        view.resize(1000, 700);
        view.show();
        view.setItems(snapshot(), std::nullopt);
        view.setSelectedItem(snapshot()->items[snapshot()->items.size() / 2].id);
        QApplication::processEvents();
    }
};

void type(QWidget* field, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

void BM_ValueAccountWithHistory(benchmark::State& state) {
    for (auto _ : state) {
        auto made = valued();
        benchmark::DoNotOptimize(made);
    }
    state.counters["items"] = static_cast<double>(snapshot()->items.size());
}
BENCHMARK(BM_ValueAccountWithHistory)->Unit(benchmark::kMillisecond);

// Model reset, the sort by value and the selection found again by id.
void BM_NewSnapshotIntoTable(benchmark::State& state) {
    Table table;
    for (auto _ : state) table.view.setItems(snapshot(), std::nullopt);
    state.counters["rows"] = table.view.table()->model()->rowCount();
}
BENCHMARK(BM_NewSnapshotIntoTable)->Unit(benchmark::kMillisecond);

// One more letter in the filter field ("Item 1" to "Item 12"), then taken back untimed.
void BM_FilterKeystroke(benchmark::State& state) {
    Table table;
    table.view.searchField()->setFocus();
    for (QChar letter : QStringLiteral("Item 1")) type(table.view.searchField(), Qt::Key_A, letter);
    for (auto _ : state) {
        type(table.view.searchField(), Qt::Key_2, QStringLiteral("2"));
        state.PauseTiming();
        type(table.view.searchField(), Qt::Key_Backspace, {});
        state.ResumeTiming();
    }
    state.counters["rows"] = table.view.table()->model()->rowCount();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

// The first letter typed after a new snapshot, which also folds the names' case once.
void BM_FirstFilterKeystrokeAfterNewSnapshot(benchmark::State& state) {
    Table table;
    for (auto _ : state) {
        state.PauseTiming();
        type(table.view.searchField(), Qt::Key_Backspace, {});
        table.view.setItems(snapshot(), std::nullopt);
        state.ResumeTiming();
        type(table.view.searchField(), Qt::Key_I, QStringLiteral("I"));
    }
}
BENCHMARK(BM_FirstFilterKeystrokeAfterNewSnapshot)->Unit(benchmark::kMillisecond);

// A click on "Item" after a new snapshot of the same items, as an override makes: the names
// are looked up rather than collated again, then the rows sorted.
void BM_ResortByItem(benchmark::State& state) {
    Table table;
    QHeaderView* header = table.view.table()->horizontalHeader();
    for (auto _ : state) {
        state.PauseTiming();
        header->setSortIndicator(ItemsTableModel::value, Qt::DescendingOrder);
        table.view.setItems(snapshot(), std::nullopt);
        state.ResumeTiming();
        header->setSortIndicator(ItemsTableModel::item, Qt::AscendingOrder);
    }
}
BENCHMARK(BM_ResortByItem)->Unit(benchmark::kMillisecond);

// The first click on "Item" in a new table, which collates every name once.
void BM_FirstSortByItem(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        QHeaderView* header = table->view.table()->horizontalHeader();
        state.ResumeTiming();
        header->setSortIndicator(ItemsTableModel::item, Qt::AscendingOrder);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSortByItem)->Unit(benchmark::kMillisecond);

// A click on one of the number columns after a new snapshot (Value from a sort by name).
void BM_ResortByNumberColumn(benchmark::State& state) {
    Table table;
    QHeaderView* header = table.view.table()->horizontalHeader();
    const auto column = static_cast<int>(state.range(0));
    const int before = column == ItemsTableModel::value ? ItemsTableModel::item : ItemsTableModel::value;
    for (auto _ : state) {
        state.PauseTiming();
        header->setSortIndicator(before, Qt::DescendingOrder);
        table.view.setItems(snapshot(), std::nullopt);
        state.ResumeTiming();
        header->setSortIndicator(column, Qt::AscendingOrder);
    }
    state.SetLabel(ItemsTableModel::info(column).title);
}
BENCHMARK(BM_ResortByNumberColumn)
    ->DenseRange(ItemsTableModel::quantity, ItemsTableModel::trend)
    ->Unit(benchmark::kMillisecond);

// The model's data() calls for one repaint of the table: only the visible rows' cells.
class CountingRows : public QIdentityProxyModel {
public:
    mutable int64_t calls = 0;
    QVariant data(const QModelIndex& index, int role) const override {
        ++calls;
        return QIdentityProxyModel::data(index, role);
    }
};

void BM_RepaintTable(benchmark::State& state) {
    Table table;
    QTableView* view = table.view.table();
    CountingRows counting;
    counting.setSourceModel(view->model());
    view->setModel(&counting);
    QApplication::processEvents();
    counting.calls = 0;
    int64_t repaints = 0;
    for (auto _ : state) {
        view->viewport()->repaint();
        ++repaints;
    }
    state.counters["dataCallsPerRepaint"] = static_cast<double>(counting.calls) / static_cast<double>(repaints);
    state.counters["visibleRows"] = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0) + 1;
}
BENCHMARK(BM_RepaintTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The model's settings file goes to a throwaway folder, not the user's.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Reading the generated files and the first valuation belong to no measurement.
    snapshot();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
