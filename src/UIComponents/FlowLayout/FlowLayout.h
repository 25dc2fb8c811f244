#pragma once

#include <QRectF>
#include <QSizeF>

#include <map>
#include <vector>

// The rows of a flow of items: items join a row in order while they fit the available width, every row
// is centred, rows stack from the top. Sizes include the items' padding, so no spacing is added here.
namespace FlowLayout {

// The size of an item that has not been measured yet.
inline constexpr QSizeF placeholderItemSize{100, 44};

struct ItemLayout {
    int index = 0;
    // The item's left edge relative to the row.
    double offsetX = 0;
    QSizeF size;
};

struct RowLayout {
    std::vector<ItemLayout> items;
    double startX = 0;
    double offsetY = 0;
    // The tallest item of the row; the others sit at its top.
    double height = 0;
};

std::vector<RowLayout> rows(int itemCount, const std::map<int, QSizeF>& itemSizes, double availableWidth,
                            double horizontalSpacing);
// The height of all rows; 0 without rows.
double totalHeight(const std::vector<RowLayout>& rows);
// Each item's padded frame by index: the frames of a row touch, and the row is centred in the width.
std::map<int, QRectF> itemFrames(const std::vector<RowLayout>& rows, double horizontalSpacing);

} // namespace FlowLayout
