#pragma once

#include <QScrollArea>
#include <array>
#include <memory>
#include <vector>

#include "App/Views/Main/SidebarItem.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

class QVBoxLayout;

namespace hoardwell {

class AppModel;
class PaneWidthBox;
class TileFlowLayout;
class ValueTile;

// The dashboard of one snapshot: four value tiles, the warnings, the raid note, the
// characters and where the prices came from. Its only effect is choosing a list.
class OverviewView : public QScrollArea {
    Q_OBJECT
public:
    explicit OverviewView(AppModel& model, QWidget* parent = nullptr);

    // Shows this snapshot; the tiles count from the numbers on screen to the new ones.
    void setSnapshot(std::shared_ptr<const InventorySnapshot> snapshot);

protected:
    bool viewportEvent(QEvent* event) override;

signals:
    // The user clicked the tile of a list.
    void selectionChosen(const SidebarItem& item);

private:
    int visibleWidth() const;
    void addTextCard(QWidget* card);

    AppModel& model_;
    std::shared_ptr<const InventorySnapshot> snapshot_;
    std::array<ValueTile*, 4> tiles_{};
    QVBoxLayout* cards_;
    TileFlowLayout* tileRow_;
    // The cards of text, held to the pane's width so they wrap where the player reads them.
    std::vector<PaneWidthBox*> textCards_;
};

}  // namespace hoardwell
