#pragma once

#include "Platform/Foundation/Image.h"
#include "Platform/Network/PictureCache.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QVariantAnimation;

// A picture in a rectangle, a circle or a rounded rectangle: a local picture, or a remote one that the
// picture cache serves (memory, disk or a download). Nothing is asked for until the view is first painted,
// so a view scrolled out of sight downloads nothing. Until a remote picture has arrived, and after it
// failed, a placeholder colour fills the shape; an arriving picture fades in.
class RemoteImageView : public QWidget {
    Q_OBJECT

public:
    enum class State { empty, loading, loaded, failed };
    enum class Shape { rectangle, circle, roundedRectangle };
    enum class ContentMode { fill, fit };

    static constexpr double defaultFadeInSeconds = 0.33;
    static inline const QColor defaultPlaceholder{255, 255, 255, 26};

    // Over the process's picture cache.
    explicit RemoteImageView(QWidget* parent = nullptr);
    explicit RemoteImageView(std::shared_ptr<PictureCache> pictureCache, QWidget* parent = nullptr);

    void setShape(Shape shape, double cornerRadius = 0);
    // Fill covers the shape and cuts the overflow; fit shows the whole picture inside it.
    void setContentMode(ContentMode mode);
    void setPlaceholderColors(const QColor& loading, const QColor& failed);
    void setPlaceholder(const QColor& color) { setPlaceholderColors(color, color); }
    // How long a loaded picture takes to fade in (ease-in); zero shows it at once.
    void setFadeInSeconds(double seconds);
    double fadeInSeconds() const { return m_fadeInSeconds; }
    // Downscales remote pictures wider than this many points at the scale of the screen the view is on,
    // keeping the aspect ratio; never enlarges.
    void setMaximumPictureWidth(std::optional<int> points);
    // The priority of the next request.
    void setPriority(PictureCache::Priority priority);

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
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void requestIfNeeded();
    void display(QImage picture, bool animated);
    void setState(State state);

    std::shared_ptr<PictureCache> m_pictureCache;
    Shape m_shape = Shape::rectangle;
    double m_cornerRadius = 0;
    ContentMode m_contentMode = ContentMode::fill;
    QColor m_loadingColor = defaultPlaceholder;
    QColor m_failedColor = defaultPlaceholder;
    double m_fadeInSeconds = defaultFadeInSeconds;
    std::optional<int> m_maximumPictureWidth; // points
    PictureCache::Priority m_priority = PictureCache::Priority::normal;

    std::optional<QUrl> m_url;
    bool m_requested = false;
    int m_request = 0; // the newest address wins: an answer for an earlier one is dropped
    State m_state = State::empty;
    QImage m_picture;
    double m_opacity = 1.0;
    QVariantAnimation* m_fade = nullptr;
};
