#include "Scenes/GeneratingBaby/ScanningPictureView.h"

#include "Extensions/CALayer.h"
#include "Platform/Foundation/AssetImage.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"

#include <QGridLayout>
#include <QPropertyAnimation>
#include <QVariantAnimation>

ScanningPictureView::ScanningPictureView(QWidget* parent)
    : QWidget(parent)
{
    m_contentView = new QWidget(this);
    auto* pinned = new QGridLayout(this);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(m_contentView);

    m_pictureImageView = new QvImageView(m_contentView);
    m_pictureImageView->setCornerRadius(16);
    auto* fill = new QGridLayout(m_contentView);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_pictureImageView);

    m_scanView = new QvDesignableView(m_contentView);
    const QColor lime = AssetCatalog::color(QStringLiteral("lime")).value_or(QColor(255, 204, 0));
    m_scanView->setBackgroundColor(lime);
    m_scanView->setCornerRadius(scanBarHeight / 2.0);
    // The bar is rounded, so the shadow is drawn outside its corners rather than clipped by them.
    CALayer::applyShadowKeepingCorners(*m_scanView, LayerShadow{.color = lime, .opacity = 1, .radius = 8});
    m_scanView->raise();

    setPictureAlpha(restingAlpha);
}

ScanningPictureView::~ScanningPictureView()
{
    // A fade stopped by its destruction still runs its completion, and the picture view's children go only
    // after this body, when the view is half destroyed: the fades of the picture (the pass's own, and the
    // owner's raise before a pass) end here, silently.
    Fade::endSilently(*m_pictureImageView);
}

double ScanningPictureView::pictureAlpha() const
{
    return Fade::opacity(*m_pictureImageView);
}

void ScanningPictureView::setPictureAlpha(double alpha)
{
    Fade::setOpacity(*m_pictureImageView, alpha);
}

void ScanningPictureView::startScanning(double durationSeconds, std::function<void()> completion)
{
    m_scanView->show();
    auto* scan = new QVariantAnimation(this);
    scan->setDuration(static_cast<int>(AnimationTiming::seconds(durationSeconds).count()));
    scan->setStartValue(0.0);
    scan->setEndValue(1.0);
    scan->setEasingCurve(QEasingCurve::Linear);
    connect(scan, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scanProgress = value.toDouble();
        placeScanBar();
    });
    connect(scan, &QVariantAnimation::finished, this, [this, completion = std::move(completion)] {
        m_scanView->hide();
        Fade::animate(*m_pictureImageView, restingAlpha, AnimationTiming::seconds(fadeSeconds), [this, completion] {
            m_scanProgress = 0;
            placeScanBar();
            if (completion) {
                completion();
            }
        })->setEasingCurve(QEasingCurve::Linear);
    });
    m_animator = scan;
    scan->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScanningPictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeScanBar();
}

double ScanningPictureView::scanDistance() const
{
    return std::max(0, m_contentView->height() - scanBarHeight);
}

void ScanningPictureView::placeScanBar()
{
    m_scanView->setGeometry(0, qRound(scanTranslation()), m_contentView->width(), scanBarHeight);
}
