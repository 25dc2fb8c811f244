#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// The view-to-image capture model: draws a picture on a later turn of the main queue and publishes it.
// `image` holds the latest finished drawing, absent before the first one and after clearImage(). A drawing
// that finishes after the model is gone is dropped.
class ImageCapturingViewModel final : public QObject {
    Q_OBJECT

public:
    using Drawing = std::function<QImage()>;

    using QObject::QObject;

    const std::optional<QImage>& image() const { return m_image; }
    void clearImage();
    void render(Drawing drawing);
    // Renders a view that is never shown into one opaque bitmap at the main screen's pixel ratio; the view
    // is destroyed once drawn.
    void render(std::unique_ptr<QWidget> view);

    // The opaque bitmap of a view at its own size and the given pixel ratio.
    static QImage capture(QWidget& view, double devicePixelRatio);

signals:
    void imageChanged(const std::optional<QImage>& image);

private:
    std::optional<QImage> m_image;
};
