#pragma once

#include "UIComponents/FlowLayout/FlowLayoutView.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

// A wrapping cloud of tags over a FlowLayoutView: either text tags drawn as TagViews 10 points apart on
// every side, or the caller's own views with the caller's spacings.
class TagCloudView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double defaultSpacing = 10;

    TagCloudView(const QStringList& tags, QColor textColor, QColor foregroundColor, double borderWidth,
                 QColor borderColor, double cornerRadius, QWidget* parent = nullptr);

    // The caller's views: `content` makes a new QWidget* for each element; the spacings pass through.
    template <typename Data, typename Content>
    static TagCloudView* make(const Data& data, double verticalSpacing, double horizontalSpacing, Content content,
                              QWidget* parent = nullptr)
    {
        return new TagCloudView(FlowLayoutView::make(data, verticalSpacing, horizontalSpacing, content), parent);
    }

    FlowLayoutView* flowLayout() const { return m_flow; }

private:
    TagCloudView(FlowLayoutView* flow, QWidget* parent);

    FlowLayoutView* m_flow;
};
