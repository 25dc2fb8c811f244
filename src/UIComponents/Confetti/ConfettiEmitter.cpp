/*
 * Simulates confetti pieces from a set of cells, each cell being the recipe for one kind of piece.
 * advance() moves and ages the living pieces, drops the expired ones and then calls spawn() for
 * the births that have come due. A piece copies its motion values at birth but refers to its cell
 * by index, so setCells() has to keep cells, pending births and pieces consistent with each other.
 * The random generator is shared by all draws, so their order shapes the outcome for a given seed.
 */
#include "UIComponents/Confetti/ConfettiEmitter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

// Scales nearly everything by intensity: 0.5 gives 10 births a second, 7 seconds of life and
// speeds from 135 to 215. The base scale stays 1, so pieces start between 0.5 and 1.5 times their
// size.
ConfettiCell ConfettiCell::make(float intensity, const QColor& color, const QImage& image, double imageScale)
{
    const double i = intensity;
    ConfettiCell cell;
    cell.birthRatePerSecond = 20 * i;
    cell.lifetimeSeconds = 14 * i;
    cell.lifetimeRangeSeconds = 0;
    cell.color = color;
    cell.velocityPointsPerSecond = 350 * i;
    cell.velocityRangePointsPerSecond = 80 * i;
    // π give or take π covers the full circle, so pieces leave in every direction.
    cell.emissionLongitude = std::numbers::pi;
    cell.emissionRange = std::numbers::pi;
    cell.spinRadiansPerSecond = 3.5 * i;
    cell.spinRangeRadiansPerSecond = 4 * i;
    cell.scaleRange = i;
    cell.scaleSpeedPerSecond = -0.1 * i;
    cell.contentsScale = imageScale;
    // The colour multiplies the picture, so white keeps the picture's own colours.
    cell.contents = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!cell.contents.isNull() && color != Qt::white) {
        QPainter painter(&cell.contents);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(cell.contents.rect(), color);
        // Multiplying also lays colour on the transparent pixels around the shape; keeping only
        // what the original picture's alpha covers removes it again.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, image);
    }
    return cell;
}

ConfettiEmitter::ConfettiEmitter(std::uint32_t seed)
    : m_random(seed)
{
}

void ConfettiEmitter::setCells(std::vector<ConfettiCell> cells)
{
    m_cells = std::move(cells);
    // The debts are indexed like the cells and must have the same length. Pieces whose index still
    // exists stay in flight and take on the new cell's picture.
    m_pendingBirths.assign(m_cells.size(), 0);
    // Pieces of replaced cells have no picture any more.
    std::erase_if(m_pieces,
                  [this](const ConfettiPiece& piece) { return piece.cell >= static_cast<int>(m_cells.size()); });
}

double ConfettiEmitter::vary(double value, double range)
{
    return value + std::uniform_real_distribution<double>(-range, range)(m_random);
}

void ConfettiEmitter::spawn(int cellIndex)
{
    const ConfettiCell& cell = m_cells[cellIndex];
    const double along = std::uniform_real_distribution<double>(-size.width() / 2, size.width() / 2)(m_random);
    const double across = std::uniform_real_distribution<double>(-size.height() / 2, size.height() / 2)(m_random);
    const double direction = vary(cell.emissionLongitude, cell.emissionRange);
    const double speed = vary(cell.velocityPointsPerSecond, cell.velocityRangePointsPerSecond);
    m_pieces.push_back(ConfettiPiece{
        .cell = cellIndex,
        .position = position + QPointF(along, across),
        .velocityPointsPerSecond = QPointF(std::cos(direction), std::sin(direction)) * speed,
        .angle = 0,
        .spinRadiansPerSecond = vary(cell.spinRadiansPerSecond, cell.spinRangeRadiansPerSecond),
        .scale = std::max(0.0, vary(cell.scale, cell.scaleRange)),
        .scaleSpeedPerSecond = cell.scaleSpeedPerSecond,
        .ageSeconds = 0,
        .lifetimeSeconds = std::max(0.0, vary(cell.lifetimeSeconds, cell.lifetimeRangeSeconds)),
    });
}

void ConfettiEmitter::advance(double seconds)
{
    // Existing pieces move before new ones are born, so a newborn starts on the line with age 0.
    for (ConfettiPiece& piece : m_pieces) {
        piece.ageSeconds += seconds;
        piece.position += piece.velocityPointsPerSecond * seconds;
        piece.angle += piece.spinRadiansPerSecond * seconds;
        piece.scale = std::max(0.0, piece.scale + piece.scaleSpeedPerSecond * seconds);
    }
    std::erase_if(m_pieces, [](const ConfettiPiece& piece) { return piece.ageSeconds >= piece.lifetimeSeconds; });

    for (int index = 0; index < static_cast<int>(m_cells.size()); ++index) {
        // At 10 births a second and steps of 0.016 s, each step adds 0.16; the seventh reaches
        // 1.12, spawns one piece and carries 0.12 over.
        m_pendingBirths[index] += m_cells[index].birthRatePerSecond * birthRate * seconds;
        while (m_pendingBirths[index] >= 1) {
            m_pendingBirths[index] -= 1;
            spawn(index);
        }
    }
}
