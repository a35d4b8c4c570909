// The model's cycles with the real reader on fixture folders and the price service on
// 127.0.0.1: reads, price refreshes, their flags and error texts, the remembered house,
// and the races a folder change, a region change or a second read can cause.

#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include "App/Model/AppModel.h"
#include "App/Support/LatchReader.h"
#include "App/Support/ModelTestSupport.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "TestSupport/ChildProcess.h"

using namespace hoardwell;
using namespace hoardwell::apptest;

namespace {

const ValuedItem* itemWithID(const InventorySnapshot& snapshot, int64_t itemID) {
    for (const auto& item : snapshot.items)
        if (item.itemID == itemID) return &item;
    return nullptr;
}

}  // namespace

class AppModelCyclesTests : public QObject {
    Q_OBJECT

private slots:
    void firstReadPricesAndWritesTheSnapshot() {
        ModelRig rig;
        AppModel& model = rig.make();
        model.choose(rig.accountFolder);
        std::vector<std::string> timeline;
        connect(&model, &AppModel::isParsingChanged, this,
                [&] { timeline.push_back(model.isParsing() ? "parsing" : "parsed"); });
        connect(&model, &AppModel::isFetchingPricesChanged, this,
                [&] { timeline.push_back(model.isFetchingPrices() ? "fetching" : "fetched"); });

        QVERIFY(finishes([&](auto done) { model.reload(done); }));
        // The read's own refresh ends before the read counts as over.
        QCOMPARE(timeline, (std::vector<std::string>{"parsing", "fetching", "fetched", "parsed"}));
        QVERIFY(model.snapshot());
        QVERIFY(model.market());
        QVERIFY(!model.priceError());
        QVERIFY(!model.parseError());
        const ValuedItem* ore = itemWithID(*model.snapshot(), 2772);
        QVERIFY(ore);
        QVERIFY(ore->unitPrice == std::optional<int64_t>(2500));
        // A detected house is remembered and stored.
        QVERIFY(model.rememberedChoice());
        QCOMPARE(model.rememberedChoice()->set, std::string("eu-tn"));
        QVERIFY(openSuite(rig.suite()).contains("detectedHouse"));
    }
};

QTEST_MAIN(AppModelCyclesTests)
#include "AppModelCyclesTests.moc"
