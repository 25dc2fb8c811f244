/*
 * Runs a confetti emitter from a timer and paints its pieces. startConfettis() places the emitter
 * along the top edge, builds the cells and starts the clock; each tick() advances by the time
 * really elapsed and requests a repaint. Stopping only cuts off new births, so the clock runs on
 * until the emitter is idle and then stops itself.
 */
#include "UIComponents/Confetti/ConfettiView.h"

#include "Platform/Foundation/AssetImage.h"

#include <QPainter>

namespace {
constexpr int frameIntervalMs = 16;
} // namespace

const std::array<QColor, 5>& ConfettiView::palette()
{
    static const std::array<QColor, 5> colors{QColor(242, 102, 68), QColor(255, 198, 91), QColor(122, 198, 163),
                                              QColor(76, 193, 216), QColor(147, 99, 140)};
    return colors;
}

ConfettiView::ConfettiView(QWidget* parent)
    : ConfettiView(
          [](ConfettiType confettiType) {
              const AssetImage asset = AssetCatalog::named(QStringLiteral("confetti_") + rawValue(confettiType));
              return std::pair{asset.image.bitmap(), asset.image.scale()};
          },
          LoggerManager::shared(), parent)
{
}

// The logger is kept as a reference and must outlive the view. The clock is only configured here
// and stays still until a start.
ConfettiView::ConfettiView(ImageProvider images, LoggerManagerLogic& logger, QWidget* parent)
    : QWidget(parent)
    , m_images(std::move(images))
    , m_logger(logger)
{
    m_frameClock.setInterval(frameIntervalMs);
    connect(&m_frameClock, &QTimer::timeout, this, &ConfettiView::tick);
}

void ConfettiView::startConfettis(std::optional<double> durationSeconds, bool allColors)
{
    m_active = true;
    // The line takes the width the view has now; a later resize does not move it until the next
    // start.
    m_emitter.position = QPointF(width() / 2.0, 0);
    m_emitter.size = QSizeF(width(), 1);
    // A start after a stop emits again.
    m_emitter.birthRate = 1;

    std::vector<ConfettiCell> cells;
    // The type and intensity are read here, so changing them during a rain takes effect at the
    // next start.
    const auto [image, imageScale] = m_images(type);
    if (image.isNull()) {
        const SourceLocation location = SourceLocation::current();
        m_logger.log(QStringLiteral("Asset for confetti '%1' is missing").arg(rawValue(type)), location.file,
                     location.function, location.line);
    } else if (allColors) {
        for (const QColor& color : palette()) {
            cells.push_back(ConfettiCell::make(intensity, color, image, imageScale));
        }
    } else {
        cells.push_back(ConfettiCell::make(intensity, Qt::white, image, imageScale));
    }
    // With a missing picture the list is empty, which discards remaining pieces and makes the
    // emitter idle, so the first tick stops the clock.
    m_emitter.setCells(std::move(cells));
    // Restarting the measurement keeps the idle time since an earlier rain out of the first step.
    m_sinceLastFrame.start();
    m_frameClock.start();

    if (durationSeconds) {
        // An earlier pending stop still fires: every owner starts its view once.
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &ConfettiView::stopConfettis);
        connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
        timer->start(static_cast<int>(*durationSeconds * 1000));
    }
}

void ConfettiView::stopConfettis()
{
    m_emitter.birthRate = 0;
    m_active = false;
}

void ConfettiView::advance(double seconds)
{
    m_emitter.advance(seconds);
    update();
}

void ConfettiView::tick()
{
    // Using measured time keeps the speed right when timer ticks come late; the interval only sets
    // how often the view redraws.
    advance(m_sinceLastFrame.restart() / 1000.0);
    if (m_emitter.isIdle()) {
        m_frameClock.stop();
    }
}

void ConfettiView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The rain is cut at the view's edges.
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto& cells = m_emitter.cells();
    for (const ConfettiPiece& piece : m_emitter.pieces()) {
        // The index is valid because setCells() drops pieces whose cell no longer exists.
        const ConfettiCell& cell = cells[piece.cell];
        if (piece.scale <= 0 || cell.contents.isNull()) {
            continue;
        }
        // Pixels become points, then the piece's own scale applies: 40 pixels at contentsScale 2
        // and scale 0.5 are drawn 10 points wide.
        const QSizeF pointSize = QSizeF(cell.contents.size()) / cell.contentsScale * piece.scale;
        painter.save();
        // Moving the origin to the piece before rotating makes it spin around its own centre.
        painter.translate(piece.position);
        painter.rotate(qRadiansToDegrees(piece.angle));
        painter.drawImage(QRectF(QPointF(-pointSize.width() / 2, -pointSize.height() / 2), pointSize), cell.contents);
        painter.restore();
    }
}
