#include "App/Views/Main/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>

#include "App/Format/QtText.h"
#include "App/Model/AppModel.h"
#include "App/Theme/Theme.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Items/ItemsView.h"
#include "App/Views/Main/MainWindowTexts.h"
#include "App/Views/Main/ReadErrorView.h"
#include "App/Views/Main/ReadingView.h"
#include "App/Views/Main/Sidebar.h"
#include "App/Views/Main/WelcomeView.h"
#include "App/Views/Overview/OverviewView.h"

#ifdef HOARDWELL_STARTUP_MARKER
#include "FirstFrameMarker.h"
#endif

namespace hoardwell {

namespace {

constexpr int sidebarMinimum = 200, sidebarIdeal = 230, sidebarMaximum = 300;
constexpr int inspectorMinimum = 280, inspectorIdeal = 320, inspectorMaximum = 420;

const ValuedItem* findItem(const InventorySnapshot* snapshot, const std::optional<std::string>& id) {
    if (snapshot == nullptr || !id) return nullptr;
    for (const auto& item : snapshot->items)
        if (item.id == *id) return &item;
    return nullptr;
}

}  // namespace

MainWindow::MainWindow(AppModel& model, std::function<void()> openSettings, QWidget* parent)
    : QMainWindow(parent),
      model_(model),
      openSettings_(std::move(openSettings)),
      root_(new QStackedWidget),
      welcome_(new WelcomeView(model)),
      split_(new QSplitter(Qt::Horizontal)),
      sidebar_(new Sidebar(model)),
      detail_(new QStackedWidget),
      errorView_(new ReadErrorView(model)),
      readingView_(new ReadingView),
      overview_(new OverviewView(model)),
      items_(new ItemsView(model)),
      inspector_(new ItemInspector(model)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Hoardwell"));

    for (QWidget* pane : {static_cast<QWidget*>(errorView_), static_cast<QWidget*>(readingView_),
                          static_cast<QWidget*>(overview_), static_cast<QWidget*>(items_)})
        detail_->addWidget(pane);
    sidebar_->setMinimumWidth(sidebarMinimum);
    sidebar_->setMaximumWidth(sidebarMaximum);
    inspector_->setMinimumWidth(inspectorMinimum);
    inspector_->setMaximumWidth(inspectorMaximum);
    split_->setObjectName(QStringLiteral("main.split"));
    split_->setChildrenCollapsible(false);
    split_->setHandleWidth(1);
    split_->addWidget(sidebar_);
    split_->addWidget(detail_);
    split_->addWidget(inspector_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setStretchFactor(2, 0);
    split_->setSizes({sidebarIdeal, defaultContentSize.width() - sidebarIdeal - inspectorIdeal, inspectorIdeal});
    inspector_->hide();

    root_->addWidget(welcome_);
    root_->addWidget(split_);
    root_->setMinimumSize(minimumContentSize);
    setCentralWidget(root_);
    buildToolbar();

    connect(sidebar_, &Sidebar::selectionChosen, this, &MainWindow::select);
    connect(overview_, &OverviewView::selectionChosen, this, &MainWindow::select);
    connect(items_, &ItemsView::selectedItemChanged, this, &MainWindow::setSelectedItem);
    connect(&model, &AppModel::folderChanged, this, &MainWindow::showRoot);
    connect(&model, &AppModel::snapshotChanged, this, &MainWindow::showDetail);
    connect(&model, &AppModel::parseErrorChanged, this, &MainWindow::showDetail);
    connect(&model, &AppModel::isParsingChanged, this, &MainWindow::showToolbarState);
    connect(&model, &AppModel::isFetchingPricesChanged, this, &MainWindow::showToolbarState);
    showRoot();
    resizeContent(defaultContentSize);
#ifdef HOARDWELL_STARTUP_MARKER
    // Benchmark builds: start-up ends with the first frame that shows the overview of a snapshot.
    markFirstFrame(overview_->widget(), "hoardwell: first snapshot shown", [&model] { return model.snapshot() != nullptr; });
#endif
}

MainWindow::~MainWindow() = default;

void MainWindow::resizeContent(QSize size) {
    // The toolbar counts even while the welcome card hides it, so the window keeps its size.
    const int chrome = menuBar()->sizeHint().height() + toolbar_->sizeHint().height();
    resize(size.width(), size.height() + chrome);
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("main.toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    search_ = toolbar_->addWidget(items_->searchField());
    items_->searchField()->setMinimumWidth(180);
    items_->searchField()->setMaximumWidth(260);
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->insertWidget(search_, spacer);

    refresh_ = toolbar_->addAction(QStringLiteral("Refresh"));
    toolbar_->widgetForAction(refresh_)->setObjectName(QStringLiteral("toolbar.reload"));
    toolbar_->widgetForAction(refresh_)->installEventFilter(this);
    connect(refresh_, &QAction::triggered, &model_, [this] {
        model_.reload([model = &model_] { model->refreshPrices(); });
    });

    inspectorToggle_ = toolbar_->addAction(QStringLiteral("Item Details"));
    toolbar_->widgetForAction(inspectorToggle_)->setObjectName(QStringLiteral("toolbar.inspector"));
    connect(inspectorToggle_, &QAction::triggered, this, [this] { setShowInspector(!showInspector_); });
    showToolbarState();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The help names the time left until the next fetch, so it is made when it is shown.
    if (event->type() == QEvent::ToolTip && refresh_ != nullptr && watched == toolbar_->widgetForAction(refresh_))
        refresh_->setToolTip(refreshHelp(model_.nextPriceFetch(), Date::now()));
    if (event->type() == QEvent::PaletteChange && watched == toolbar_->widgetForAction(refresh_))
        showToolbarState();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showRoot() {
    const bool hasFolder = model_.folder().has_value();
    root_->setCurrentWidget(hasFolder ? static_cast<QWidget*>(split_) : welcome_);
    toolbar_->setVisible(hasFolder);
    if (hasFolder && !splitShown_) {
        splitShown_ = true;
        hadSnapshot_ = model_.snapshot() != nullptr;
        applyLaunchSelection();
        showDetail();
        applyLaunchItem();
    } else if (!hasFolder) {
        splitShown_ = false;
    }
    showTitle();
}

void MainWindow::applyLaunchSelection() {
    const auto& option = model_.environment().initialSidebar;
    if (!option) return;
    if (*option == "settings") {
        if (openSettings_) openSettings_();
        return;
    }
    select(SidebarItem::fromLaunchOption(*option));
}

void MainWindow::applyLaunchItem() {
    const auto wanted = model_.environment().initialItem;
    const auto& snapshot = model_.snapshot();
    if (selectedItem_ || !wanted || !snapshot) return;
    for (const auto& item : snapshot->items) {
        if (item.itemID == *wanted) {
            setSelectedItem(item.id);
            items_->setSelectedItem(selectedItem_);
            return;
        }
    }
}

void MainWindow::select(const SidebarItem& item) {
    selection_ = item;
    sidebar_->setSelection(item);
    showDetail();
    showTitle();
}

void MainWindow::setSelectedItem(const std::optional<std::string>& itemID) {
    selectedItem_ = itemID;
    if (itemID) setShowInspector(true);
    showInspectedItem();
}

void MainWindow::setShowInspector(bool show) {
    showInspector_ = show;
    if (show && !inspector_->isVisible()) {
        inspector_->show();
        QList<int> sizes = split_->sizes();
        const int total = sizes.value(1) + sizes.value(2);
        split_->setSizes({sizes.value(0), std::max(0, total - inspectorIdeal), inspectorIdeal});
    } else if (!show) {
        inspector_->hide();
    }
    showToolbarState();
}

void MainWindow::showDetail() {
    const auto& snapshot = model_.snapshot();
    if (splitShown_ && hadSnapshot_ != (snapshot != nullptr)) {
        hadSnapshot_ = snapshot != nullptr;
        applyLaunchItem();
    }
    if (!snapshot && model_.parseError()) {
        errorView_->setError(qtText(*model_.parseError()));
        showPane(Pane::error);
    } else if (!snapshot) {
        showPane(Pane::reading);
    } else if (selection_.kind() == SidebarItem::Kind::overview) {
        overview_->setSnapshot(snapshot);
        showPane(Pane::overview);
    } else {
        const Pane table = selection_.kind() == SidebarItem::Kind::all ? Pane::allItems : Pane::decisionItems;
        // The filter and the sort survive moving between lists and new snapshots; any other
        // change of pane starts the table afresh.
        if (pane_ != table) items_->resetViewState();
        items_->setItems(snapshot, selection_.listDecision());
        items_->setSelectedItem(selectedItem_);
        showPane(table);
    }
    showInspectedItem();
}

void MainWindow::showPane(Pane pane) {
    pane_ = pane;
    switch (pane) {
    case Pane::error: detail_->setCurrentWidget(errorView_); break;
    case Pane::reading: detail_->setCurrentWidget(readingView_); break;
    case Pane::overview: detail_->setCurrentWidget(overview_); break;
    case Pane::allItems:
    case Pane::decisionItems: detail_->setCurrentWidget(items_); break;
    case Pane::none: break;
    }
    search_->setVisible(pane == Pane::allItems || pane == Pane::decisionItems);
}

void MainWindow::showInspectedItem() {
    const auto& snapshot = model_.snapshot();
    inspector_->setItem(findItem(snapshot.get(), selectedItem_), snapshot);
}

void MainWindow::showTitle() {
    setWindowTitle(model_.folder() ? selection_.title() : QStringLiteral("Hoardwell"));
}

void MainWindow::showToolbarState() {
    const Theme& theme = Theme::of(this);
    refresh_->setEnabled(!model_.isParsing() && !model_.isFetchingPrices());
    refresh_->setIcon(symbolIcon(QStringLiteral("arrow.clockwise"), theme.ink.color()));
    inspectorToggle_->setIcon(symbolIcon(QStringLiteral("sidebar.right"), theme.ink.color()));
    inspectorToggle_->setToolTip(showInspector_ ? QStringLiteral("Hide item details")
                                                : QStringLiteral("Show item details"));
    inspectorToggle_->setCheckable(false);
}

}  // namespace hoardwell
