/*
 * Describes a picture in one English sentence made from its proportions and the average light and
 * warmth of its colours. The call operator reads the picture from the call's data, hands it to
 * `describe` and answers the sentence; where the picture cannot be read, that error is the answer.
 * No state is kept between calls.
 */
#include "Platform/LocalBackend/Functions/GetImageDescriptionFunction.h"

#include "Platform/LocalBackend/Functions/FunctionArguments.h"

#include <QColor>

namespace {

// The sample is a square whatever the picture's proportions, so the shape is taken from the
// picture itself.
constexpr int sampleSide = 32;

QString shapeOf(const QImage& picture)
{
    if (picture.width() == picture.height()) {
        return QStringLiteral("square");
    }
    return picture.height() > picture.width() ? QStringLiteral("portrait") : QStringLiteral("landscape");
}

} // namespace

QString GetImageDescriptionFunction::describe(const QImage& picture)
{
    // A small sample is enough for the overall light and tone.
    const QImage sample = picture.scaled(sampleSide, sampleSide).convertToFormat(QImage::Format_RGB32);
    double lightness = 0;
    double warmth = 0;
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x) {
            const QColor colour = sample.pixelColor(x, y);
            lightness += colour.lightnessF();
            // From -1 for pure blue to 1 for pure red; green does not count.
            warmth += colour.redF() - colour.blueF();
        }
    }
    const double pixels = double(sample.width()) * sample.height();
    // Both limits belong to the upper word: a plain grey of 128 averages about 0.502 in lightness
    // and 0 in warmth, so it is called bright and warm.
    const QString light = lightness / pixels >= 0.5 ? QStringLiteral("bright") : QStringLiteral("dim");
    const QString tone = warmth / pixels >= 0 ? QStringLiteral("warm") : QStringLiteral("cool");
    return QStringLiteral("A %1 picture of %2 by %3 pixels with %4, %5 tones.")
        .arg(shapeOf(picture))
        .arg(picture.width())
        .arg(picture.height())
        .arg(light, tone);
}

std::expected<nlohmann::json, BackendError>
GetImageDescriptionFunction::operator()(const LocalCallableFunctions::CallContext&, const nlohmann::json& data) const
{
    const auto picture = FunctionArguments::base64Picture(data, "image");
    if (!picture) {
        return std::unexpected(picture.error());
    }
    const QByteArray description = describe(*picture).toUtf8().toBase64();
    return nlohmann::json{{"success", true}, {"data", {{"description", description.toStdString()}}}};
}
