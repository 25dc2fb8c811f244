#pragma once

#include "Models/GeneratedBaby.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Designable/QvImageView.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <vector>

// The baby's picture; a plain image view to the card.
class BlurableImageView final : public QvImageView {
    Q_OBJECT

public:
    using QvImageView::QvImageView;
};

// The pictures a card shows, decoded from its record.
struct BabyResultPictures {
    // Null when the baby's own variant has no picture that reads.
    Image child{};
    Image leftParent{};
    Image rightParent{};
};

// The result card of a two-parent generation: the baby's picture under the watermark, the two parents in
// shadowed circles with the hearts between them, and the cover that invites to generate a variant that
// does not exist yet. The sharing screen swaps the baby's picture and shows or hides the cover itself.
class BabyResultView final : public QWidget {
    Q_OBJECT

public:
    explicit BabyResultView(QWidget* parent = nullptr);

    // Starts with the picture of the baby's own variant; a missing or unreadable picture leaves the
    // previous one. `isFamily` says the card stands for the family variant (the cover's text).
    void configure(const GeneratedBaby& baby, bool isFamily);
    // The same with the pictures decoded beforehand: a list of cards decodes them off the main thread.
    void configure(const GeneratedBaby& baby, bool isFamily, const BabyResultPictures& pictures);
    // The pictures configuring shows: a null baby's picture leaves the one shown.
    void showPictures(const BabyResultPictures& pictures);

    // Runs on any thread. With `shownChildSide` (the baby picture's side in pixels as a card draws it), each
    // picture is decoded only as large as its place on such a card; without it, whole.
    static BabyResultPictures decodePictures(const GeneratedBaby& baby, int shownChildSide = 0);

    QvDesignableView* contentView() const { return m_contentView; }
    BlurableImageView* childBlurableImageView() const { return m_childBlurableImageView; }
    QvImageView* watermarksImageView() const { return m_watermarksImageView; }
    RoundedImageView* leftParentImageView() const { return m_leftParentImageView; }
    RoundedImageView* rightParentImageView() const { return m_rightParentImageView; }
    const std::vector<QvDesignableView*>& parentShadowLayers() const { return m_parentShadowLayers; }
    QvDesignableView* heartsContainerView() const { return m_heartsContainerView; }
    QWidget* revealView() const { return m_revealView; }
    QLabel* revealGenderLabel() const { return m_revealGenderLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutContent();

    QPointer<QvDesignableView> m_contentView;
    QPointer<BlurableImageView> m_childBlurableImageView;
    QPointer<QvImageView> m_watermarksImageView;
    QPointer<RoundedImageView> m_leftParentImageView;
    QPointer<RoundedImageView> m_rightParentImageView;
    std::vector<QvDesignableView*> m_parentShadowLayers;
    QPointer<QvDesignableView> m_heartsContainerView;
    QPointer<QWidget> m_revealView;
    QPointer<QLabel> m_revealGenderLabel;
};
