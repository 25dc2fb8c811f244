#include "Platform/LocalBackend/Functions/TexturePyramid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TexturePyramid::Level;

// The finest bands: the grain of skin and hair, a pixel or two across.
constexpr size_t grainBands = 2;
// How far the mean's grain is raised at most: the mean of n pictures whose grain does not line up keeps about
// 1 / sqrt(n) of it; raised much further, the warp's and the photographs' own patterns (seams, blocks of
// their compression), which every picture shares, come up with it.
constexpr float mostGrainGain = 3.f;
using TexturePyramid::Plane;
using TexturePyramid::Planes;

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

// Past this many robust spreads from the pictures' middle colour a picture's pixel counts for nothing: it is
// not the group's face there but one photograph's own (a strand of hair over a cheek, an edge the warp did not
// bring into line), and averaged it would stay as a ghost that the grain's strength then sharpens.
constexpr float outlierSpreads = 3.f;
// The spread is never taken smaller than this (of 0 to 1): where the pictures agree closely (a cheek's plain
// skin) a little grain or light is no outlier.
constexpr float smallestSpread = 0.04f;

// The weighted median of `values` (weights above 0), which no minority of outliers can pull away.
float weightedMedian(std::vector<std::pair<float, float>>& valueWeights)
{
    std::ranges::sort(valueWeights, {}, &std::pair<float, float>::first);
    float total = 0;
    for (const auto& [value, weight] : valueWeights) {
        total += weight;
    }
    float below = 0;
    for (const auto& [value, weight] : valueWeights) {
        below += weight;
        if (below >= total / 2) {
            return value;
        }
    }
    return valueWeights.empty() ? 0.f : valueWeights.back().first;
}

// The weights, each lowered where its picture's colour (seen a few pixels wide, as the ghosts are) lies far
// from the median colour of the pictures there, measured in their median distance from it: Tukey's biweight,
// so a colour the others share keeps its weight, and one that only a few pictures have loses it.
std::vector<Plane> consistentWeights(const std::vector<Planes>& pictures, const std::vector<Plane>& weights)
{
    const int width = pictures.front().width, height = pictures.front().height;
    const size_t count = pictures.size(), pixels = size_t(width) * size_t(height);
    std::vector<std::array<Plane, 3>> seen(count);
    for (size_t picture = 0; picture < count; ++picture) {
        const Plane* planes[3] = {&pictures[picture].red, &pictures[picture].green, &pictures[picture].blue};
        for (int channel = 0; channel < 3; ++channel) {
            seen[picture][size_t(channel)] = PortraitFilters::boxFilter(*planes[channel], width, height, 2);
        }
    }
    std::vector<Plane> distances(count, Plane(pixels, 0.f));
    Plane spread(pixels, smallestSpread);
    std::vector<std::pair<float, float>> samples;
    samples.reserve(count);
    for (size_t index = 0; index < pixels; ++index) {
        float middle[3];
        for (size_t channel = 0; channel < 3; ++channel) {
            samples.clear();
            for (size_t picture = 0; picture < count; ++picture) {
                if (weights[picture][index] > 0.f) {
                    samples.emplace_back(seen[picture][channel][index], weights[picture][index]);
                }
            }
            middle[channel] = weightedMedian(samples);
        }
        samples.clear();
        for (size_t picture = 0; picture < count; ++picture) {
            const float distance = std::hypot(seen[picture][0][index] - middle[0], seen[picture][1][index] - middle[1],
                                              seen[picture][2][index] - middle[2]);
            distances[picture][index] = distance;
            if (weights[picture][index] > 0.f) {
                samples.emplace_back(distance, weights[picture][index]);
            }
        }
        spread[index] = std::max(smallestSpread, weightedMedian(samples));
    }
    // The spread changes slowly over a face; a smooth one keeps a single pixel's noise from deciding.
    spread = PortraitFilters::boxFilter(spread, width, height, 4);
    std::vector<Plane> result;
    for (size_t picture = 0; picture < count; ++picture) {
        Plane agreement(pixels);
        for (size_t index = 0; index < pixels; ++index) {
            const float far = distances[picture][index] / (outlierSpreads * spread[index]);
            agreement[index] = far < 1.f ? (1 - far * far) * (1 - far * far) : 0.f;
        }
        // Smoothed, so the weights' own edges do not come back as grain in the fine bands.
        agreement = PortraitFilters::boxFilter(agreement, width, height, 2);
        std::ranges::transform(agreement, weights[picture], agreement.begin(), std::multiplies<>());
        result.push_back(std::move(agreement));
    }
    return result;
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

Planes averageKeepingGrain(const std::vector<Planes>& pictures, const std::vector<Plane>& coverage,
                           const Plane& grainRaised, int bands)
{
    Planes result;
    if (pictures.empty()) {
        return result;
    }
    const std::vector<Plane> weights = consistentWeights(pictures, coverage);
    const int width = pictures.front().width, height = pictures.front().height;
    result.width = width;
    result.height = height;
    std::vector<std::vector<Level>> weightPyramids;
    for (const Plane& weight : weights) {
        weightPyramids.push_back(weightLevels(weight, width, height, bands));
    }
    const std::vector<Level> raised = weightLevels(grainRaised, width, height, bands);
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
                // A box filter's running sums leave a flat region's energy a rounding error below zero.
                const float ratio = std::max(wanted[index], 0.f) / (std::max(got[index], 0.f) + 1e-6f);
                const float gain = std::clamp(std::sqrt(ratio), 1.f, mostGrainGain);
                values[index] *= 1 + raised[band].values[index] * (gain - 1);
            }
        }
        *outputs[channel] = recompose(mean);
    }
    result.alpha.assign(result.red.size(), 0.f);
    for (const Plane& weight : coverage) {
        std::ranges::transform(result.alpha, weight, result.alpha.begin(), std::plus<>());
    }
    std::ranges::transform(result.alpha, result.alpha.begin(),
                           [count = float(pictures.size())](float total) { return total / count; });
    return result;
}

} // namespace TexturePyramid
