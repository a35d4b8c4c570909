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

// What a model of the program's own needs in a test: no network, a recording shell, a
// reader the test can hold, and a Horde account in the game root.
struct AccountRig {
    testing::TemporaryFolder temporary;
    std::filesystem::path accountFolder = SavedVariablesFixture::inGameRoot(temporary.path / "World of Warcraft");
    SavedVariablesFixture account = hordeAccount(accountFolder);
    LatchReader latch;
    RecordingShell* shell = nullptr;

    AccountRig() { account.writeAll(); }

    AppEnvironment environment(const std::string& suitePrefix) const {
        return isolatedEnvironment(temporary.path, suitePrefix + "-" + makeUUID());
    }
    AppServices services() {
        AppServices services;
        auto recording = std::make_unique<RecordingShell>();
        shell = recording.get();
        services.shell = std::move(recording);
        services.readAccount = latch.reader();
        return services;
    }
};

// A main window on a model of its own.
struct MainWindowRig : AccountRig {
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    int settingsOpened = 0;

    ~MainWindowRig() {
        window.reset();
        model.reset();
        drainBackgroundWork();
    }

    AppModel& make(const std::function<void(AppEnvironment&, AppServices&)>& adjust = {}) {
        AppEnvironment environment = this->environment("Main");
        AppServices services = this->services();
        if (adjust) adjust(environment, services);
        model = std::make_unique<AppModel>(std::move(environment), std::move(services));
        window = std::make_unique<MainWindow>(*model, [this] { ++settingsOpened; });
        new ThemeScope(window.get(), *model);
        window->show();
        return *model;
    }

    // Starts the model and waits for its first read and price refresh; false when they did
    // not end within the patience.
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
