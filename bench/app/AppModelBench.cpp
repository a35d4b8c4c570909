// The application model's reload against a bare read and valuation of the same files, in
// one run: from the start of the model's read (the 0.6 s delay after the file change left
// out) to the new snapshot on the model, and the longest stall of the main thread's event
// loop meanwhile and during a price refresh. Runs on the real files of ../shared/realdata
// and on the generated 20,000-item account of the valuation benchmark, with the price
// service answered from a prepared offline cache.

// Before any Qt header: the generator names local variables "slots", a Qt keyword.
#include "GeneratedAccount.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "App/Model/AppModel.h"
#include "App/Model/Background.h"
#include "App/Shell/MemoryTuning.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Files.h"
#include "Platform/UUID.h"

using namespace hoardwell;
using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The longest gap between ticks of a 1 ms timer on the main thread while it is armed.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void begin() {
        longest_ = {};
        last_ = Clock::now();
        timer_.start();
    }
    double end() {
        timer_.stop();
        longest_ = std::max(longest_, Clock::now() - last_);
        return milliseconds(longest_);
    }

private:
    QTimer timer_;
    Clock::time_point last_{};
    Clock::duration longest_{};
};

// Runs the event loop until the model emits `signal` (or, without one, for the whole time);
// false when the time ran out first.
bool wait(AppModel* model, void (AppModel::*signal)(), int timeoutMs) {
    QEventLoop loop;
    bool signalled = false;
    if (signal) QObject::connect(model, signal, &loop, [&] { signalled = true, loop.quit(); });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return signalled;
}

std::string itemsDocument(const MarketSnapshot& market) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : market.rows)
        rows.push_back({row.itemID, row.name, row.itemClass.value_or(0), row.subclass.value_or(0),
                        row.minBuyout ? nlohmann::json(*row.minBuyout) : nlohmann::json(),
                        row.market ? nlohmann::json(*row.market) : nlohmann::json(), row.quantity.value_or(0),
                        row.soldPerDay.value_or(0)});
    return nlohmann::json{{"region", "eu"},
                          {"set", "twisting-nether"},
                          {"label", "Twisting Nether"},
                          {"faction", "horde"},
                          {"house", 3001},
                          {"scanned", market.updatedAt.secondsSince1970},
                          {"fields", {"id", "name", "cls", "sub", "minp", "mkt", "qty", "sold_per_day"}},
                          {"rows", rows}}
        .dump();
}

// Runs the event loop until an operation reports its end.
void runToEnd(const std::function<void(std::function<void()>)>& operation) {
    QEventLoop loop;
    bool ended = false;
    operation([&] { ended = true, loop.quit(); });
    if (!ended) loop.exec();
}

struct Dataset {
    std::string name;
    std::filesystem::path folder;
    std::filesystem::path support;
    std::string changedFile;  // rewritten in place, unchanged, to make the game's save
};

struct Figures {
    double modelRead = 0;       // read start to new snapshot, median
    double changeToSnapshot = 0;  // file written to new snapshot, less the 0.6 s delay, median
    double bare = 0;              // read + valuation, median
    double ratio = 0;             // model read over bare, median of the rounds' ratios
    double stallReload = 0;       // longest main-thread stall during the reloads
    double stallRefresh = 0;      // longest main-thread stall during a price refresh
    size_t items = 0;
};

Figures measure(const Dataset& data, int rounds) {
    AppEnvironment environment;
    environment.defaultsSuite = "AppModelBench-" + makeUUID();
    environment.supportDirectory = data.support;
    environment.allowsNetwork = false;
    environment.wowRoot = data.support / "no game";
    AppModel model(environment);
    model.setPinnedSet(std::string("twisting-nether"));
    model.choose(data.folder);
    runToEnd([&](auto done) { model.reload(done); });
    if (!model.snapshot()) {
        std::fprintf(stderr, "%s: the first read failed: %s\n", data.name.c_str(), model.parseError().value_or("").c_str());
        std::exit(1);
    }
    if (!model.market()) std::fprintf(stderr, "%s: no market: %s\n", data.name.c_str(), model.priceError().value_or("").c_str());

    Figures figures;
    figures.items = model.snapshot()->items.size();
    // The game saves its files from another process: so does the benchmark, so that neither
    // the model's read nor the bare one finds the bytes fresh in the caches of its processor.
    const std::filesystem::path saved = data.support / ("saved-" + data.changedFile);
    std::filesystem::copy_file(data.folder / data.changedFile, saved, std::filesystem::copy_options::overwrite_existing);
    StallProbe probe;
    std::vector<double> reads, changes, bare, ratios;
    Clock::time_point readStart{};
    QObject::connect(&model, &AppModel::isParsingChanged, [&] {
        if (model.isParsing()) readStart = Clock::now();
    });
    const MarketData* market = model.market().get();
    const TSMPrices* tsm = model.tradeSkillMaster() ? &*model.tradeSkillMaster() : nullptr;
    // Model and bare rounds take turns, so a change in the machine's load hits both alike.
    for (int round = 0; round < rounds; ++round) {
        wait(&model, nullptr, 1000);  // a quiet spell, as between two saves of the game
        if (QProcess::execute(QStringLiteral("cp"), {QString::fromStdString(saved.string()),
                                                     QString::fromStdString((data.folder / data.changedFile).string())}) != 0)
            std::exit(1);
        const auto changed = Clock::now();
        probe.begin();
        if (!wait(&model, &AppModel::snapshotChanged, 120000)) std::exit(1);
        const auto arrived = Clock::now();
        figures.stallReload = std::max(figures.stallReload, probe.end());
        reads.push_back(milliseconds(arrived - readStart));
        changes.push_back(milliseconds(arrived - changed) - 600);
        backgroundPool().waitForDone();  // the snapshot write

        const auto start = Clock::now();
        const Date now = Date::now();
        AccountData account = SavedVariablesReader::read(data.folder, now);
        InventorySnapshot snapshot = Valuator::snapshot(
            account, market ? &market->snapshot : nullptr, market && market->history ? &*market->history : nullptr, tsm,
            market ? &market->choice : nullptr, ValuationSettings{model.raidDate(), model.overrides(), now});
        bare.push_back(milliseconds(Clock::now() - start));
        ratios.push_back(reads.back() / bare.back());
    }
    figures.modelRead = median(reads);
    figures.changeToSnapshot = median(changes);
    figures.bare = median(bare);
    figures.ratio = median(ratios);

    std::filesystem::remove_all(data.support / "Prices" / "history-eu-3001.json");
    probe.begin();
    runToEnd([&](auto done) { model.refreshPrices(done); });
    figures.stallRefresh = probe.end();
    return figures;
}

void report(const std::string& name, const Figures& figures) {
    std::printf("%-22s items %6zu | model read->snapshot %8.1f ms | change->snapshot-0.6s %8.1f ms | bare read+value "
                "%8.1f ms | ratio %.2f | longest stall: reload %6.1f ms, refresh %6.1f ms\n",
                name.c_str(), figures.items, figures.modelRead, figures.changeToSnapshot, figures.bare,
                figures.ratio, figures.stallReload, figures.stallRefresh);
}

void copyInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    // The allocator set up as the program sets it up.
    keepMemoryForReloads();
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("hoardwell-appbench-" + makeUUID());
    std::filesystem::create_directories(scratch);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const std::filesystem::path prices = HOARDWELL_FIXTURES "/valuation/realdata-prices";
    const std::filesystem::path realdata = HOARDWELL_REALDATA;

    if (std::filesystem::exists(realdata / "retail-twistingnether/Syndicator.lua")) {
        // Copies, so the read-only originals are never written.
        Dataset real{"real files", scratch / "real/SavedVariables", scratch / "real/support", "Syndicator.lua"};
        copyInto(realdata / "retail-twistingnether/Syndicator.lua", real.folder / "Syndicator.lua");
        if (std::filesystem::exists(realdata / "classic-gehennas/Auctionator.lua"))
            copyInto(realdata / "classic-gehennas/Auctionator.lua", real.folder / "Auctionator.lua");
        for (const auto& entry : std::filesystem::directory_iterator(prices))
            copyInto(entry.path(), real.support / "Prices" / entry.path().filename());
        report(real.name, measure(real, 10));
    } else {
        std::printf("real files: skipped, %s is absent\n", realdata.c_str());
    }

    Dataset large{"20,000-item account", scratch / "large/SavedVariables", scratch / "large/support", "Syndicator.lua"};
    std::filesystem::create_directories(large.folder);
    writeFileAtomically(large.folder / "Syndicator.lua", generated::syndicatorText());
    writeFileAtomically(large.folder / "Auctionator.lua", generated::auctionatorText());
    writeFileAtomically(large.folder / "TradeSkillMaster.lua", generated::tradeSkillMasterText());
    copyInto(prices / "houses-eu.json", large.support / "Prices/houses-eu.json");
    writeFileAtomically(large.support / "Prices/items-eu-twisting-nether-horde.json",
                        itemsDocument(generated::generatedMarket()));
    report(large.name, measure(large, 9));

    std::filesystem::remove_all(scratch);
    return 0;
}
