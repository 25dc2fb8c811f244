#pragma once

#include "Platform/Foundation/AssetImage.h"
#include "UIComponents/Designable/LayeredView.h"

#include <QWidget>

// An image view: the picture scaled to fill the view (aspect kept, overflow cut), clipped to the rounded
// corners, with an optional border. A template image is drawn as its shape in the tint colour.
class QvImageView : public LayeredView<QWidget> {
    Q_OBJECT

public:
    explicit QvImageView(QWidget* parent = nullptr);

    const AssetImage& image() const { return m_image; }
    void setImage(AssetImage image);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    // Fits the whole picture inside the view instead of filling it.
    void setAspectFit(bool fit);

    // The picture as drawn: tinted when it is a template.
    QImage renderedImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AssetImage m_image;
    QColor m_tintColor = QColor(0, 122, 255);
    bool m_aspectFit = false;
};

// A round (or capsule) image view: after every layout its corner radius is half its height.
class RoundedImageView : public QvImageView {
    Q_OBJECT

public:
    using QvImageView::QvImageView;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
