#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

// Renders a share picture on a later turn of the main queue and publishes it: `image` holds the latest
// finished rendering, absent before the first one.
class ShareImageCapture : public QObject {
    Q_OBJECT

public:
    using Drawing = std::function<QImage()>;

    using QObject::QObject;

    const std::optional<QImage>& image() const { return m_image; }
    void render(Drawing drawing);

signals:
    void imageChanged(const std::optional<QImage>& image);

private:
    std::optional<QImage> m_image;
};
