#include "Platform/LocalBackend/Functions/TexturePyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

namespace TexturePyramidTests {
namespace {

using PortraitFilters::Plane;
using PortraitFilters::Planes;

constexpr int side = 64;

// A grey picture with a pixel-fine grain of its own, as a photograph's skin has.
Planes grainyGrey(float grey, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> grain(0.f, 0.03f);
    Planes picture{side, side, Plane(side * side), Plane(side * side), Plane(side * side), Plane(side * side, 1.f)};
    for (size_t index = 0; index < picture.size(); ++index) {
        const float value = grey + grain(random);
        picture.red[index] = picture.green[index] = picture.blue[index] = value;
    }
    return picture;
}

// A dark band across the picture's middle rows, as one child's strand of hair lies over a cheek.
void withDarkStrand(Planes& picture)
{
    for (int y = side / 2 - 3; y < side / 2 + 3; ++y) {
        for (int x = 0; x < side; ++x) {
            const size_t index = size_t(y) * side + size_t(x);
            picture.red[index] = picture.green[index] = picture.blue[index] = 0.1f;
        }
    }
}

double meanOverRows(const Plane& plane, int firstRow, int lastRow)
{
    double sum = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 8; x < side - 8; ++x) {
            sum += plane[size_t(y) * side + size_t(x)];
        }
    }
    return sum / ((lastRow - firstRow + 1) * (side - 16));
}

// The spread of a plane's values about the mean of their neighbourhood: its fine grain.
double grainOf(const Plane& plane)
{
    const Plane around = PortraitFilters::boxFilter(plane, side, side, 2);
    double sum = 0;
    int count = 0;
    for (int y = 8; y < side - 8; ++y) {
        for (int x = 8; x < side - 8; ++x) {
            const size_t index = size_t(y) * side + size_t(x);
            sum += (plane[index] - around[index]) * (plane[index] - around[index]);
            ++count;
        }
    }
    return std::sqrt(sum / count);
}

std::vector<Plane> fullCoverage(size_t count)
{
    return std::vector<Plane>(count, Plane(side * side, 1.f));
}

TEST(TexturePyramidTest, BandsAddUpToThePlaneAgain)
{
    const Planes picture = grainyGrey(0.5f, 1);
    const Plane back = TexturePyramid::recompose(TexturePyramid::decompose(picture.red, side, side, 4));
    for (size_t index = 0; index < back.size(); ++index) {
        ASSERT_NEAR(back[index], picture.red[index], 1e-5f) << index;
    }
}

// GIVEN twelve grey faces with a grain each, a few of them crossed by a dark strand; WHEN they are averaged;
// THEN the strand leaves no ghost (a plain mean would darken its rows by 0.4 x its share), and the mean
// keeps the grain of one face.
TEST(TexturePyramidTest, WhatOnlyAFewPicturesShowLeavesNoGhost)
{
    constexpr int pictures = 12;
    for (const int withStrand : {1, 3}) {
        std::vector<Planes> faces;
        for (int index = 0; index < pictures; ++index) {
            faces.push_back(grainyGrey(0.5f, unsigned(index) + 10));
            if (index < withStrand) {
                withDarkStrand(faces.back());
            }
        }
        const Planes average =
            TexturePyramid::averageKeepingGrain(faces, fullCoverage(faces.size()), Plane(size_t(side) * side, 1.f), 4);
        SCOPED_TRACE(withStrand);
        EXPECT_NEAR(meanOverRows(average.red, side / 2 - 2, side / 2 + 1), 0.5, 0.02);
        EXPECT_NEAR(meanOverRows(average.red, 8, 20), 0.5, 0.01);
        EXPECT_GT(grainOf(average.red), 0.75 * grainOf(faces.back().red));
        EXPECT_NEAR(average.alpha[size_t(side / 2) * side + side / 2], 1.f, 1e-4f);
    }
}

// GIVEN twelve grey faces whose grain does not line up; WHEN they are averaged with the grain raised fully,
// half way or not at all; THEN the mean keeps about one face's grain, some of it, or a plain mean's (about
// 1 / sqrt(12) of it).
TEST(TexturePyramidTest, GrainIsRaisedOnlyAsFarAsAsked)
{
    std::vector<Planes> faces;
    for (unsigned index = 0; index < 12; ++index) {
        faces.push_back(grainyGrey(0.5f, index + 40));
    }
    const double ownGrain = grainOf(faces.front().red);
    for (const auto& [raised, least, most] :
         {std::tuple{1.f, 0.75, 1.3}, std::tuple{0.5f, 0.5, 0.8}, std::tuple{0.f, 0.2, 0.4}}) {
        const Planes average = TexturePyramid::averageKeepingGrain(faces, fullCoverage(faces.size()),
                                                                   Plane(size_t(side) * side, raised), 4);
        SCOPED_TRACE(raised);
        const double ratio = grainOf(average.red) / ownGrain;
        EXPECT_GT(ratio, least);
        EXPECT_LT(ratio, most);
    }
}

} // namespace
} // namespace TexturePyramidTests
