#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class QPainter;
class SocialManager;

// Stand-in for the "Made with" badge until the share card's own badge view is built: a capsule with the
// text, drawn the same way on screen and into the share picture.
class WatermarkBadgeSeam : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize badgeSize{110, 30};

    explicit WatermarkBadgeSeam(QWidget* parent = nullptr);
    // Draws the badge with its top-right corner at `topRight`.
    static void paint(QPainter& painter, const QPointF& topRight);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Stand-in for the share buttons row until it is built: holds the picture the row would share, 60 x 60
// icons high, and shows no buttons.
class ShareRowSeam : public QWidget {
    Q_OBJECT

public:
    ShareRowSeam(SocialManager& socialManager, QWidget* parent = nullptr);

    const std::optional<QImage>& imageToShare() const { return m_imageToShare; }
    void setImageToShare(const std::optional<QImage>& image) { m_imageToShare = image; }

private:
    SocialManager& m_socialManager;
    std::optional<QImage> m_imageToShare;
};
