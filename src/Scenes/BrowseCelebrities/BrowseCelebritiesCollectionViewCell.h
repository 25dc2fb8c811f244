#pragma once

#include "Models/Celebrity.h"
#include "Platform/Foundation/Image.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class PictureCache;

// One celebrity of the browser's grid: its picture (the placeholder until the picture has come) over its
// name. A tap reports `tapped`.
class BrowseCelebritiesCollectionViewCell final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto placeholderAsset = "placeholder";
    static constexpr double fadeInSeconds = 0.1;
    // A long name takes a second line and shrinks, down to this share of its size, before it is cut.
    static constexpr int nameLines = 2;
    static constexpr double nameMinimumScale = 0.6;

    explicit BrowseCelebritiesCollectionViewCell(std::shared_ptr<PictureCache> pictureCache, QWidget* parent = nullptr);

    void configure(const Celebrity& celebrity);
    void prepareForReuse();

    RoundedImageView* celebrityPicture() const { return m_celebrityPicture; }
    ShrinkingLabel* celebrityName() const { return m_celebrityName; }
    const std::optional<Celebrity>& celebrity() const { return m_celebrity; }
    // The picture the cell shows; null when it shows none.
    const Image& shownImage() const;
    bool showsPlaceholder() const { return m_showsPlaceholder; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picture view's size at the main screen's scale: what a loaded picture is downsampled to.
    QSize downsamplingTarget() const;
    void loadPicture(bool fadeIn);
    void showPicture(const Image& picture, bool fadeIn);

    std::shared_ptr<PictureCache> m_pictureCache;
    QPointer<RoundedImageView> m_celebrityPicture;
    QPointer<ShrinkingLabel> m_celebrityName;
    std::optional<Celebrity> m_celebrity;
    bool m_showsPlaceholder = false;
    // The target the shown picture was downsampled to (empty before the view had a size); none when it is
    // shown whole for good, or not at all.
    std::optional<QSize> m_downsampledTo;
    // Answers for an earlier configuration are dropped.
    int m_configuration = 0;
};
