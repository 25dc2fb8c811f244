#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>

#include <memory>

// Renders a view that is never shown into one opaque bitmap, at the main screen's pixel ratio, on a later
// turn of the main queue, and publishes it. The view is destroyed once drawn.
class ImageCapturingViewModel final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QImage& image() const { return m_image; }
    void clearImage();
    void render(std::unique_ptr<QWidget> view);

    // The opaque bitmap of a view at its own size and the given pixel ratio.
    static QImage capture(QWidget& view, double devicePixelRatio);

signals:
    void imageChanged(const QImage& image);

private:
    QImage m_image;
};
