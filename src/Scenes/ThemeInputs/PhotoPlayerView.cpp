/*
 * Shows one slot's picture as a large circle on a dark page. Everything happens in the
 * constructor: it paints the background, puts the close button at the top right and loads the
 * picture from its address or from memory. The item is held by value, so later changes to the slot
 * do not alter an open view.
 */
#include "Scenes/ThemeInputs/PhotoPlayerView.h"

#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Style/ThemeStyle.h"

#include <QAbstractButton>
#include <QVBoxLayout>

PhotoPlayerView::PhotoPlayerView(InputType inputType, ThemePhotoItem item, QWidget* parent)
    : HostedView(parent)
    , m_inputType(inputType)
    , m_item(std::move(item))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeStyle::background());
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    // The stretch takes the free width and pushes the close button to the right edge.
    toolbar->addStretch();
    m_closeButton = ThemeStyle::makeToolbarCloseButton(this);
    connect(m_closeButton, &QAbstractButton::clicked, this, &HostedView::dismissRequested);
    toolbar->addWidget(m_closeButton);
    layout->addLayout(toolbar);
    // With the matching stretch after the picture, this centres the circle in the space below the
    // toolbar.
    layout->addStretch();

    m_picture = new RemoteImageView(this);
    m_picture->setFixedSize(pictureSide, pictureSide);
    m_picture->setShape(RemoteImageView::Shape::circle);
    m_picture->setPlaceholderColors(ThemeStyle::faintWhite(), ThemeStyle::placeholder());
    m_picture->setFadeInSeconds(0);
    // A remote address wins over a picture held in memory.
    if (m_item.remoteImageUrl) {
        m_picture->setRemoteUrl(QUrl(*m_item.remoteImageUrl));
    } else {
        // An item with neither an address nor an image gives an empty image here, so the view
        // still opens.
        m_picture->setLocalImage(m_item.uiImage.value_or(Image()));
    }
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    layout->addStretch();
}
