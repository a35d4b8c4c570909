#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <optional>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// The item's list with its symbol, the reason, and for tradable items the "List" picker that
// pins the item to a list or hands the choice back to the app.
class DecisionCard : public QFrame {
    Q_OBJECT
public:
    explicit DecisionCard(QWidget* parent = nullptr);

    // Shows the item; moves the picker without emitting anything.
    void setItem(const ValuedItem& item);
    QComboBox* picker() const { return picker_; }

signals:
    // The user picked a list in the picker (nothing: let the app decide).
    void listChosen(std::optional<Decision> decision);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* symbol_;
    QLabel* title_;
    QLabel* reason_;
    QWidget* pickerRow_;
    QComboBox* picker_;
    Decision decision_ = Decision::sell;
};

}  // namespace hoardwell
