#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"

#include <QColor>

#include <optional>
#include <vector>

// The colours the local pictures read from a parent's photograph: the hair, the clothes, the backdrop round
// the head.
namespace ParentColours {

// How far apart two colours are, 0 (the same) to 1 (black and white): the mean of the channels' differences.
double difference(QRgb a, QRgb b);

// The mean colour of the part of `picture` within `size` around `centre`, if any of it is inside.
std::optional<QColor> meanAround(const QImage& picture, QPointF centre, QSize size);

// A point of the face given in eye distances from the middle of its eyes, x across and y down the face.
QPointF onFace(const FittedFace& face, double x, double y);

// Where in a portrait its backdrop is looked for: always its top corners; the middle of its top edge unless
// a head may reach it (a close portrait's crown); down its sides unless its hair may reach them.
struct BackdropPlaces {
    bool topMiddle = true;
    bool sides = true;
};
std::vector<QColor> backdrop(const QImage& portrait, BackdropPlaces where);

// A parent's hair colour, if a hair-like colour shows above the forehead.
std::optional<QColor> hair(const FittedFace& parent);

// What a parent wears: the colour on the shoulders, as a fabric's.
QColor clothes(const FittedFace& parent);

// Whether the parent's face is photographed without colour: a black-and-white photograph or a print.
bool photographedInGrey(const FittedFace& parent);

// The child's hair: between its parents' (a dark parent's weighing more, as dark hair mostly passes on),
// never an older parent's grey nor a black-and-white photograph's, and a little lighter, as a small child's
// hair is. With no parent's colour to go by, a brown as dark as the skin of the parents in colour suggests.
QColor childHair(const FittedFace& first, const FittedFace& second);

} // namespace ParentColours
