#include "Scenes/SuperApp/ThemeScreenView.h"

#include <QVBoxLayout>

ThemeScreenView::ThemeScreenView(QWidget* content, QWidget* parent)
    : HostedView(parent)
    , m_content(content)
{
    auto* edges = new QVBoxLayout(this);
    edges->setContentsMargins(0, 0, 0, 0); // pinned to all four edges, not to a safe area
    edges->addWidget(content);
}
