#include "App/Views/Main/SidebarList.h"

#include <QEvent>
#include <QPainter>

#include "App/Format/DecisionLook.h"
#include "App/Theme/Theme.h"
#include "App/Views/Main/MainWindowTexts.h"
#include "App/Views/Shared/ThemedLabel.h"

namespace hoardwell {

namespace {

constexpr int rowHeight = 34;
constexpr int sectionHeight = 30;
constexpr int iconSize = 18;
constexpr int padding = 10;

bool isSection(const QModelIndex& index) { return !(index.flags() & Qt::ItemIsSelectable); }

}  // namespace

SidebarList::SidebarList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("sidebar.list"));
    setItemDelegate(new SidebarRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);

    addSection(QStringLiteral("Inventory"));
    addRow(SidebarItem::overview(), QStringLiteral("Overview"), QStringLiteral("square.grid.2x2"),
           QStringLiteral("sidebar.overview"));
    addRow(SidebarItem::all(), QStringLiteral("All Items"), QStringLiteral("list.bullet"), QStringLiteral("sidebar.all"));
    addSection(QStringLiteral("What to do"));
    for (Decision decision : DecisionList::allCases) {
        const DecisionLook& look = decisionLook(decision);
        addRow(SidebarItem::decision(decision), look.title, look.symbol,
               QStringLiteral("sidebar.") + QString::fromLatin1(rawValue(decision)));
    }
    retint();
    select(SidebarItem::overview());
    connect(this, &QListWidget::itemSelectionChanged, this, &SidebarList::userChangedSelection);
}

void SidebarList::addSection(const QString& title) {
    auto* item = new QListWidgetItem(title, this);
    item->setFlags(Qt::NoItemFlags);
}

void SidebarList::addRow(const SidebarItem& selection, const QString& title, const QString& symbol,
                         const QString& identifier) {
    auto* item = new QListWidgetItem(title, this);
    item->setData(identifierRole, identifier);
    item->setData(symbolRole, symbol);
    rows_.emplace_back(selection, item);
}

void SidebarList::select(const SidebarItem& selection) {
    const QSignalBlocker blocker(this);
    for (const auto& [candidate, item] : rows_)
        if (candidate == selection) setCurrentItem(item);
    viewport()->update();
}

void SidebarList::setTrailingTexts(const InventorySnapshot* snapshot) {
    for (const auto& [selection, item] : rows_) {
        QString text;
        if (selection.kind() == SidebarItem::Kind::all && snapshot != nullptr)
            text = QString::number(snapshot->items.size());
        if (auto decision = selection.listDecision()) text = decisionRowText(snapshot, *decision);
        item->setData(trailingRole, text);
    }
}

QListWidgetItem* SidebarList::row(const QString& identifier) const {
    for (const auto& [selection, item] : rows_)
        if (item->data(identifierRole).toString() == identifier) return item;
    return nullptr;
}

void SidebarList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) retint();
    QListWidget::changeEvent(event);
}

void SidebarList::retint() {
    const Theme& theme = Theme::of(this);
    for (const auto& [selection, item] : rows_) {
        const auto decision = selection.listDecision();
        const ColorRole role = decision ? decisionLook(decision).color : &Theme::accent;
        item->setIcon(symbolIcon(item->data(symbolRole).toString(), (theme.*role).color()));
    }
}

void SidebarList::userChangedSelection() {
    const auto picked = selectedItems();
    for (const auto& [selection, item] : rows_) {
        if (!picked.isEmpty() && picked.front() == item) {
            emit chosen(selection);
            return;
        }
    }
    // Clicking empty space clears the selection: that is the overview.
    select(SidebarItem::overview());
    emit chosen(SidebarItem::overview());
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Theme& theme = Theme::of(option.widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect area = option.rect.adjusted(6, 1, -6, -1);
    if (isSection(index)) {
        painter->setFont(styledFont(option.font, TextStyle::callout, QFont::DemiBold));
        painter->setPen(theme.muted.color());
        painter->drawText(area.adjusted(padding, 0, -padding, -4), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected || hovered) {
        QColor fill = theme.accent.color();
        fill.setAlphaF(selected ? 0.22 : 0.08);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(area, 6, 6);
    }
    QRect content = area.adjusted(padding, 0, -padding, 0);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect iconRect(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize);
    icon.paint(painter, iconRect);
    content.setLeft(iconRect.right() + 9);

    const QString trailing = index.data(SidebarList::trailingRole).toString();
    if (!trailing.isEmpty()) {
        const QFont callout = styledFont(option.font, TextStyle::callout);
        painter->setFont(callout);
        painter->setPen(theme.muted.color());
        const int width = QFontMetrics(callout).horizontalAdvance(trailing);
        painter->drawText(content, Qt::AlignRight | Qt::AlignVCenter, trailing);
        content.setRight(content.right() - width - 8);
    }
    const QFont body = styledFont(option.font, TextStyle::body, selected ? QFont::DemiBold : QFont::Normal);
    painter->setFont(body);
    painter->setPen(theme.ink.color());
    painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(body).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    content.width()));
    painter->restore();
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {option.rect.width(), isSection(index) ? sectionHeight : rowHeight};
}

}  // namespace hoardwell
