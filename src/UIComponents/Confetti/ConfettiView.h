#pragma once

#include "Managers/LoggerManager.h"
#include "UIComponents/Confetti/ConfettiEmitter.h"
#include "UIComponents/Confetti/ConfettiType.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

// Lets confetti rain from the top edge of the view: pieces born along the top edge fly off with random
// spread, spin and shrinking. The view computes nothing itself; it advances its emitter and draws it.
class ConfettiView final : public QWidget {
    Q_OBJECT

public:
    // The picture of a type and its scale (pixels per point); a null picture when the asset is missing.
    using ImageProvider = std::function<std::pair<QImage, double>(ConfettiType)>;
    // The palette of the coloured mode, in cell order.
    static const std::array<QColor, 5>& palette();

    explicit ConfettiView(QWidget* parent = nullptr);
    ConfettiView(ImageProvider images, LoggerManagerLogic& logger, QWidget* parent = nullptr);

    ConfettiType type = ConfettiType::confetti;
    // Multiplies the birth rate, lifetime, speed, spin and ranges of the pieces.
    float intensity = 0.5f;

    // Starts the rain; with a duration it stops by itself after that many seconds. With `allColors`
    // there is one cell per palette colour, otherwise one white cell.
    void startConfettis(std::optional<double> durationSeconds, bool allColors);
    // No new pieces appear; the pieces in flight finish their life.
    void stopConfettis();

    bool isActive() const { return m_active; }
    const ConfettiEmitter& emitter() const { return m_emitter; }
    // Moves the rain on by `seconds`, as the view's clock does on every frame.
    void advance(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    ImageProvider m_images;
    LoggerManagerLogic& m_logger;
    ConfettiEmitter m_emitter;
    QTimer m_frameClock;
    QElapsedTimer m_sinceLastFrame;
    bool m_active = false;
};
