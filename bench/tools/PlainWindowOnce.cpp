#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "App/StartupMarker/FirstFrameMarker.h"

// The floor under the program's first frame: the same window (a menu bar, a toolbar, a sidebar
// list with its status lines beside an overview of value tiles and cards) built from stock Qt
// widgets and fixed texts, with no icon, theme, animation or data. Logs its first frame like
// the empty window does and quits.

namespace {

QLabel* label(const QString& text, int pointSize = 0) {
    auto* shown = new QLabel(text);
    if (pointSize > 0) {
        QFont font = shown->font();
        font.setPointSize(pointSize);
        font.setBold(true);
        shown->setFont(font);
    }
    return shown;
}

QWidget* sidebar() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* list = new QListWidget;
    for (const char* row : {"Overview", "Sell now", "Hold for raids", "Keep", "Vendor", "Soulbound"}) list->addItem(row);
    list->setCurrentRow(0);
    layout->addWidget(list);
    layout->addWidget(label(QStringLiteral("Files read 09:41")));
    layout->addWidget(label(QStringLiteral("Prices updated 3 minutes ago")));
    return column;
}

QWidget* card(const QString& title) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(label(title, 13));
    for (int row = 0; row < 4; ++row) {
        auto* line = new QHBoxLayout;
        line->addWidget(label(QStringLiteral("Thrallgar · Silvermoon")));
        line->addStretch(1);
        line->addWidget(label(QStringLiteral("1,234g")));
        layout->addLayout(line);
    }
    return frame;
}

QWidget* overview() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* tiles = new QHBoxLayout;
    for (const char* title : {"Gold", "Auction value", "Sell now", "Hold for raids"}) {
        auto* tile = new QFrame;
        tile->setFrameShape(QFrame::StyledPanel);
        auto* tileLayout = new QVBoxLayout(tile);
        tileLayout->addWidget(label(title));
        tileLayout->addWidget(label(QStringLiteral("12,345g"), 20));
        tiles->addWidget(tile, 1);
    }
    layout->addLayout(tiles);
    for (const char* title : {"Warnings", "Characters", "Prices"}) layout->addWidget(card(title));
    layout->addStretch(1);
    return column;
}

void addMenus(QMenuBar* bar) {
    QMenu* application = bar->addMenu(QStringLiteral("Hoardwell"));
    for (const char* entry : {"About Hoardwell", "Settings…", "Check for Updates…", "Quit Hoardwell"})
        application->addAction(entry);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    for (const char* entry : {"Choose Folder…", "Reload", "Refresh Prices"}) file->addAction(entry);
    bar->addMenu(QStringLiteral("Inventory"))->addAction(QStringLiteral("Overview"));
}

void addToolbar(QMainWindow& window) {
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addAction(QStringLiteral("Refresh"));
    toolbar->addAction(QStringLiteral("Item Details"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    addMenus(window.menuBar());
    addToolbar(window);
    auto* split = new QSplitter;
    split->addWidget(sidebar());
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    QWidget* content = overview();
    scroll->setWidget(content);
    split->addWidget(scroll);
    split->setSizes({240, 940});
    window.setCentralWidget(split);
    window.resize(1180, 760);
    markFirstFrame(content, "first frame");
    window.show();
    return QApplication::exec();
}
