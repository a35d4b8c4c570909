// The main window's scenes: the welcome card, reading, the read error, the overview of the
// demo account in both factions and appearances, a list with an inspected item, the window
// at its minimum size, and the overview beside the inspector at the minimum and default sizes.

#include <QApplication>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>

#include "App/Model/AppModel.h"
#include "App/Support/LatchReader.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Main/AppCommands.h"
#include "App/Views/Items/ItemsView.h"
#include "App/Views/Main/MainWindow.h"
#include "InventoryCore/SavedVariables/SavedVariablesError.h"
#include "SceneRegistry.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;
using namespace hoardwell::screenshots;
namespace fs = std::filesystem;

namespace {

// The moment the demo account's files were written for.
constexpr Date demoNow{1796126400};

// A main window on a model in the shot's own home; the demo account's game root and price
// cache are put where the program looks for them unless `withDemo` is false.
struct SceneWindow {
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<AppCommands> commands;

    SceneWindow(Shot& shot, Faction faction, bool withDemo, AppServices services = {},
                std::optional<std::string> initialSidebar = {}) {
        ReduceMotion::shared().setOverride(true);
        const fs::path home = shot.useScratchHome();
        AppEnvironment environment = AppEnvironment::production();
        environment.allowsNetwork = false;
        environment.fixedNow = demoNow;
        environment.initialSidebar = std::move(initialSidebar);
        if (withDemo) {
            const fs::path demo = fs::path(HOARDWELL_SAMPLES) / "demo";
            fs::create_directories(environment.wowRoot.parent_path());
            fs::copy(demo / "wow-root", environment.wowRoot, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            fs::create_directories(environment.supportDirectory);
            fs::copy(demo / "Prices", environment.supportDirectory / "Prices",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        model = std::make_unique<AppModel>(std::move(environment), std::move(services));
        model->setFaction(faction);
        window = std::make_unique<MainWindow>(*model, [] {});
        new ThemeScope(window.get(), *model);
        commands = std::make_unique<AppCommands>(*model, [] {});
        commands->installMenus(window->menuBar());
        window->resizeContent(MainWindow::defaultContentSize);
    }
    ~SceneWindow() {
        window.reset();
        commands.reset();
        model.reset();
        apptest::drainBackgroundWork();
    }

    // Starts the model and waits until it has read (or failed to) and is idle.
    void start(Shot& shot) {
        bool done = false;
        model->start([&] { done = true; });
        shot.waitFor([&] { return done; }, "the model's first read and price refresh");
        window->show();
        shot.settle();
    }
};

QString factionName(Faction faction) { return faction == Faction::alliance ? "alliance" : "horde"; }

void welcome(Shot& shot, Faction faction) {
    SceneWindow scene(shot, faction, false);
    scene.start(shot);
    shot.save(scene.window.get(), "welcome-" + factionName(faction));
}

void overview(Shot& shot, Faction faction, bool dark) {
    shot.setDarkAppearance(dark);
    SceneWindow scene(shot, faction, true);
    scene.start(shot);
    shot.save(scene.window.get(), "overview-" + factionName(faction) + (dark ? "-dark" : "-light"));
    shot.setDarkAppearance(false);
}

const SceneRegistration welcomeHorde("welcome-horde", [](Shot& shot) { welcome(shot, Faction::horde); });
const SceneRegistration welcomeAlliance("welcome-alliance", [](Shot& shot) { welcome(shot, Faction::alliance); });

const SceneRegistration reading("reading", [](Shot& shot) {
    apptest::LatchReader latch;
    AppServices services;
    services.readAccount = latch.reader();
    SceneWindow scene(shot, Faction::horde, true, std::move(services));
    const fs::path folder = scene.model->environment().wowRoot / "_retail_/WTF/Account/DEMOACCOUNT/SavedVariables";
    latch.hold(folder);
    scene.model->start();
    scene.window->show();
    shot.settle();
    shot.save(scene.window.get(), "reading");
    latch.release(folder);
    shot.settle(300);
});

const SceneRegistration readError("read-error", [](Shot& shot) {
    AppServices services;
    services.readAccount = [](const fs::path&, Date) -> AccountData {
        throw SavedVariablesError::unreadable("Syndicator.lua", "syntax error at byte 4096: unexpected <b>bold</b>");
    };
    SceneWindow scene(shot, Faction::horde, true, std::move(services));
    scene.start(shot);
    shot.save(scene.window.get(), "read-error");
});

const SceneRegistration overviews("overview", [](Shot& shot) {
    for (Faction faction : {Faction::horde, Faction::alliance})
        for (bool dark : {false, true}) overview(shot, faction, dark);
});

// Launched into the Sell now list, its first row clicked: the filter field in the toolbar and
// the inspector beside the table.
const SceneRegistration list("main-list", [](Shot& shot) {
    SceneWindow scene(shot, Faction::horde, true, {}, "sell");
    scene.start(shot);
    QTableView* table = scene.window->findChild<ItemsView*>()->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    shot.settle();
    shot.save(scene.window.get(), "main-list");
});

const SceneRegistration minimum("minimum-size", [](Shot& shot) {
    SceneWindow scene(shot, Faction::horde, true);
    scene.start(shot);
    scene.window->resize(1, 1);
    shot.settle();
    shot.save(scene.window.get(), "minimum-size");
});

// The overview beside the inspector of the demo account's first item at the given content
// size, the inspector at its ideal width or dragged as wide as it goes.
void overviewBesideInspector(Shot& shot, QSize size, bool widest, const QString& name) {
    SceneWindow scene(shot, Faction::horde, true);
    scene.start(shot);
    scene.window->setSelectedItem(scene.model->snapshot()->items.front().id);
    scene.window->resizeContent(size);
    shot.settle(200);
    if (widest) {
        auto* split = scene.window->findChild<QSplitter*>(QStringLiteral("main.split"));
        // As far as dragging its handle goes: the inspector at its maximum width.
        const QList<int> sizes = split->sizes();
        const int inspector = split->widget(2)->maximumWidth();
        split->setSizes({sizes.value(0), sizes.value(1) + sizes.value(2) - inspector, inspector});
    }
    shot.settle();
    shot.save(scene.window.get(), name);
}

const SceneRegistration minimumWithInspector("overview-minimum-inspector", [](Shot& shot) {
    overviewBesideInspector(shot, QSize(1, 1), false, "overview-minimum-inspector");
});

const SceneRegistration widestInspector("overview-widest-inspector", [](Shot& shot) {
    overviewBesideInspector(shot, MainWindow::defaultContentSize, true, "overview-widest-inspector");
});

}  // namespace
