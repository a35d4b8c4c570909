#pragma once

#include <QWidget>

#include "App/Views/Main/SidebarItem.h"

class QLabel;

namespace hoardwell {

class AppModel;
class BusySpinner;
class WebLink;
class SidebarList;
class ThemedLabel;

// The window's left column: the faction header, the lists with their totals, and a footer
// with the status line, the price error and the price sources' attribution links.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(AppModel& model, QWidget* parent = nullptr);

    // Shows the window's selection; emits nothing.
    void setSelection(const SidebarItem& item);
    SidebarList* list() const { return list_; }

signals:
    void selectionChosen(const SidebarItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    void showHeader();
    void showTotals();
    void showStatus();
    void showPriceError();
    void showTradeSkillMasterLink();

    AppModel& model_;
    SidebarList* list_;
    QLabel* emblem_ = nullptr;
    ThemedLabel* factionName_ = nullptr;
    BusySpinner* spinner_ = nullptr;
    ThemedLabel* status_ = nullptr;
    ThemedLabel* priceError_ = nullptr;
    WebLink* tsmAttribution_ = nullptr;
};

}  // namespace hoardwell
