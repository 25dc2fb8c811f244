/*
 * Shows one named picture, fitted with its proportions kept, in an image view that a layout
 * without margins stretches over the whole widget. The camera and gallery classes differ only in
 * the asset name they hand to the shared constructor.
 */
#include "UIComponents/Modal/PermissionIllustrationView.h"

#include "UIComponents/Designable/QvImageView.h"

#include <QVBoxLayout>

PermissionIllustrationView::PermissionIllustrationView(const QString& imageName, QWidget* parent)
    : QWidget(parent)
    , m_contentView(new QvImageView(this))
{
    m_contentView->setImage(AssetCatalog::named(imageName));
    m_contentView->setAspectFit(true);
    auto* pinned = new QVBoxLayout(this);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(m_contentView);
}

QWidget* PermissionIllustrationView::contentView() const
{
    return m_contentView;
}

CameraPermissionView::CameraPermissionView(QWidget* parent)
    : PermissionIllustrationView(QStringLiteral("camera_illustration"), parent)
{
}

GalleryPermissionView::GalleryPermissionView(QWidget* parent)
    : PermissionIllustrationView(QStringLiteral("pictures_illustration"), parent)
{
}
