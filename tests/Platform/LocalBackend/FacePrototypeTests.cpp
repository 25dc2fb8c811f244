#include "Platform/LocalBackend/Functions/FacePrototype.h"

#include <gtest/gtest.h>

namespace FacePrototypeTests {
namespace {

using FacePrototype::Group;

float alphaAt(const FacePrototype::Prototype& prototype, QPointF point)
{
    const size_t index = size_t(point.y()) * size_t(FacePrototype::side) + size_t(point.x());
    return prototype.texture.alpha[index];
}

// How far, in eye distances, the outline fades from opaque to clear going out from `from` along `step`.
double edgeWidth(const FacePrototype::Prototype& prototype, QPointF from, QPointF step, double unit)
{
    double opaqueUntil = 0, clearFrom = 0;
    for (int pixel = 0; pixel < FacePrototype::side; ++pixel) {
        const QPointF at = from + pixel * step;
        if (at.x() < 0 || at.y() < 0 || at.x() >= FacePrototype::side || at.y() >= FacePrototype::side) {
            break;
        }
        const float alpha = alphaAt(prototype, at);
        if (alpha > 0.95f) {
            opaqueUntil = pixel;
        }
        if (alpha < 0.05f && clearFrom == 0) {
            clearFrom = pixel;
        }
    }
    return (clearFrom - opaqueUntil) / unit;
}

// GIVEN the bundled child prototypes; THEN each is a whole head: opaque over the face and the hair above the
// forehead, clear at the frame's corners, and edged as a photograph's hair is, over a few pixels and not
// faded like smoke over the width where its photographs' outlines part.
TEST(FacePrototypeTest, AChildPrototypeIsAWholeHeadWithASoftButNarrowOutline)
{
    for (const Group group : {Group::boys, Group::girls}) {
        SCOPED_TRACE(FacePrototype::fileStem(group).toStdString());
        const FacePrototype::Prototype& prototype = FacePrototype::bundled(group);
        ASSERT_EQ(prototype.texture.size(), size_t(FacePrototype::side) * FacePrototype::side);
        const FittedFace face{QImage(), prototype.shape, true};
        const double unit = face.eyeDistance();
        const QPointF eyes = (face.leftEyeCentre() + face.rightEyeCentre()) / 2;
        EXPECT_GT(alphaAt(prototype, eyes), 0.99f);
        EXPECT_GT(alphaAt(prototype, prototype.shape[57]), 0.99f) << "the lower lip";
        EXPECT_GT(alphaAt(prototype, eyes - QPointF(0, 1.2 * unit)), 0.99f) << "the hair over the forehead";
        EXPECT_EQ(alphaAt(prototype, QPointF(2, 2)), 0.f);
        EXPECT_EQ(alphaAt(prototype, QPointF(FacePrototype::side - 3, 2)), 0.f);
        for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, -1)}) {
            EXPECT_LT(edgeWidth(prototype, eyes, direction, unit), 0.1) << direction.x() << "," << direction.y();
        }
    }
}

// Beside the cheek, below the ear, a small girl's prototype has hair where a small boy's shows the backdrop:
// with the face, the hair is what tells a small girl from a boy.
TEST(FacePrototypeTest, TheGirlsHairFallsBesideTheCheeksWhereTheBoysEnds)
{
    const auto besideTheJaw = [](Group group) {
        const FacePrototype::Prototype& prototype = FacePrototype::bundled(group);
        const double unit = FittedFace{QImage(), prototype.shape, true}.eyeDistance();
        const QPointF outside = prototype.shape[2] - QPointF(0.25 * unit, 0);
        return alphaAt(prototype, outside);
    };
    EXPECT_GT(besideTheJaw(Group::girls), 0.9f);
    EXPECT_LT(besideTheJaw(Group::boys), 0.1f);
}

} // namespace
} // namespace FacePrototypeTests
