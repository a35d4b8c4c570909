#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>
#include <optional>

#include "App/Views/Main/SidebarItem.h"

namespace hoardwell {

struct InventorySnapshot;

// The sidebar's list: the "Inventory" and "What to do" sections with one row per
// selection, each row's trailing text drawn right-aligned in the muted colour.
class SidebarList : public QListWidget {
    Q_OBJECT
public:
    enum Role {
        identifierRole = Qt::UserRole + 1,  // the row's accessibility identifier
        trailingRole,                       // the row's trailing text
        symbolRole,                         // the symbol name of its icon
    };

    explicit SidebarList(QWidget* parent = nullptr);

    // Selects the row of the item without emitting anything.
    void select(const SidebarItem& item);
    void setTrailingTexts(const InventorySnapshot* snapshot);
    // The row with this accessibility identifier, for tests and the window.
    QListWidgetItem* row(const QString& identifier) const;

signals:
    // The user picked a row; a cleared selection counts as the overview.
    void chosen(const SidebarItem& item);

protected:
    void changeEvent(QEvent* event) override;

private:
    void addSection(const QString& title);
    void addRow(const SidebarItem& item, const QString& title, const QString& symbol, const QString& identifier);
    void retint();
    void userChangedSelection();

    std::vector<std::pair<SidebarItem, QListWidgetItem*>> rows_;
};

// Paints a sidebar row: icon, title elided to leave room for the trailing text.
class SidebarRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace hoardwell
