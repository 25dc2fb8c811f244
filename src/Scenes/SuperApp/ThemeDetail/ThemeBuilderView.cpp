/*
 * Builds the theme detail as a scrolling column of title, covers and tags, with two buttons
 * floating over it. The content is read from the model once, in the constructor, and is not
 * updated afterwards. The column is arranged by layouts, while the cover pair and the buttons are
 * placed by hand in resize handlers. Taps on the buttons leave the view as its own signals.
 */
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderView.h"

#include "Platform/Foundation/Localization.h"
#include "Scenes/SuperApp/ThemeDetail/InputTagView.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderViewModel.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Styles/CapsuleButton.h"
#include "UIComponents/TagCloud/TagCloudView.h"
#include "UIComponents/Text/GlowEffect.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by the column's margins, the input picture's inset within the cover and the bottom
// button's distance from the edges.
constexpr int builderEdgePadding = 20;
constexpr int inputPictureHeight = 70;
constexpr int inputPictureOverlap = 35; // how far the input picture covers the square's lower edge

// The square cover as wide as the column, and the input picture pulled up over its lower edge.
class CoverStack final : public QWidget {
public:
    CoverStack(RemoteImageView* cover, RemoteImageView* input, QWidget* parent)
        : QWidget(parent)
        , m_cover(cover)
        , m_input(input)
    {
        // Both pictures arrive without a parent; from here on the stack owns them.
        cover->setParent(this);
        input->setParent(this);
        input->raise();
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Without this flag a layout would not ask for the height that belongs to a width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // A width of 350 gives 350 + 70 - 35 = 385: the square plus the part of the input picture that
    // hangs below it.
    int heightForWidth(int width) const override { return width + inputPictureHeight - inputPictureOverlap; }
    QSize sizeHint() const override { return {350, heightForWidth(350)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int side = width();
        m_cover->setGeometry(0, 0, side, side);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(0, 0, side, side), 10, 10);
        // Only the cover is masked; a mask on the stack itself would also cut the input picture.
        m_cover->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
        // At a width of 350 the input picture starts at 20, 315 and is 310 wide, so its lower edge
        // at 385 meets the height given by heightForWidth.
        m_input->setGeometry(builderEdgePadding, side - inputPictureOverlap, side - 2 * builderEdgePadding,
                             inputPictureHeight);
    }

private:
    RemoteImageView* m_cover;
    RemoteImageView* m_input;
};

// White text on the dark page; the labels draw nothing behind it.
ShrinkingLabel* makeHeading(const QString& text, double pointSize, QWidget* parent)
{
    auto* label = new ShrinkingLabel(text, ThemeStyle::fredoka(QStringLiteral("Medium"), pointSize), 0.6, parent);
    AppStyle::setTextColor(*label, AppStyle::text());
    return label;
}

} // namespace

ThemeBuilderView::ThemeBuilderView(const ThemeBuilderViewModel& model, std::shared_ptr<PictureCache> cache,
                                   QWidget* parent)
    : QWidget(parent)
    , m_closeButton(ThemeStyle::makeToolbarCloseButton(this))
    , m_letsGoButton(new CapsuleButton(localized(QStringLiteral("Let’s go!")),
                                       CapsuleButtonStyle{CapsuleButtonStyle::Scheme::pink}, this))
{
    QWidget* content = ThemeStyle::makeScrollingPage(*this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(20);
    // The large top and bottom margins leave room for the buttons that float over the page.
    column->setContentsMargins(builderEdgePadding, 120, builderEdgePadding, 140);

    auto* title = makeHeading(model.theme().title, 38, content);
    Text::glow(title, ThemeStyle::accent());
    column->addWidget(title);

    // Both covers fade in over the default ease-in as they arrive.
    m_cover = new RemoteImageView(cache);
    m_cover->setPlaceholder(ThemeStyle::placeholder());
    m_cover->setRemoteUrl(model.coverUrl());
    // This is the last use of the cache pointer, so it is moved; the cover above took a copy.
    m_inputCover = new RemoteImageView(std::move(cache));
    m_inputCover->setContentMode(RemoteImageView::ContentMode::fit);
    // Until the input picture arrives, the cover stays visible behind it.
    m_inputCover->setPlaceholder(Qt::transparent);
    m_inputCover->setRemoteUrl(model.inputCoverUrl());
    column->addWidget(new CoverStack(m_cover, m_inputCover, content));

    auto* needs = new QVBoxLayout;
    needs->setSpacing(10);
    needs->addWidget(makeHeading(localized(QStringLiteral("You need")), 22, content));
    // One tag per listed input, repetitions included.
    m_tags = TagCloudView::make(
        model.theme().inputTypes, 10, 10, [](InputType type) -> QWidget* { return new InputTagView(type); }, content);
    needs->addWidget(m_tags);
    column->addLayout(needs);
    // Takes up any spare height, so the blocks stay together at the top of a tall window.
    column->addStretch();

    // The buttons were created before the page and would otherwise lie beneath it, hidden and out
    // of reach of taps.
    m_closeButton->raise();
    m_letsGoButton->raise();
    connect(m_closeButton, &QAbstractButton::clicked, this, &ThemeBuilderView::closeTapped);
    connect(m_letsGoButton, &QAbstractButton::clicked, this, &ThemeBuilderView::letsGoTapped);
}

// The buttons belong to no layout, so each new size has to place them again.
void ThemeBuilderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_closeButton->move(width() - m_closeButton->width() - 8, 8);
    // The button keeps its preferred width unless the view is too narrow: in a view 300 wide, a
    // preferred 320 is cut to 260 and starts at 20. The 1000 is simply a generous limit for the
    // height.
    const QSize button = m_letsGoButton->sizeHint().boundedTo({width() - 2 * builderEdgePadding, 1000});
    m_letsGoButton->setGeometry((width() - button.width()) / 2, height() - builderEdgePadding - button.height(),
                                button.width(), button.height());
}
