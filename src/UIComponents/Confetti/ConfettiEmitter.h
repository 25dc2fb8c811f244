#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <random>
#include <vector>

// One kind of piece the emitter throws. Every quantity with a range varies uniformly by up to that
// range either way; angles are radians, with 0 pointing right and π/2 pointing down.
struct ConfettiCell {
    double birthRatePerSecond = 0;
    double lifetimeSeconds = 0;
    double lifetimeRangeSeconds = 0;
    QColor color = Qt::white;
    double velocityPointsPerSecond = 0;
    double velocityRangePointsPerSecond = 0;
    double emissionLongitude = 0;
    double emissionRange = 0;
    double spinRadiansPerSecond = 0;
    double spinRangeRadiansPerSecond = 0;
    double scale = 1;
    double scaleRange = 0;
    double scaleSpeedPerSecond = 0;
    // The picture of a piece, already tinted with `color`.
    QImage contents;
    double contentsScale = 1;

    // The cell of a confetti rain at `intensity`, tinting `image` with `color`.
    static ConfettiCell make(float intensity, const QColor& color, const QImage& image, double imageScale);
};

struct ConfettiPiece {
    int cell = 0;
    QPointF position;
    QPointF velocityPointsPerSecond;
    double angle = 0;
    double spinRadiansPerSecond = 0;
    double scale = 1;
    double scaleSpeedPerSecond = 0;
    double ageSeconds = 0;
    double lifetimeSeconds = 0;
};

// A particle emitter along a line: pieces are born anywhere on it, fly off in a straight line while they
// spin and shrink, and vanish when their lifetime ends. Plain arithmetic, advanced by the view's clock.
class ConfettiEmitter {
public:
    explicit ConfettiEmitter(std::uint32_t seed = std::random_device{}());

    // The line's centre and size; pieces are born anywhere on it.
    QPointF position;
    QSizeF size;
    // Multiplies every cell's birth rate; 0 lets the pieces in flight finish without new ones.
    double birthRate = 1;

    const std::vector<ConfettiCell>& cells() const { return m_cells; }
    // Replaces the cells and starts the emission over from now.
    void setCells(std::vector<ConfettiCell> cells);
    const std::vector<ConfettiPiece>& pieces() const { return m_pieces; }
    bool isIdle() const { return m_pieces.empty() && (birthRate == 0 || m_cells.empty()); }

    void advance(double seconds);

private:
    double vary(double value, double range);
    void spawn(int cellIndex);

    std::mt19937 m_random;
    std::vector<ConfettiCell> m_cells;
    // Fractions of pieces owed to each cell, carried from step to step so low rates still emit.
    std::vector<double> m_pendingBirths;
    std::vector<ConfettiPiece> m_pieces;
};
