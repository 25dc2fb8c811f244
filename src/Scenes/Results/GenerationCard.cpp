/*
 * Shows a generation's picture as a clickable square. The constructor and later updates share
 * setGeneration, which stores the new version and hands its address to the picture view.
 */
#include "Scenes/Results/GenerationCard.h"

#include "UIComponents/RemoteImage/RemoteImageView.h"

#include <QHBoxLayout>

GenerationCard::GenerationCard(const Generation& generation, QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(new RemoteImageView(this))
{
    setFixedSize(side, side);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The picture fills the card, so mouse events have to pass through it to reach the button.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setShape(RemoteImageView::Shape::roundedRectangle, 10);
    m_picture->setMaximumPictureWidth(side);
    m_picture->setPriority(PictureCache::Priority::high);
    m_picture->setFadeInSeconds(0); // the card's state changes are not animated
    layout->addWidget(m_picture);
    setGeneration(generation);
}

void GenerationCard::setGeneration(const Generation& generation)
{
    m_generation = generation;
    m_picture->setRemoteUrl(generation.url ? std::optional(QUrl(*generation.url)) : std::nullopt);
}
