#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The running mean of one row over a window of (2 radius + 1), shorter at the ends.
void boxRow(const float* input, float* output, int count, int radius)
{
    float sum = 0;
    int inWindow = 0;
    for (int index = 0; index < std::min(radius, count); ++index) {
        sum += input[index];
        ++inWindow;
    }
    for (int index = 0; index < count; ++index) {
        if (const int entering = index + radius; entering < count) {
            sum += input[entering];
            ++inWindow;
        }
        if (const int leaving = index - radius - 1; leaving >= 0) {
            sum -= input[leaving];
            --inWindow;
        }
        output[index] = sum / float(inWindow);
    }
}

std::vector<float> brightness(const PortraitFilters::Planes& picture)
{
    std::vector<float> value(picture.size());
    for (size_t index = 0; index < value.size(); ++index) {
        value[index] = 0.299f * picture.red[index] + 0.587f * picture.green[index] + 0.114f * picture.blue[index];
    }
    return value;
}

} // namespace

namespace PortraitFilters {

Planes Planes::from(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    Planes planes;
    planes.width = pixels.width();
    planes.height = pixels.height();
    const size_t count = size_t(planes.width) * size_t(planes.height);
    planes.red.resize(count);
    planes.green.resize(count);
    planes.blue.resize(count);
    planes.alpha.resize(count);
    for (int y = 0; y < planes.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < planes.width; ++x) {
            const size_t index = size_t(y) * size_t(planes.width) + size_t(x);
            planes.red[index] = float(qRed(row[x])) / 255.f;
            planes.green[index] = float(qGreen(row[x])) / 255.f;
            planes.blue[index] = float(qBlue(row[x])) / 255.f;
            planes.alpha[index] = float(qAlpha(row[x])) / 255.f;
        }
    }
    return planes;
}

QImage Planes::toImage() const
{
    QImage picture(width, height, QImage::Format_ARGB32);
    const auto byte = [](float value) { return int(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            row[x] = qRgba(byte(red[index]), byte(green[index]), byte(blue[index]), byte(alpha[index]));
        }
    }
    return picture;
}

std::vector<float> ellipseMask(int width, int height, QPointF centre, double radiusX, double radiusY, double feather)
{
    std::vector<float> mask(size_t(width) * size_t(height));
    const double meanRadius = (radiusX + radiusY) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - centre.x()) / radiusX;
            const double dy = (y + 0.5 - centre.y()) / radiusY;
            // Distance outside the edge in pixels, measured along the mean radius.
            const double outside = (std::sqrt(dx * dx + dy * dy) - 1.0) * meanRadius;
            const double t = std::clamp(0.5 - outside / feather, 0.0, 1.0);
            mask[size_t(y) * size_t(width) + size_t(x)] = float(t * t * (3 - 2 * t));
        }
    }
    return mask;
}

ColourStatistics statistics(const Planes& picture, const std::vector<float>& weights)
{
    ColourStatistics result{};
    const std::vector<float>* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (int channel = 0; channel < 3; ++channel) {
        double total = 0, sum = 0, squares = 0;
        for (size_t index = 0; index < picture.size(); ++index) {
            const double w = weights[index];
            const double value = (*planes[channel])[index];
            total += w;
            sum += w * value;
            squares += w * value * value;
        }
        const double mean = total > 0 ? sum / total : 0.5;
        result.mean[channel] = float(mean);
        result.spread[channel] = float(std::sqrt(std::max(1e-6, total > 0 ? squares / total - mean * mean : 0.0)));
    }
    return result;
}

void matchColour(Planes& picture, const ColourStatistics& from, const ColourStatistics& to)
{
    std::vector<float>* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (int channel = 0; channel < 3; ++channel) {
        // A flat picture is not stretched into noise, nor a busy one squashed flat.
        const float gain = std::clamp(to.spread[channel] / from.spread[channel], 0.5f, 2.0f);
        for (float& value : *planes[channel]) {
            value = (value - from.mean[channel]) * gain + to.mean[channel];
        }
    }
}

std::vector<float> boxFilter(const std::vector<float>& values, int width, int height, int radius)
{
    std::vector<float> rows(values.size());
    for (int y = 0; y < height; ++y) {
        boxRow(values.data() + size_t(y) * size_t(width), rows.data() + size_t(y) * size_t(width), width, radius);
    }
    // Down the columns, all of them at once row by row, so memory is read in order.
    std::vector<float> result(values.size());
    std::vector<float> sums(size_t(width), 0.f);
    const auto row = [&](int y) { return rows.data() + size_t(y) * size_t(width); };
    int inWindow = 0;
    for (int y = 0; y < std::min(radius, height); ++y, ++inWindow) {
        for (int x = 0; x < width; ++x) {
            sums[size_t(x)] += row(y)[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        if (const int entering = y + radius; entering < height) {
            const float* in = row(entering);
            for (int x = 0; x < width; ++x) {
                sums[size_t(x)] += in[x];
            }
            ++inWindow;
        }
        if (const int leaving = y - radius - 1; leaving >= 0) {
            const float* out = row(leaving);
            for (int x = 0; x < width; ++x) {
                sums[size_t(x)] -= out[x];
            }
            --inWindow;
        }
        float* target = result.data() + size_t(y) * size_t(width);
        const float scale = 1.f / float(inWindow);
        for (int x = 0; x < width; ++x) {
            target[x] = sums[size_t(x)] * scale;
        }
    }
    return result;
}

std::vector<float> detailEnergy(const Planes& picture)
{
    const std::vector<float> value = brightness(picture);
    const std::vector<float> blurred = boxFilter(value, picture.width, picture.height, 2);
    std::vector<float> squared(value.size());
    for (size_t index = 0; index < value.size(); ++index) {
        const float difference = value[index] - blurred[index];
        squared[index] = difference * difference;
    }
    return boxFilter(squared, picture.width, picture.height, 4);
}

Planes smoothed(const Planes& picture, int radius, float smoothness)
{
    const int w = picture.width;
    const int h = picture.height;
    const std::vector<float> guide = brightness(picture);
    std::vector<float> guideSquared(guide.size());
    std::ranges::transform(guide, guideSquared.begin(), [](float value) { return value * value; });
    const std::vector<float> guideMean = boxFilter(guide, w, h, radius);
    const std::vector<float> guideVariance = [&] {
        std::vector<float> variance = boxFilter(guideSquared, w, h, radius);
        for (size_t index = 0; index < variance.size(); ++index) {
            variance[index] -= guideMean[index] * guideMean[index];
        }
        return variance;
    }();

    Planes result = picture;
    std::vector<float>* outputs[3] = {&result.red, &result.green, &result.blue};
    const std::vector<float>* inputs[3] = {&picture.red, &picture.green, &picture.blue};
    std::vector<float> product(guide.size());
    for (int channel = 0; channel < 3; ++channel) {
        const std::vector<float>& input = *inputs[channel];
        for (size_t index = 0; index < input.size(); ++index) {
            product[index] = guide[index] * input[index];
        }
        const std::vector<float> inputMean = boxFilter(input, w, h, radius);
        const std::vector<float> productMean = boxFilter(product, w, h, radius);
        // Each window's best linear fit of the channel on the brightness: flat where the window's own
        // variance is small against `smoothness`, following the guide where it has a real edge.
        std::vector<float> slope(input.size()), offset(input.size());
        for (size_t index = 0; index < input.size(); ++index) {
            const float covariance = productMean[index] - guideMean[index] * inputMean[index];
            slope[index] = covariance / (guideVariance[index] + smoothness);
            offset[index] = inputMean[index] - slope[index] * guideMean[index];
        }
        const std::vector<float> slopeMean = boxFilter(slope, w, h, radius);
        const std::vector<float> offsetMean = boxFilter(offset, w, h, radius);
        std::vector<float>& output = *outputs[channel];
        for (size_t index = 0; index < input.size(); ++index) {
            output[index] = slopeMean[index] * guide[index] + offsetMean[index];
        }
    }
    return result;
}

} // namespace PortraitFilters
