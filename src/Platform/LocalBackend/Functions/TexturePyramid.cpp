#include "Platform/LocalBackend/Functions/TexturePyramid.h"

#include <algorithm>
#include <cmath>

namespace {

using TexturePyramid::Level;

// The finest bands: the grain of skin and hair, a pixel or two across.
constexpr size_t grainBands = 2;
using TexturePyramid::Plane;

// Half the size after a light blur, so no fine pattern folds into a coarse one.
Level halved(const Level& level)
{
    const Plane blurred = PortraitFilters::boxFilter(level.values, level.width, level.height, 1);
    return {(level.width + 1) / 2, (level.height + 1) / 2, PortraitFilters::halved(blurred, level.width, level.height)};
}

// The weights at each level's size: each level a halving of the one before, as the bands' pixels are.
std::vector<Level> weightLevels(const Plane& weights, int width, int height, int bands)
{
    std::vector<Level> levels{{width, height, weights}};
    for (int band = 0; band < bands; ++band) {
        levels.push_back(halved(levels.back()));
    }
    return levels;
}

// Where a picture's weight is small its colour is taken from the weighted colour around it, so the bands near
// a mask's edge show the picture's own detail and not the edge itself.
Plane filledOutsideWeights(const Plane& values, const Plane& weights, int width, int height)
{
    Plane weighted(values.size());
    std::ranges::transform(values, weights, weighted.begin(), [](float value, float weight) { return value * weight; });
    const int radius = std::max(4, std::min(width, height) / 16);
    const Plane sum = PortraitFilters::boxFilter(weighted, width, height, radius);
    const Plane coverage = PortraitFilters::boxFilter(weights, width, height, radius);
    double total = 0, totalWeight = 0;
    for (size_t index = 0; index < values.size(); ++index) {
        total += weighted[index];
        totalWeight += weights[index];
    }
    const float overall = totalWeight > 0 ? float(total / totalWeight) : 0.f;
    Plane filled(values.size());
    for (size_t index = 0; index < values.size(); ++index) {
        const float around = coverage[index] > 1e-3f ? sum[index] / coverage[index] : overall;
        filled[index] = weights[index] * values[index] + (1 - weights[index]) * around;
    }
    return filled;
}

} // namespace

namespace TexturePyramid {

std::vector<Level> decompose(const Plane& plane, int width, int height, int bands)
{
    std::vector<Level> levels;
    Level current{width, height, plane};
    for (int band = 0; band < bands; ++band) {
        Level coarser = halved(current);
        const Plane up = PortraitFilters::doubled(coarser.values, current.width, current.height);
        for (size_t index = 0; index < current.values.size(); ++index) {
            current.values[index] -= up[index];
        }
        levels.push_back(std::move(current));
        current = std::move(coarser);
    }
    levels.push_back(std::move(current));
    return levels;
}

Plane recompose(const std::vector<Level>& levels)
{
    Level current = levels.back();
    for (size_t band = levels.size() - 1; band-- > 0;) {
        const Level& finer = levels[band];
        Plane up = PortraitFilters::doubled(current.values, finer.width, finer.height);
        for (size_t index = 0; index < up.size(); ++index) {
            up[index] += finer.values[index];
        }
        current = {finer.width, finer.height, std::move(up)};
    }
    return current.values;
}

Plane withBandGains(const Plane& plane, int width, int height, std::span<const float> gains)
{
    std::vector<Level> levels = decompose(plane, width, height, int(gains.size()) - 1);
    for (size_t band = 0; band < levels.size(); ++band) {
        std::ranges::transform(levels[band].values, levels[band].values.begin(),
                               [gain = gains[band]](float value) { return gain * value; });
    }
    return recompose(levels);
}

Planes averageKeepingGrain(const std::vector<Planes>& pictures, const std::vector<Plane>& weights, int bands)
{
    Planes result;
    if (pictures.empty()) {
        return result;
    }
    const int width = pictures.front().width, height = pictures.front().height;
    result.width = width;
    result.height = height;
    std::vector<std::vector<Level>> weightPyramids;
    for (const Plane& weight : weights) {
        weightPyramids.push_back(weightLevels(weight, width, height, bands));
    }
    Plane* outputs[3] = {&result.red, &result.green, &result.blue};
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<Level> mean;
        std::vector<Plane> strength;
        for (size_t picture = 0; picture < pictures.size(); ++picture) {
            const Plane* planes[3] = {&pictures[picture].red, &pictures[picture].green, &pictures[picture].blue};
            const std::vector<Level> levels = decompose(
                filledOutsideWeights(*planes[channel], weights[picture], width, height), width, height, bands);
            if (mean.empty()) {
                for (const Level& level : levels) {
                    mean.push_back({level.width, level.height, Plane(level.values.size(), 0.f)});
                    strength.emplace_back(level.values.size(), 0.f);
                }
            }
            for (size_t band = 0; band < levels.size(); ++band) {
                const Plane& weight = weightPyramids[picture][band].values;
                for (size_t index = 0; index < levels[band].values.size(); ++index) {
                    const float value = levels[band].values[index];
                    mean[band].values[index] += weight[index] * value;
                    strength[band][index] += weight[index] * value * value;
                }
            }
        }
        for (size_t band = 0; band < mean.size(); ++band) {
            Plane total(mean[band].values.size(), 0.f);
            for (const auto& pyramid : weightPyramids) {
                std::ranges::transform(total, pyramid[band].values, total.begin(), std::plus<>());
            }
            Plane& values = mean[band].values;
            for (size_t index = 0; index < values.size(); ++index) {
                const float share = std::max(total[index], 1e-4f);
                values[index] /= share;
                strength[band][index] /= share;
            }
            // Only the grain is raised: in the coarser bands the pictures' energy is their own outlines (a jaw,
            // a strand over a cheek), which lie apart and would come back as ghosts.
            if (band >= grainBands) {
                continue;
            }
            // The local strength of the inputs' band against the mean's, over a few of the band's pixels.
            Plane meanSquares(values.size());
            std::ranges::transform(values, meanSquares.begin(), [](float value) { return value * value; });
            const Plane wanted = PortraitFilters::boxFilter(strength[band], mean[band].width, mean[band].height, 3);
            const Plane got = PortraitFilters::boxFilter(meanSquares, mean[band].width, mean[band].height, 3);
            for (size_t index = 0; index < values.size(); ++index) {
                values[index] *= std::clamp(std::sqrt(wanted[index] / (got[index] + 1e-6f)), 1.f, 2.f);
            }
        }
        *outputs[channel] = recompose(mean);
    }
    result.alpha.assign(result.red.size(), 0.f);
    for (const Plane& weight : weights) {
        std::ranges::transform(result.alpha, weight, result.alpha.begin(), std::plus<>());
    }
    std::ranges::transform(result.alpha, result.alpha.begin(),
                           [count = float(pictures.size())](float total) { return total / count; });
    return result;
}

} // namespace TexturePyramid
