#include "App/Views/Items/ItemsView.h"

#include "App/Model/AppModel.h"

namespace hoardwell {

ItemsView::ItemsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), searchField_(new QLineEdit) {
    searchField_->setPlaceholderText(QStringLiteral("Filter items"));
}

ItemsView::~ItemsView() { delete searchField_; }

void ItemsView::setItems(std::shared_ptr<const InventorySnapshot>, std::optional<Decision>) {}
void ItemsView::resetViewState() {}
void ItemsView::setSelectedItem(const std::optional<std::string>&) {}
QLineEdit* ItemsView::searchField() const { return searchField_; }

}  // namespace hoardwell
