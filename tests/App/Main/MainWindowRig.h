#pragma once

#include <QListWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "App/Model/AppModel.h"
#include "App/Support/LatchReader.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Main/MainWindow.h"
#include "App/Views/Main/SidebarList.h"
#include "Platform/UUID.h"

namespace hoardwell::apptest {

// A main window on a model of its own: no network, a recording shell, a reader the test can
// hold, and a Horde account in the game root unless the test empties it.
struct MainWindowRig {
    testing::TemporaryFolder temporary;
    std::filesystem::path accountFolder = SavedVariablesFixture::inGameRoot(temporary.path / "World of Warcraft");
    SavedVariablesFixture account = hordeAccount(accountFolder);
    LatchReader latch;
    RecordingShell* shell = nullptr;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    int settingsOpened = 0;

    MainWindowRig() { account.writeAll(); }
    ~MainWindowRig() {
        window.reset();
        model.reset();
        drainBackgroundWork();
    }

    AppModel& make(const std::function<void(AppEnvironment&, AppServices&)>& adjust = {}) {
        AppEnvironment environment = isolatedEnvironment(temporary.path, "Main-" + makeUUID());
        AppServices services;
        auto recording = std::make_unique<RecordingShell>();
        shell = recording.get();
        services.shell = std::move(recording);
        services.readAccount = latch.reader();
        if (adjust) adjust(environment, services);
        model = std::make_unique<AppModel>(std::move(environment), std::move(services));
        window = std::make_unique<MainWindow>(*model, [this] { ++settingsOpened; });
        new ThemeScope(window.get(), *model);
        window->show();
        return *model;
    }

    // Starts the model and waits for its first read and price refresh.
    bool startAndSettle() {
        return finishes([&](auto done) { model->start(done); });
    }

    template <typename T = QWidget>
    T* find(const QString& identifier) const {
        return window->findChild<T*>(identifier);
    }

    QString trailing(const QString& identifier) const {
        auto* list = find<SidebarList>(QStringLiteral("sidebar.list"));
        return list->row(identifier)->data(SidebarList::trailingRole).toString();
    }

    void clickRow(const QString& identifier) const {
        auto* list = find<SidebarList>(QStringLiteral("sidebar.list"));
        const QRect area = list->visualItemRect(list->row(identifier));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, area.center());
    }
};

}  // namespace hoardwell::apptest
