/*
 * Breaks measured items into rows and turns those rows into rectangles keyed by item index. Both
 * steps need the same horizontal spacing, because each applies half of it in opposite directions.
 */
#include "UIComponents/FlowLayout/FlowLayout.h"

#include <algorithm>

namespace FlowLayout {

std::vector<RowLayout> rows(int itemCount, const std::map<int, QSizeF>& itemSizes, double availableWidth,
                            double horizontalSpacing)
{
    std::vector<RowLayout> result;
    std::vector<ItemLayout> current;
    double x = 0;
    double y = 0;
    double rowHeight = 0;
    const auto closeRow = [&] {
        // The half spacing added to startX is taken off again in itemFrames. With width 300,
        // spacing 10 and items 100 and 80 wide, startX is 65 and the first frame begins at 60,
        // leaving 60 free on both sides.
        result.push_back(RowLayout{.items = std::move(current),
                                   .startX = (availableWidth - (x - horizontalSpacing)) * 0.5,
                                   .offsetY = y,
                                   .height = rowHeight});
        // A moved-from vector has no guaranteed content, so it is emptied before the next row
        // fills it.
        current.clear();
    };
    for (int index = 0; index < itemCount; ++index) {
        const auto measured = itemSizes.find(index);
        const QSizeF size = measured == itemSizes.end() ? placeholderItemSize : measured->second;
        // An item that ends exactly on the edge still fits; a row never stays empty.
        if (!current.empty() && availableWidth < x + size.width()) {
            // Closing comes first because it reads x, y and rowHeight of the finished row.
            closeRow();
            y += rowHeight;
            rowHeight = 0;
            x = 0;
        }
        current.push_back(ItemLayout{.index = index, .offsetX = x, .size = size});
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    if (!current.empty()) {
        closeRow();
    }
    return result;
}

double totalHeight(const std::vector<RowLayout>& rows)
{
    return rows.empty() ? 0 : rows.back().offsetY + rows.back().height;
}

std::map<int, QRectF> itemFrames(const std::vector<RowLayout>& rows, double horizontalSpacing)
{
    std::map<int, QRectF> frames;
    for (const RowLayout& row : rows) {
        for (const ItemLayout& item : row.items) {
            frames[item.index] =
                QRectF(QPointF(row.startX + item.offsetX - horizontalSpacing * 0.5, row.offsetY), item.size);
        }
    }
    return frames;
}

} // namespace FlowLayout
