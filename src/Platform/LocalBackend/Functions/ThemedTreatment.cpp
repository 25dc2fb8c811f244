#include "Platform/LocalBackend/Functions/ThemedTreatment.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int frameWidth = 24;
constexpr int titleBandHeight = 110;
constexpr int gap = 12;
constexpr int tintAlpha = 70;

// Each theme keeps one colour, whatever the inputs.
QColor themeColour(const QString& themeId)
{
    return QColor::fromHsv(int(qHash(themeId, 0) % 360), 150, 225);
}

// The part of `picture` that fills `size` without distortion, centred.
QImage filling(const QImage& picture, QSize size)
{
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                       size.height());
}

} // namespace

namespace ThemedTreatment {

QImage render(const QString& themeId, const QString& title, const std::vector<QImage>& inputs)
{
    const QColor colour = themeColour(themeId);
    QImage output(outputSide, outputSide, QImage::Format_RGB32);
    output.fill(colour.lighter(160));

    QPainter painter(&output);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRect area(frameWidth, frameWidth, outputSide - 2 * frameWidth,
                     outputSide - 2 * frameWidth - titleBandHeight);
    const int count = std::max<int>(1, int(inputs.size()));
    const int cellWidth = (area.width() - gap * (count - 1)) / count;
    for (int index = 0; index < int(inputs.size()); ++index) {
        const QRect cell(area.left() + index * (cellWidth + gap), area.top(), cellWidth, area.height());
        QPainterPath rounded;
        rounded.addRoundedRect(cell, 18, 18);
        painter.save();
        painter.setClipPath(rounded);
        painter.drawImage(cell, filling(inputs[size_t(index)], cell.size()));
        painter.fillRect(cell, QColor(colour.red(), colour.green(), colour.blue(), tintAlpha));
        painter.restore();
    }

    painter.setPen(QPen(colour.darker(140), frameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRectF(output.rect()).adjusted(frameWidth / 2.0, frameWidth / 2.0, -frameWidth / 2.0, -frameWidth / 2.0));

    const QRect titleBand(frameWidth, outputSide - frameWidth - titleBandHeight, outputSide - 2 * frameWidth,
                          titleBandHeight);
    QFont font = painter.font();
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour.darker(220));
    painter.drawText(titleBand, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, titleBand.width() - 2 * gap));
    return output;
}

} // namespace ThemedTreatment
