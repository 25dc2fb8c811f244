#include "UIComponents/Loading/LoadingView.h"

#include "Extensions/CALayer.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Framework/KeyboardSurfaces.h"
#include "UIComponents/Loading/ActivityIndicatorView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {
constexpr int boxSide = 96;
} // namespace

LoadingView::LoadingView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_containerView(new QvDesignableView(this))
    , m_activityIndicator(new ActivityIndicatorView(m_containerView))
{
    setGeometry(frame);
    setFocusPolicy(Qt::StrongFocus);
    m_containerView->setFixedSize(boxSide, boxSide);
    m_containerView->setBackgroundColor(Qt::white);
    m_containerView->setCornerRadius(16);
    auto* box = new QVBoxLayout(m_containerView);
    box->addWidget(m_activityIndicator, 0, Qt::AlignCenter);
    auto* centring = new QVBoxLayout(this);
    centring->addWidget(m_containerView, 0, Qt::AlignCenter);

    m_activityIndicator->startAnimating();
    CALayer::applyShadowKeepingCorners(*m_containerView, LayerShadow{Qt::black, 0.1, QPointF(0, 0), 20});
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
    // Keys are taken before any widget sees them: the surface the screen lies in would run its Escape and
    // Tab even while this has the focus.
    KeyboardSurfaces::cover(*this);
}

bool LoadingView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // Taken here, so nothing under the overlay runs.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool LoadingView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}
