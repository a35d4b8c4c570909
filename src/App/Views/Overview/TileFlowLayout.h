#pragma once

#include <QLayout>
#include <QList>

namespace hoardwell {

class ValueTile;

// The overview's tiles side by side, all four in one row while each has room for its title
// and its amount at a readable size, else two to a row, else one: every tile of a row takes
// the same share of the width. All amounts share the largest type size at which each fits.
class TileFlowLayout : public QLayout {
public:
    explicit TileFlowLayout(int spacing);
    ~TileFlowLayout() override;

    void addTile(ValueTile* tile);
    // The width that can be seen at once: where the row is wider (the pane scrolls sideways),
    // the tiles keep to this much of it so none is cut off at the pane's edge.
    void setVisibleWidth(int width);
    // How many tiles share a row at this width.
    int columnsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int tileHeight() const;
    int tileWidth(int width, int columns) const;
    int usedWidth(int width) const;

    QList<QLayoutItem*> items_;
    int gap_;
    int visibleWidth_ = 0;
};

}  // namespace hoardwell
