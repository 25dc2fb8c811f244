#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// A drawn head-and-shoulders portrait from a few parameters, with the light and shade of a real face
// (eye sockets, the sides of the nose, the cheeks, the shadow under the chin) so that face detection and
// landmark fitting find it as they find a photographed face.
struct PortraitLook {
    enum class Hair { short_, long_, bob, curly, bun, bald };
    enum class Beard { none, stubble, full };

    QColor skin;
    QColor hair;
    QColor eyes;
    QColor lips;
    QColor clothes;
    QColor backdrop;
    Hair hairStyle = Hair::short_;
    Beard beard = Beard::none;
    bool glasses = false;
    double faceWidth = 1.0; // relative to an average face
    double smile = 0.5;     // 0 straight, 1 broad
};

QImage drawPortrait(const PortraitLook& look, int side = 512);
