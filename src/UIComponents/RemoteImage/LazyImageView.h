#pragma once

#include "Platform/Image.h"
#include "Platform/PictureCache.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QVariantAnimation;

// A picture filling its view (aspect kept, overflow cut) inside a circle or a rounded rectangle: a local
// picture, or a remote one loaded through the picture cache the first time the view is shown. Until a
// remote picture has arrived, and after it failed, a placeholder colour fills the shape.
class LazyImageView : public QWidget {
    Q_OBJECT

public:
    enum class State { empty, loading, loaded, failed };
    enum class Shape { rectangle, circle, roundedRectangle };

    static constexpr double defaultFadeInSeconds = 0.33;

    explicit LazyImageView(QWidget* parent = nullptr);
    LazyImageView(std::shared_ptr<PictureCache> pictureCache, QWidget* parent = nullptr);

    void setShape(Shape shape, double cornerRadius = 0);
    void setPlaceholderColors(const QColor& loading, const QColor& failed);
    // How long a loaded picture takes to fade in; zero shows it at once.
    void setFadeInSeconds(double seconds);
    // Downscales remote pictures wider than this many pixels (never upscales).
    void setMaximumPictureWidth(std::optional<int> width);

    // A missing or invalid address requests nothing and shows the placeholder.
    void setRemoteUrl(const std::optional<QUrl>& url);
    void setLocalImage(const Image& image);

    State state() const { return m_state; }
    std::optional<QUrl> remoteUrl() const { return m_url; }
    // The picture shown, upright; null while there is none.
    const QImage& picture() const { return m_picture; }

signals:
    // A remote picture arrived, or a local one was set.
    void pictureLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadIfNeeded();
    void show(QImage picture, bool animated);

    std::shared_ptr<PictureCache> m_pictureCache;
    Shape m_shape = Shape::rectangle;
    double m_cornerRadius = 0;
    QColor m_loadingColor = QColor(255, 255, 255, 26);
    QColor m_failedColor = QColor(255, 255, 255, 26);
    double m_fadeInSeconds = defaultFadeInSeconds;
    std::optional<int> m_maximumPictureWidth;

    std::optional<QUrl> m_url;
    bool m_requested = false;
    int m_request = 0; // answers of an earlier address are dropped
    State m_state = State::empty;
    QImage m_picture;
    double m_opacity = 1.0;
    QVariantAnimation* m_fade = nullptr;
};
