#pragma once

#include "UIComponents/FlowLayout/FlowLayout.h"

#include <QWidget>

#include <map>
#include <vector>

// Shows one child view per element of a collection and flows them into centred rows that stack from the
// top; the view is as high as its rows. Each child gets `verticalSpacing` above and below it and
// `horizontalSpacing` on either side, so neighbours are twice the spacing apart.
class FlowLayoutView final : public QWidget {
    Q_OBJECT

public:
    // Builds one child per element with `content` (a function from an element to a new QWidget*).
    template <typename Data, typename Content>
    static FlowLayoutView* make(const Data& data, double verticalSpacing, double horizontalSpacing, Content content,
                                QWidget* parent = nullptr)
    {
        std::vector<QWidget*> items;
        for (const auto& element : data) {
            items.push_back(content(element));
        }
        return new FlowLayoutView(std::move(items), verticalSpacing, horizontalSpacing, parent);
    }

    FlowLayoutView(std::vector<QWidget*> items, double verticalSpacing, double horizontalSpacing,
                   QWidget* parent = nullptr);

    const std::vector<QWidget*>& items() const { return m_items; }
    // The padded size each item measured last, by position.
    const std::map<int, QSizeF>& itemSizes() const { return m_itemSizes; }
    double rowsHeight() const { return m_height; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();
    void layOut();

    std::vector<QWidget*> m_items;
    double m_verticalSpacing;
    double m_horizontalSpacing;
    std::map<int, QSizeF> m_itemSizes;
    double m_height = 0;
};
