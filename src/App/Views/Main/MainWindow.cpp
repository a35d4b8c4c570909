/*
 * The main window switches between a welcome card, shown without a folder, and a splitter of
 * sidebar, stacked detail panes and an optional inspector, under a toolbar. Each part is built on
 * first use by its getter, which also wires its signals and fixes the Tab order. Model signals
 * drive showRoot, showDetail and showToolbarState. showDetail chooses the pane from the snapshot,
 * the parse error and the sidebar selection. The selected item id is held here and pushed to the
 * items table and the inspector. The overview is destroyed whenever another pane replaces it.
 */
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
#include "App/StartupMarker/FirstFrameMarker.h"
#endif

namespace hoardwell {

namespace {

// Widths in pixels; the ideal widths are the starting sizes given to the splitter.
constexpr int sidebarMinimum = 200, sidebarIdeal = 230, sidebarMaximum = 300;
constexpr int inspectorMinimum = 280, inspectorIdeal = 320, inspectorMaximum = 420;

// A linear search by id that returns nullptr for a missing snapshot, id or match. The pointer
// lives only as long as the snapshot.
const ValuedItem* findItem(const InventorySnapshot* snapshot, const std::optional<std::string>& id) {
    if (snapshot == nullptr || !id) return nullptr;
    for (const auto& item : snapshot->items)
        if (item.id == *id) return &item;
    return nullptr;
}

// Moves the widgets of `part` that take focus to the end of its window's Tab order, keeping
// their own order.
void moveToTabEnd(QWidget* part) {
    QWidget* window = part->window();
    QList<QWidget*> moving;
    // Collects the part and its focusable descendants in their current focus-chain order.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if ((w == part || part->isAncestorOf(w)) && w->focusPolicy() != Qt::NoFocus) moving.append(w);
    for (QWidget* w : moving) {
        // Finds the last focusable widget in the chain. setTabOrder then moves w right after it,
        // so the widgets land at the end one after another in their old order.
        QWidget* last = window->previousInFocusChain();
        while (last != window && last->focusPolicy() == Qt::NoFocus) last = last->previousInFocusChain();
        // When w is already last there is nothing to move, and ordering it after itself is
        // skipped.
        if (last != window && last != w) QWidget::setTabOrder(last, w);
    }
}

}  // namespace

MainWindow::MainWindow(AppModel& model, std::function<void()> openSettings, QWidget* parent)
    : QMainWindow(parent),
      model_(model),
      openSettings_(std::move(openSettings)),
      root_(new QStackedWidget) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Hoardwell"));

    // The stack's minimum keeps the window from shrinking the content below minimumContentSize.
    root_->setMinimumSize(minimumContentSize);
    setCentralWidget(root_);
    // buildToolbar must run before resizeContent and showToolbarState, which read toolbar_ and its
    // actions.
    buildToolbar();

    connect(&model, &AppModel::folderChanged, this, &MainWindow::showRoot);
    connect(&model, &AppModel::snapshotChanged, this, &MainWindow::showDetail);
    connect(&model, &AppModel::parseErrorChanged, this, &MainWindow::showDetail);
    connect(&model, &AppModel::isParsingChanged, this, &MainWindow::showToolbarState);
    connect(&model, &AppModel::isFetchingPricesChanged, this, &MainWindow::showToolbarState);
    // showRoot picks the welcome card or the split for the current folder before the first resize.
    showRoot();
    resizeContent(defaultContentSize);
}

MainWindow::~MainWindow() = default;

WelcomeView* MainWindow::welcome() {
    if (!welcome_) {
        welcome_ = new WelcomeView(model_);
        root_->addWidget(welcome_);
    }
    return welcome_;
}

// The sidebar and the detail pane, ready for its panes and the inspector.
QSplitter* MainWindow::split() {
    if (split_) return split_;
    split_ = new QSplitter(Qt::Horizontal);
    sidebar_ = new Sidebar(model_);
    detail_ = new QStackedWidget;
    sidebar_->setMinimumWidth(sidebarMinimum);
    sidebar_->setMaximumWidth(sidebarMaximum);
    // The sidebar starts on selection_, which select may have set before the sidebar existed.
    sidebar_->setSelection(selection_);
    split_->setObjectName(QStringLiteral("main.split"));
    // Collapsing is off, so the min and max widths hold while the user drags the handles.
    split_->setChildrenCollapsible(false);
    split_->setHandleWidth(1);
    split_->addWidget(sidebar_);
    split_->addWidget(detail_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    // The sidebar starts at 230 and the detail pane takes the rest of the default width.
    split_->setSizes({sidebarIdeal, defaultContentSize.width() - sidebarIdeal});
    root_->addWidget(split_);
    connect(sidebar_, &Sidebar::selectionChosen, this, &MainWindow::select);
    return split_;
}

void MainWindow::addDetailPane(QWidget* pane) {
    detail_->addWidget(pane);
    // Every new pane rejoins the Tab order before the inspector and the filter field.
    keepTabOrder();
}

// Panes join the Tab order as they are built; it stays sidebar, detail pane, inspector,
// filter field.
void MainWindow::keepTabOrder() {
    if (inspector_) moveToTabEnd(inspector_);
    // search_ is set only in items(), so items_ exists whenever this runs.
    if (search_) moveToTabEnd(items_->searchField());
}

ReadErrorView* MainWindow::errorView() {
    if (!errorView_) addDetailPane(errorView_ = new ReadErrorView(model_));
    return errorView_;
}

ReadingView* MainWindow::readingView() {
    if (!readingView_) addDetailPane(readingView_ = new ReadingView);
    return readingView_;
}

OverviewView* MainWindow::overview() {
    if (!overview_) {
        addDetailPane(overview_ = new OverviewView(model_));
        connect(overview_, &OverviewView::selectionChosen, this, &MainWindow::select);
#ifdef HOARDWELL_STARTUP_MARKER
        // Benchmark builds: start-up ends with the first frame that shows the overview of a snapshot.
        markFirstFrame(overview_->widget(), "hoardwell: first snapshot shown", [this] { return model_.snapshot() != nullptr; });
#endif
    }
    return overview_;
}

ItemsView* MainWindow::items() {
    if (!items_) {
        addDetailPane(items_ = new ItemsView(model_));
        connect(items_, &ItemsView::selectedItemChanged, this, &MainWindow::setSelectedItem);
        // Its filter field goes into the toolbar, after the spacer and before Refresh.
        search_ = toolbar_->insertWidget(refresh_, items_->searchField());
        items_->searchField()->setMinimumWidth(180);
        items_->searchField()->setMaximumWidth(260);
    }
    return items_;
}

// The trailing column of the split, hidden until setShowInspector opens it.
ItemInspector* MainWindow::inspector() {
    if (!inspector_) {
        inspector_ = new ItemInspector(model_);
        inspector_->setMinimumWidth(inspectorMinimum);
        inspector_->setMaximumWidth(inspectorMaximum);
        inspector_->hide();
        // split() guarantees the splitter exists, and the inspector becomes its third child.
        split()->addWidget(inspector_);
        keepTabOrder();
        // Fills the new inspector with the current item right away, even while it is hidden.
        showInspectedItem();
    }
    return inspector_;
}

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
    // No context menu on the window, so right-clicking the toolbar offers no toggle for it.
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The expanding spacer pushes the later actions and the filter field to the trailing edge.
    toolbar_->addWidget(spacer);

    refresh_ = toolbar_->addAction(QStringLiteral("Refresh"));
    toolbar_->widgetForAction(refresh_)->setObjectName(QStringLiteral("toolbar.reload"));
    toolbar_->widgetForAction(refresh_)->installEventFilter(this);
    connect(refresh_, &QAction::triggered, &model_, [this] {
        // Unlike the menu's Read Files Again, which calls reload alone, Refresh passes reload a
        // callback that asks the model for new prices.
        model_.reload([model = &model_] { model->refreshPrices(); });
    });

    inspectorToggle_ = toolbar_->addAction(QStringLiteral("Item Details"));
    toolbar_->widgetForAction(inspectorToggle_)->setObjectName(QStringLiteral("toolbar.inspector"));
    // The toggle flips the wanted state, showInspector_, not the inspector's current visibility.
    connect(inspectorToggle_, &QAction::triggered, this, [this] { setShowInspector(!showInspector_); });
    showToolbarState();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The help names the time left until the next fetch, so it is made when it is shown.
    if (event->type() == QEvent::ToolTip && refresh_ != nullptr && watched == toolbar_->widgetForAction(refresh_))
        refresh_->setToolTip(refreshHelp(model_.nextPriceFetch(), Date::now()));
    // On a palette change the icons are redrawn in the new theme's ink colour.
    if (event->type() == QEvent::PaletteChange && watched == toolbar_->widgetForAction(refresh_))
        showToolbarState();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showRoot() {
    const bool hasFolder = model_.folder().has_value();
    root_->setCurrentWidget(hasFolder ? static_cast<QWidget*>(split()) : welcome());
    toolbar_->setVisible(hasFolder);
    // Runs only on the change from no folder to a folder, so launch options and the launch item
    // apply once each time the split appears.
    if (hasFolder && !splitShown_) {
        splitShown_ = true;
        hadSnapshot_ = model_.snapshot() != nullptr;
        applyLaunchSelection();
        showDetail();
        applyLaunchItem();
    } else if (!hasFolder) {
        // Losing the folder resets the flag, so the next folder runs these steps again.
        splitShown_ = false;
    }
    showTitle();
}

void MainWindow::applyLaunchSelection() {
    const auto& option = model_.environment().initialSidebar;
    if (!option) return;
    // The "settings" option opens the Settings window instead of choosing a sidebar entry.
    if (*option == "settings") {
        if (openSettings_) openSettings_();
        return;
    }
    select(SidebarItem::fromLaunchOption(*option));
}

void MainWindow::applyLaunchItem() {
    const auto wanted = model_.environment().initialItem;
    const auto& snapshot = model_.snapshot();
    // Does nothing while an item is selected, no launch item is wanted or no snapshot exists;
    // showDetail retries when a snapshot appears.
    if (selectedItem_ || !wanted || !snapshot) return;
    for (const auto& item : snapshot->items) {
        // Matches the wanted value against itemID but selects by id; the first matching item wins.
        if (item.itemID == *wanted) {
            setSelectedItem(item.id);
            // A table built later takes the selection when it first shows.
            if (items_) items_->setSelectedItem(selectedItem_);
            return;
        }
    }
}

void MainWindow::select(const SidebarItem& item) {
    selection_ = item;
    // The sidebar is updated here because select is also reached from the overview and from launch
    // options.
    if (sidebar_) sidebar_->setSelection(item);
    showDetail();
    showTitle();
}

void MainWindow::setSelectedItem(const std::optional<std::string>& itemID) {
    selectedItem_ = itemID;
    // A selected item opens the inspector; clearing the selection leaves it as it was.
    if (itemID) setShowInspector(true);
    showInspectedItem();
}

void MainWindow::setShowInspector(bool show) {
    showInspector_ = show;
    // inspector() builds the inspector and the split on first use, and only when showing.
    if (show && !inspector()->isVisible()) {
        inspector_->show();
        QList<int> sizes = split_->sizes();
        // The inspector's ideal width is taken from the detail pane. Sizes 230, 800, 0 become 230,
        // 480, 320, and the sidebar keeps its width.
        const int total = sizes.value(1) + sizes.value(2);
        split_->setSizes({sizes.value(0), std::max(0, total - inspectorIdeal), inspectorIdeal});
    } else if (!show && inspector_) {
        inspector_->hide();
    }
    showToolbarState();
}

void MainWindow::showDetail() {
    // Until the split first shows there is nothing to update; showRoot shows it up to date.
    if (!split_) return;
    const auto& snapshot = model_.snapshot();
    // A snapshot appearing or vanishing after the split shows gives the launch item another try.
    if (splitShown_ && hadSnapshot_ != (snapshot != nullptr)) {
        hadSnapshot_ = snapshot != nullptr;
        applyLaunchItem();
    }
    if (!snapshot && model_.parseError()) {
        errorView()->setError(qtText(*model_.parseError()));
        showPane(Pane::error);
    } else if (!snapshot) {
        showPane(Pane::reading);
    } else if (selection_.kind() == SidebarItem::Kind::overview) {
        overview()->setSnapshot(snapshot);
        showPane(Pane::overview);
    } else {
        const Pane table = selection_.kind() == SidebarItem::Kind::all ? Pane::allItems : Pane::decisionItems;
        // The filter and the sort survive moving between lists and new snapshots; any other
        // change of pane starts the table afresh.
        ItemsView* view = items();
        // The reset happens only when the pane kind changes. Going from one decision's list to
        // another keeps pane_ at decisionItems, while coming from the overview resets the query
        // and sort.
        if (pane_ != table) view->resetViewState();
        view->setItems(snapshot, selection_.listDecision());
        // The held selection is pushed after setItems, so it lands on the new rows;
        // setSelectedItem emits nothing, so it does not loop back here.
        view->setSelectedItem(selectedItem_);
        showPane(table);
    }
    // The inspector is refreshed on every detail update because the snapshot behind its item may
    // have changed.
    showInspectedItem();
}

void MainWindow::showPane(Pane pane) {
    // Any other pane ends the overview, so it is built anew the next time it shows.
    if (pane != Pane::overview && overview_) dropOverview();
    pane_ = pane;
    switch (pane) {
    case Pane::error: detail_->setCurrentWidget(errorView()); break;
    case Pane::reading: detail_->setCurrentWidget(readingView()); break;
    case Pane::overview: detail_->setCurrentWidget(overview()); break;
    case Pane::allItems:
    case Pane::decisionItems: detail_->setCurrentWidget(items()); break;
    case Pane::none: break;
    }
    // The filter field is shown only while a table is the current pane.
    if (search_) search_->setVisible(pane == Pane::allItems || pane == Pane::decisionItems);
}

// The overview keeps nothing of a life on screen that ends: shown again, it is built anew and
// its numbers count up from nothing.
void MainWindow::dropOverview() {
    // removeWidget keeps the overview as a child of the stack, so it is hidden until deleteLater
    // removes it.
    detail_->removeWidget(overview_);
    overview_->hide();
    // A tile's click may be what led here.
    overview_->deleteLater();
    // Nulling the pointer makes overview() build a fresh one next time.
    overview_ = nullptr;
}

void MainWindow::showInspectedItem() {
    if (!inspector_) return;
    const auto& snapshot = model_.snapshot();
    // An id missing from the snapshot gives the inspector a null item.
    inspector_->setItem(findItem(snapshot.get(), selectedItem_), snapshot);
}

void MainWindow::showTitle() {
    // Without a folder the title stays the program's name, whatever the sidebar selection.
    setWindowTitle(model_.folder() ? selection_.title() : QStringLiteral("Hoardwell"));
}

void MainWindow::showToolbarState() {
    const Theme& theme = Theme::of(this);
    // Refresh stays disabled while files are parsed or prices fetched, so neither starts twice.
    refresh_->setEnabled(!model_.isParsing() && !model_.isFetchingPrices());
    refresh_->setIcon(symbolIcon(QStringLiteral("arrow.clockwise"), theme.ink.color()));
    inspectorToggle_->setIcon(symbolIcon(QStringLiteral("sidebar.right"), theme.ink.color()));
    inspectorToggle_->setToolTip(showInspector_ ? QStringLiteral("Hide item details")
                                                : QStringLiteral("Show item details"));
    inspectorToggle_->setCheckable(false);
}

}  // namespace hoardwell
