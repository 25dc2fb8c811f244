/*
 * Wraps a FlowLayoutView in a plain widget that it fills completely. The public constructor builds
 * a flow of TagViews and hands it to the private one, which does the layout for text tags and for
 * the caller's own views alike.
 */
#include "UIComponents/TagCloud/TagCloudView.h"

#include "UIComponents/TagCloud/TagView.h"

#include <QVBoxLayout>

// A border of 3 overhangs by 2, so both spacings become 10 - 2 = 8.
TagCloudView::TagCloudView(const QStringList& tags, QColor textColor, QColor foregroundColor, double borderWidth,
                           QColor borderColor, double cornerRadius, QWidget* parent)
    // The outline's outer half lies in the tags' views, so their spacing gives it back: the tags
    // themselves stay 20 points apart.
    : TagCloudView(FlowLayoutView::make(tags, defaultSpacing - TagView::outlineOverhang(borderWidth),
                                        defaultSpacing - TagView::outlineOverhang(borderWidth),
                                        [&](const QString& tag) -> QWidget* {
                                            return new TagView(tag, textColor, foregroundColor, borderWidth,
                                                               borderColor, cornerRadius);
                                        }),
                   parent)
{
}

TagCloudView::TagCloudView(FlowLayoutView* flow, QWidget* parent)
    : QWidget(parent)
    , m_flow(flow)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_flow);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how the tags wrap, so an enclosing layout has to ask for it at a given
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
