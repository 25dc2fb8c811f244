#pragma once

#include "Platform/Foundation/Image.h"

#include <QByteArray>
#include <QString>

// Pictures the app stored itself, decoded for showing: the result files and the parents' base64 texts.
// Each runs on the calling thread and keeps no state.
namespace UIImage {

// The bytes of a stored file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// A view that shows a picture filling a square of `fillSide` pixels passes that side: the picture is then
// decoded no larger than it needs to fill the square (a picture no larger is decoded whole). With 0 it is
// decoded whole.

// The picture of the bytes, drawn upright; a null picture for bytes that are no picture.
Image uprightFilling(const QByteArray& bytes, int fillSide = 0);

// The picture in the file, drawn upright; a null picture when the file cannot be read or decoded.
Image uprightFromFile(const QString& path, int fillSide = 0);

// The picture whose file bytes the text holds in strict base64, drawn upright. A null picture for an empty
// text, for any character outside the base64 alphabet (white space, line breaks and a data-address prefix
// included) and for bytes that are no picture.
Image uprightFromBase64(const QString& text, int fillSide = 0);

} // namespace UIImage
