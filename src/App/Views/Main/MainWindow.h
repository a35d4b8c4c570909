#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "App/Views/Main/SidebarItem.h"

class QAction;
class QSplitter;
class QStackedWidget;
class QToolBar;

namespace hoardwell {

class AppModel;
class ItemInspector;
class ItemsView;
class OverviewView;
class ReadErrorView;
class ReadingView;
class Sidebar;
class WelcomeView;
struct InventorySnapshot;

// The main window's content: the welcome card until a folder is known, then the sidebar,
// the detail pane and the item inspector, with the toolbar and the window title. It owns
// which list is shown, which item is inspected and whether the inspector is open.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize{900, 560};
    static constexpr QSize defaultContentSize{1180, 760};

    // `openSettings` opens the Settings window (for the "settings" launch option).
    MainWindow(AppModel& model, std::function<void()> openSettings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Resizes the window so its content area has this size.
    void resizeContent(QSize size);

    const SidebarItem& selection() const { return selection_; }
    const std::optional<std::string>& selectedItem() const { return selectedItem_; }
    bool showInspector() const { return showInspector_; }

    void select(const SidebarItem& item);
    void setSelectedItem(const std::optional<std::string>& itemID);
    void setShowInspector(bool show);

private:
    enum class Pane { none, error, reading, overview, allItems, decisionItems };

    // Each pane is built when it is first shown: few of them are in the first frame.
    WelcomeView* welcome();
    QSplitter* split();
    ReadErrorView* errorView();
    ReadingView* readingView();
    OverviewView* overview();
    ItemsView* items();
    ItemInspector* inspector();
    void addDetailPane(QWidget* pane);
    void dropOverview();
    void keepTabOrder();

    void buildToolbar();
    void showRoot();
    void showDetail();
    void showInspectedItem();
    void showTitle();
    void showToolbarState();
    void applyLaunchSelection();
    void applyLaunchItem();
    void showPane(Pane pane);
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppModel& model_;
    std::function<void()> openSettings_;

    SidebarItem selection_{};
    std::optional<std::string> selectedItem_{};
    bool showInspector_ = false;
    bool splitShown_ = false;
    bool hadSnapshot_ = false;
    Pane pane_ = Pane::none;

    QStackedWidget* root_;
    WelcomeView* welcome_ = nullptr;
    QSplitter* split_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    ReadErrorView* errorView_ = nullptr;
    ReadingView* readingView_ = nullptr;
    OverviewView* overview_ = nullptr;
    ItemsView* items_ = nullptr;
    ItemInspector* inspector_ = nullptr;

    QToolBar* toolbar_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* inspectorToggle_ = nullptr;
    QAction* search_ = nullptr;
};

}  // namespace hoardwell
