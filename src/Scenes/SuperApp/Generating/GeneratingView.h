#pragma once

#include <QWidget>

class LottieView;

// The "Creation in progress" page: the dark backdrop with the diagonal gradient and the looping circle
// animation, and two lines of text low on the screen.
class GeneratingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int animationSide = 812;

    explicit GeneratingView(QWidget* parent = nullptr);

    LottieView* loader() const { return m_loader; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LottieView* m_loader;
    QWidget* m_texts;
};
