#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture scaled to fit with its aspect ratio kept, centred, on a clear background.
class FrameView final : public QWidget {
    Q_OBJECT

public:
    explicit FrameView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
