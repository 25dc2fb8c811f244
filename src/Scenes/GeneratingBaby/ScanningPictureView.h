#pragma once

#include "Platform/Foundation/Image.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class QvDesignableView;
class QvImageView;

// One parent's picture with a glowing bar that scans down over it. The picture rests faded (alpha 0.2);
// the owner raises it before a pass, and the pass fades it back.
class ScanningPictureView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double restingAlpha = 0.2;
    static constexpr double fadeSeconds = 0.3;
    static constexpr int scanBarHeight = 6;

    explicit ScanningPictureView(QWidget* parent = nullptr);
    ~ScanningPictureView() override;

    // The parent picture: shown by the owner in pictureImageView and read back as the picture to send.
    std::optional<Image> image;

    double pictureAlpha() const;
    // Shows the picture at this opacity at once.
    void setPictureAlpha(double alpha);

    // One pass: the bar moves from the top down to the bottom edge in `durationSeconds`, hides, the picture
    // fades back to 0.2, the bar returns to the top and the completion runs. A view destroyed mid-pass never
    // runs the completion, nor that of a fade of its picture. The distance follows the placed
    // size: a pass started before the first layout, or running through a resize, still ends at the bottom.
    void startScanning(double durationSeconds, std::function<void()> completion);
    // The running scan, from 0 to 1 of the distance; stopping it (QAbstractAnimation::stop) ends the pass
    // without the fade or the completion and leaves the bar where it is.
    QVariantAnimation* animator() const { return m_animator; }

    QWidget* contentView() const { return m_contentView; }
    QvImageView* pictureImageView() const { return m_pictureImageView; }
    QvDesignableView* scanView() const { return m_scanView; }
    // How far a whole pass moves the bar: the content's height less the bar's.
    double scanDistance() const;
    // How far the bar is moved down from its place at the top.
    double scanTranslation() const { return m_scanProgress * scanDistance(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeScanBar();

    QWidget* m_contentView = nullptr;
    QvImageView* m_pictureImageView = nullptr;
    QvDesignableView* m_scanView = nullptr;
    QPointer<QVariantAnimation> m_animator;
    // The share of the distance the bar has travelled.
    double m_scanProgress = 0;
};
