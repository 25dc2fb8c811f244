/*
 * Draws the result card from a generated baby's record. configure() takes pictures, decoded on the
 * spot or beforehand by the static decodePictures(), puts them into the image views and sets the
 * cover's text. The constructor only creates the layers, whose creation order is their stacking
 * order; every position and size comes from layOutContent(), which runs on each resize. Both
 * heightForWidth() and the layout go through parentSide(), so the height asked for leaves room for
 * the parents' circles below the baby's picture.
 */
#include "Scenes/Sharing/BabyResultView.h"

#include "Extensions/CALayer.h"
#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIKit/UIImageDecoding.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Proportions of the card, to its width.
constexpr double parentSideRatio = 0.3;
// A share of one parent's side, not of the card: layOutContent() multiplies it by parentSideRatio
// as well.
constexpr double parentOverlapRatio = 0.15;
constexpr double heartsSideRatio = 0.36;
constexpr double watermarkWidthRatio = 0.28;
constexpr double childCornerRadius = 20;
constexpr int bottomMargin = 8;

const LayerShadow parentShadow{Qt::black, 0.3, QPointF(0, 0), 8};

// Rounds down: a width of 340 gives 102, and 0 stays 0.
int parentSide(int width)
{
    return static_cast<int>(width * parentSideRatio);
}

} // namespace

BabyResultView::BabyResultView(QWidget* parent)
    : QWidget(parent)
{
    m_contentView = new QvDesignableView(this);
    m_childBlurableImageView = new BlurableImageView(m_contentView);
    m_childBlurableImageView->setCornerRadius(childCornerRadius);
    // Stays visible until a configure() brings a readable picture of the baby.
    m_childBlurableImageView->setImage(AppImages::uiImage(AppImage::resultsPlaceholder));

    m_watermarksImageView = new QvImageView(m_contentView);
    m_watermarksImageView->setAspectFit(true);
    m_watermarksImageView->setImage(AssetCatalog::named(QStringLiteral("watermarks")));

    // Created after the picture and watermark and before the parents, so the cover hides the first
    // two while the circles stay on top of it.
    m_revealView = new QWidget(m_contentView);
    m_revealView->setObjectName(QStringLiteral("revealView"));
    AppStyle::setBackground(*m_revealView, AppStyle::revealCover(), static_cast<int>(childCornerRadius));
    auto* revealLayout = new QVBoxLayout(m_revealView);
    m_revealGenderLabel = new QLabel(m_revealView);
    m_revealGenderLabel->setTextFormat(Qt::PlainText);
    m_revealGenderLabel->setWordWrap(true);
    m_revealGenderLabel->setAlignment(Qt::AlignCenter);
    m_revealGenderLabel->setFont(AppFont::named(QStringLiteral("Fredoka-SemiBold"), 24));
    revealLayout->addWidget(m_revealGenderLabel);
    m_revealView->hide();

    // Both shadow layers come before the parents' image views and so lie beneath them;
    // layOutContent() gives each pair the same frame.
    for (int index = 0; index < 2; ++index) {
        auto* shadowLayer = new QvDesignableView(m_contentView);
        shadowLayer->setBackgroundColor(Qt::white);
        m_parentShadowLayers.push_back(shadowLayer);
    }
    m_leftParentImageView = new RoundedImageView(m_contentView);
    m_rightParentImageView = new RoundedImageView(m_contentView);
    for (RoundedImageView* parentView : {m_leftParentImageView.data(), m_rightParentImageView.data()}) {
        parentView->setBorderWidth(3);
        parentView->setBorderColor(QColor(Qt::white));
    }

    m_heartsContainerView = new QvDesignableView(m_contentView);
    m_heartsContainerView->setBackgroundColor(UIColor::pink());
    auto* heartsLayout = new QVBoxLayout(m_heartsContainerView);
    heartsLayout->setContentsMargins(8, 8, 8, 8);
    auto* hearts = new QvImageView(m_heartsContainerView);
    hearts->setAspectFit(true);
    hearts->setTintColor(Qt::white);
    hearts->setImage(AssetCatalog::templateImage(AppImages::uiImage(AppImage::hearts)));
    heartsLayout->addWidget(hearts);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

BabyResultPictures BabyResultView::decodePictures(const GeneratedBaby& baby, int shownChildSide)
{
    BabyResultPictures pictures;
    // A gender other than boy reads the girl's media.
    const Gender ownVariant = baby.gender() == Gender::boy ? Gender::boy : Gender::girl;
    if (const auto& media = baby.media(ownVariant)) {
        pictures.child = UIImage::uprightFromFile(media->picturePath, shownChildSide);
    }
    // The same ratio as the layout, so a 340 pixel card decodes each parent for 102 pixels. The
    // default 0 remains 0 here, which keeps the parents whole too.
    const int shownParentSide = parentSide(shownChildSide);
    pictures.leftParent = UIImage::uprightFromBase64(baby.firstParent, shownParentSide);
    pictures.rightParent = UIImage::uprightFromBase64(baby.secondParent, shownParentSide);
    return pictures;
}

void BabyResultView::configure(const GeneratedBaby& baby, bool isFamily)
{
    configure(baby, isFamily, decodePictures(baby));
}

void BabyResultView::configure(const GeneratedBaby& baby, bool isFamily, const BabyResultPictures& pictures)
{
    showPictures(pictures);

    for (QvDesignableView* shadowLayer : m_parentShadowLayers) {
        CALayer::applyShadowKeepingCorners(*shadowLayer, parentShadow);
    }

    if (isFamily) {
        m_revealGenderLabel->setText(localized(QStringLiteral("sharing.reveal.family")));
    } else {
        // The texts are crossed on purpose: the cover stands for the variant that is still to be
        // generated, so a boy's card offers the girl.
        m_revealGenderLabel->setText(localized(baby.gender() == Gender::boy ? QStringLiteral("sharing.reveal.girl")
                                                                            : QStringLiteral("sharing.reveal.boy")));
    }
}

void BabyResultView::showPictures(const BabyResultPictures& pictures)
{
    if (!pictures.child.isNull()) {
        m_childBlurableImageView->setImage(AssetImage{pictures.child});
    }
    // Unlike the baby's picture, the parents are set even when null, so a reused card does not
    // keep the parents of its previous record.
    m_leftParentImageView->setImage(AssetImage{pictures.leftParent});
    m_rightParentImageView->setImage(AssetImage{pictures.rightParent});
}

// The circles are centred on the picture's lower edge, so half of one hangs below it. For 340 that
// is 340 + 51 + 8 = 399.
int BabyResultView::heightForWidth(int width) const
{
    return width + parentSide(width) / 2 + bottomMargin;
}

QSize BabyResultView::sizeHint() const
{
    constexpr int defaultWidth = 340;
    return {defaultWidth, heightForWidth(defaultWidth)};
}

void BabyResultView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutContent();
}

// The parents sit on the lower edge of the baby's picture, overlapping each other; the hearts lie between
// them. The ornaments are capsules at every layout.
void BabyResultView::layOutContent()
{
    m_contentView->setGeometry(rect());
    // The picture is a square of the shorter side, at the top and centred across. At 340 by 399 it
    // takes the full width and leaves 59 below for the circles.
    const int side = std::min(width(), height());
    const QRect childFrame((width() - side) / 2, 0, side, side);
    m_childBlurableImageView->setGeometry(childFrame);
    m_revealView->setGeometry(childFrame);

    const int watermarkWidth = static_cast<int>(side * watermarkWidthRatio);
    m_watermarksImageView->setGeometry(childFrame.right() - watermarkWidth - 12, childFrame.top() + 12, watermarkWidth,
                                       watermarkWidth / 2);

    const int parent = parentSide(side);
    // With side 340 and parent 102, the overlap is 15 and the row 189 wide. The centre is at 169,
    // so the left circle starts at 75 and the right one at 162.
    const int overlap = static_cast<int>(side * parentOverlapRatio * parentSideRatio);
    const int rowWidth = 2 * parent - overlap;
    const int rowLeft = childFrame.center().x() - rowWidth / 2;
    // QRect::bottom() is the last row inside the frame, 339 for a height of 340, so the circles
    // start at 288 and end within the 399 high card.
    const int rowTop = childFrame.bottom() - parent / 2;
    const QRect leftFrame(rowLeft, rowTop, parent, parent);
    const QRect rightFrame(rowLeft + parent - overlap, rowTop, parent, parent);
    m_parentShadowLayers[0]->setGeometry(leftFrame);
    m_parentShadowLayers[1]->setGeometry(rightFrame);
    m_leftParentImageView->setGeometry(leftFrame);
    m_rightParentImageView->setGeometry(rightFrame);

    const int hearts = static_cast<int>(parent * heartsSideRatio);
    m_heartsContainerView->setGeometry(childFrame.center().x() - hearts / 2, rowTop + (parent - hearts) / 2, hearts,
                                       hearts);
    m_heartsContainerView->raise();

    // Half the height has to be set again at each layout, as the frames scale with the card; on
    // these square frames it gives circles.
    m_heartsContainerView->setCornerRadius(m_heartsContainerView->height() / 2.0);
    for (QvDesignableView* shadowLayer : m_parentShadowLayers) {
        shadowLayer->setCornerRadius(shadowLayer->height() / 2.0);
    }
}
