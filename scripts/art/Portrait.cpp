/*
 * Paints a stylised head-and-shoulders portrait from a set of colours, proportions and style
 * choices, and returns it as a square image. Shapes are laid out on a 512 by 512 grid that the
 * painter scales to the requested size. Most positions derive from the distance between the eyes,
 * so changing that one value moves nearly the whole face. Layers go from back to front, and later
 * shapes hide the rough edges of earlier ones, so the drawing order matters. Facial features are
 * clipped to the face outline, and the clip is lifted before the top hair and glasses.
 */
#include "Portrait.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Multiplies red, green and blue by the factor and keeps the opacity. Factors below 1 darken; the
// clamp stops a larger factor from pushing a channel beyond the 0 to 1 range fromRgbF expects.
QColor shade(QColor colour, double factor)
{
    return QColor::fromRgbF(std::clamp(colour.redF() * factor, 0.0, 1.0),
                            std::clamp(colour.greenF() * factor, 0.0, 1.0),
                            std::clamp(colour.blueF() * factor, 0.0, 1.0), colour.alphaF());
}

// Replaces the opacity instead of scaling it, with 0 as clear and 255 as solid. Gradients here
// often pair the same colour at some opacity with itself at 0, so a shadow fades out without
// shifting hue.
QColor alpha(QColor colour, int value)
{
    colour.setAlpha(value);
    return colour;
}

} // namespace

QImage drawPortrait(const PortraitLook& look, int side)
{
    // The format holds no transparency and the new image's pixels start undefined, so the backdrop
    // fill below must cover the whole canvas. A side of zero or less gives a null image that
    // cannot be painted on.
    QImage picture(side, side, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // From here all coordinates and pen widths are in grid units. With a side of 256 the scale is
    // 0.5, so a pen of width 3.2 comes out 1.6 pixels wide.
    p.scale(side / 512.0, side / 512.0);
    // Filled shapes rely on there being no outline, so each block below that sets a pen for lines
    // puts this state back before more filled shapes follow.
    p.setPen(Qt::NoPen);

    // Proportions of a real face: eyes on the middle line, about one eye width apart.
    const double cx = 256;
    const double eyeY = 236;
    const double d = 78; // between the eye centres
    // With a faceWidth of 1 this is about 87 units. The chin comes out at y 384 and the top at y
    // 84; y grows downwards.
    const double halfWidth = 1.12 * d * look.faceWidth;
    const double chinY = eyeY + 1.9 * d;
    const double topY = eyeY - 1.95 * d;
    const QColor skin = look.skin;

    // The farthest corners lie about 404 units from this centre, just inside the radius of 420, so
    // the darkening continues right into them.
    QRadialGradient backdrop(QPointF(cx, 200), 420);
    backdrop.setColorAt(0, look.backdrop.lighter(115));
    backdrop.setColorAt(1, look.backdrop.darker(125));
    p.fillRect(QRectF(0, 0, 512, 512), backdrop);

    // Builds a diagonal gradient fitted to the given area, so each hair shape runs through the
    // full range from light to dark whatever its size.
    const auto hairBrush = [&](QRectF area) {
        QLinearGradient fill(area.topLeft(), area.bottomRight());
        fill.setColorAt(0, look.hair.lighter(125));
        fill.setColorAt(0.5, look.hair);
        fill.setColorAt(1, shade(look.hair, 0.7));
        return QBrush(fill);
    };

    // Hair that falls behind the shoulders.
    if (look.hairStyle == PortraitLook::Hair::long_ || look.hairStyle == PortraitLook::Hair::curly) {
        // Painted before the neck and face so that they cover its middle. The long style ends near
        // y 404, below the chin, and the curly one near y 344, above it.
        const QRectF back(cx - halfWidth * 1.45, topY - 10, halfWidth * 2.9,
                          look.hairStyle == PortraitLook::Hair::long_ ? 330 : 270);
        p.setBrush(hairBrush(back));
        p.drawRoundedRect(back, 110, 120);
    }

    // Shoulders and neck, with the chin's shadow on the neck.
    QPainterPath body;
    // The rectangle reaches y 714, far past the canvas edge at 512, so its lower rounded corners
    // are cut off and only the shoulder curve shows.
    body.addRoundedRect(QRectF(cx - 210, chinY + 70, 420, 260), 140, 120);
    QLinearGradient clothes(0, chinY + 70, 0, 512);
    clothes.setColorAt(0, look.clothes.lighter(115));
    clothes.setColorAt(1, shade(look.clothes, 0.7));
    p.setBrush(clothes);
    p.drawPath(body);
    // The neck starts 40 units above the chin, where the face later covers it, and overlaps the
    // top of the clothes by 20 units so no gap shows.
    const QRectF neck(cx - 0.62 * d, chinY - 40, 1.24 * d, 130);
    QLinearGradient neckShade(neck.left(), 0, neck.right(), 0);
    neckShade.setColorAt(0, shade(skin, 0.72));
    neckShade.setColorAt(0.5, shade(skin, 0.9));
    neckShade.setColorAt(1, shade(skin, 0.72));
    p.setBrush(neckShade);
    p.drawRect(neck);
    QLinearGradient chinShadow(0, chinY - 5, 0, chinY + 35);
    chinShadow.setColorAt(0, alpha(shade(skin, 0.45), 200));
    chinShadow.setColorAt(1, alpha(shade(skin, 0.45), 0));
    p.setBrush(chinShadow);
    p.drawRect(QRectF(neck.left(), chinY - 5, neck.width(), 40));

    // Ears.
    for (const int s : {-1, 1}) {
        // The ears are centred just outside the widest part of the face. The face is painted
        // afterwards and hides their inner halves, so they must stay ahead of it.
        QRadialGradient ear(QPointF(cx + s * halfWidth, eyeY + 0.35 * d), 0.4 * d);
        ear.setColorAt(0, shade(skin, 0.85));
        ear.setColorAt(1, shade(skin, 0.7));
        p.setBrush(ear);
        p.drawEllipse(QPointF(cx + s * (halfWidth + 2), eyeY + 0.35 * d), 0.24 * d, 0.42 * d);
    }

    // The face: wide at the cheekbones, narrowing to the chin.
    QPainterPath face;
    // The outline runs clockwise from the top centre and returns there, its left half mirroring
    // the right. The control points beside the chin use the eye distance, not halfWidth, so
    // faceWidth widens the cheeks more than the chin. An edit to one side needs the same edit on
    // the other.
    face.moveTo(cx, topY + 18);
    face.cubicTo(cx + halfWidth * 1.05, topY + 18, cx + halfWidth * 1.02, eyeY - 0.3 * d, cx + halfWidth,
                 eyeY + 0.3 * d);
    face.cubicTo(cx + halfWidth * 0.98, eyeY + 1.15 * d, cx + 0.55 * d, chinY, cx, chinY);
    face.cubicTo(cx - 0.55 * d, chinY, cx - halfWidth * 0.98, eyeY + 1.15 * d, cx - halfWidth, eyeY + 0.3 * d);
    face.cubicTo(cx - halfWidth * 1.02, eyeY - 0.3 * d, cx - halfWidth * 1.05, topY + 18, cx, topY + 18);
    QRadialGradient skinLight(QPointF(cx - 0.15 * d, eyeY + 0.2 * d), halfWidth * 1.35);
    skinLight.setColorAt(0, skin.lighter(112));
    skinLight.setColorAt(0.6, skin);
    skinLight.setColorAt(1, shade(skin, 0.72));
    p.setBrush(skinLight);
    p.drawPath(face);
    // The saved state has no clip. The matching restore after the eyes brings it back, so
    // everything between the two is held inside the face unless the clip is switched off.
    p.save();
    p.setClipPath(face);

    // Cheek hollows and temples in shade, the eye sockets darker under the brow.
    for (const int s : {-1, 1}) {
        // The gradient is fully clear at 0.7 d and the ellipse is at least that large in both
        // directions, so the shade ends before the outline and leaves no visible edge.
        QRadialGradient hollow(QPointF(cx + s * halfWidth * 0.95, eyeY + 0.9 * d), 0.7 * d);
        hollow.setColorAt(0, alpha(shade(skin, 0.7), 150));
        hollow.setColorAt(1, alpha(shade(skin, 0.7), 0));
        p.setBrush(hollow);
        p.drawEllipse(QPointF(cx + s * halfWidth * 0.95, eyeY + 0.9 * d), 0.7 * d, 0.9 * d);
        const QPointF socket(cx + s * d / 2, eyeY - 0.05 * d);
        QRadialGradient sockets(socket, 0.5 * d);
        sockets.setColorAt(0, alpha(shade(skin, 0.62), 190));
        sockets.setColorAt(0.7, alpha(shade(skin, 0.7), 90));
        sockets.setColorAt(1, alpha(shade(skin, 0.7), 0));
        p.setBrush(sockets);
        p.drawEllipse(socket, 0.52 * d, 0.38 * d);
    }

    // The nose: a lit bridge between shaded sides, a rounded tip and the nostrils.
    const double noseY = eyeY + 0.95 * d;
    for (const int s : {-1, 1}) {
        // Within this loop the name hides the size parameter, which has already been used for the
        // scale. The shade is clear from 0.3 d outwards, so the wall's base corner at 0.34 d
        // blends into the cheek.
        QLinearGradient side(cx + s * 0.05 * d, 0, cx + s * 0.3 * d, 0);
        side.setColorAt(0, alpha(shade(skin, 0.6), 170));
        side.setColorAt(1, alpha(shade(skin, 0.6), 0));
        p.setBrush(side);
        QPainterPath wall;
        wall.moveTo(cx + s * 0.1 * d, eyeY);
        wall.lineTo(cx + s * 0.18 * d, noseY - 0.1 * d);
        wall.lineTo(cx + s * 0.34 * d, noseY);
        wall.lineTo(cx + s * 0.3 * d, eyeY);
        wall.closeSubpath();
        p.drawPath(wall);
    }
    QRadialGradient tip(QPointF(cx, noseY - 0.08 * d), 0.28 * d);
    tip.setColorAt(0, skin.lighter(115));
    tip.setColorAt(1, alpha(skin, 0));
    p.setBrush(tip);
    p.drawEllipse(QPointF(cx, noseY - 0.08 * d), 0.28 * d, 0.22 * d);
    // Painted over the lit tip so the shadow cuts across its lower part; the nostrils then go on
    // top of both.
    QLinearGradient underNose(0, noseY - 0.02 * d, 0, noseY + 0.14 * d);
    underNose.setColorAt(0, alpha(shade(skin, 0.55), 200));
    underNose.setColorAt(1, alpha(shade(skin, 0.55), 0));
    p.setBrush(underNose);
    p.drawEllipse(QPointF(cx, noseY + 0.04 * d), 0.32 * d, 0.1 * d);
    p.setBrush(shade(skin, 0.35));
    for (const int s : {-1, 1}) {
        p.drawEllipse(QPointF(cx + s * 0.14 * d, noseY + 0.02 * d), 0.08 * d, 0.045 * d);
    }

    // The mouth: a dark line between a shaded upper lip and a lit lower one.
    const double mouthY = eyeY + 1.38 * d;
    const double mouthHalf = 0.42 * d;
    // A positive smile lifts the mouth corners, since y grows downwards. At 1 the corners rise 7.8
    // units while the middle of the lip line rises only about 2, which bends the mouth upwards; a
    // negative value bends it the other way.
    const double curve = 0.1 * d * look.smile;
    QPainterPath upper;
    upper.moveTo(cx - mouthHalf, mouthY - curve);
    upper.cubicTo(cx - mouthHalf * 0.5, mouthY - 0.16 * d, cx - 0.08 * d, mouthY - 0.14 * d, cx, mouthY - 0.1 * d);
    upper.cubicTo(cx + 0.08 * d, mouthY - 0.14 * d, cx + mouthHalf * 0.5, mouthY - 0.16 * d, cx + mouthHalf,
                  mouthY - curve);
    // This curve is the seam between the lips. The lower lip's top edge and the dark line repeat
    // the same points, so all three must change together or gaps open between them.
    upper.quadTo(cx, mouthY + 0.03 * d + curve * 0.5, cx - mouthHalf, mouthY - curve);
    p.setBrush(shade(look.lips, 0.8));
    p.drawPath(upper);
    QPainterPath lower;
    lower.moveTo(cx - mouthHalf, mouthY - curve);
    lower.quadTo(cx, mouthY + 0.03 * d + curve * 0.5, cx + mouthHalf, mouthY - curve);
    lower.quadTo(cx, mouthY + 0.26 * d + curve * 0.4, cx - mouthHalf, mouthY - curve);
    QLinearGradient lowerLight(0, mouthY, 0, mouthY + 0.26 * d);
    lowerLight.setColorAt(0, look.lips);
    lowerLight.setColorAt(1, look.lips.lighter(115));
    p.setBrush(lowerLight);
    p.drawPath(lower);
    p.setPen(QPen(shade(look.lips, 0.4), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath line;
    line.moveTo(cx - mouthHalf, mouthY - curve);
    line.quadTo(cx, mouthY + 0.03 * d + curve * 0.5, cx + mouthHalf, mouthY - curve);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    QLinearGradient underLip(0, mouthY + 0.24 * d, 0, mouthY + 0.4 * d);
    underLip.setColorAt(0, alpha(shade(skin, 0.7), 140));
    underLip.setColorAt(1, alpha(shade(skin, 0.7), 0));
    p.setBrush(underLip);
    p.drawEllipse(QPointF(cx, mouthY + 0.32 * d), 0.3 * d, 0.08 * d);

    if (look.beard != PortraitLook::Beard::none) {
        const bool full = look.beard == PortraitLook::Beard::full;
        QPainterPath beard;
        beard.moveTo(cx - halfWidth, eyeY + 0.5 * d);
        // A full beard hangs about 23 units below the chin, while the other kind stops under 2
        // units below it.
        beard.cubicTo(cx - halfWidth * 0.98, eyeY + 1.3 * d, cx - 0.6 * d, chinY + (full ? 0.25 * d : 0.02 * d), cx,
                      chinY + (full ? 0.3 * d : 0.02 * d));
        beard.cubicTo(cx + 0.6 * d, chinY + (full ? 0.25 * d : 0.02 * d), cx + halfWidth * 0.98, eyeY + 1.3 * d,
                      cx + halfWidth, eyeY + 0.5 * d);
        beard.lineTo(cx + halfWidth * 0.8, eyeY + 0.95 * d);
        beard.quadTo(cx, mouthY + 0.5 * d, cx - halfWidth * 0.8, eyeY + 0.95 * d);
        beard.closeSubpath();
        QPainterPath mouthHole;
        mouthHole.addEllipse(QPointF(cx, mouthY + 0.05 * d), mouthHalf * 1.05, 0.2 * d);
        // The beard passes beyond the face outline, so the clip would cut it off at the chin. It
        // is set again after the beard because the eyes and brows are still to come.
        p.setClipping(false);
        p.setBrush(alpha(look.hair, full ? 235 : 90));
        // The lips are already painted, so an ellipse around the mouth is cut from the beard to
        // keep them visible. The lighter kind has an opacity of 90 out of 255 and lets the skin
        // show through.
        p.drawPath(beard.subtracted(mouthHole));
        if (full) {
            QPainterPath moustache;
            moustache.addEllipse(QPointF(cx - 0.22 * d, mouthY - 0.15 * d), 0.27 * d, 0.09 * d);
            moustache.addEllipse(QPointF(cx + 0.22 * d, mouthY - 0.15 * d), 0.27 * d, 0.09 * d);
            p.drawPath(moustache);
        }
        p.setClipPath(face);
    }

    // Eyes: almond whites, the iris with its pupil and a highlight, the upper lid's line and crease.
    for (const int s : {-1, 1}) {
        const QPointF centre(cx + s * d / 2, eyeY);
        const double half = 0.3 * d;
        QPainterPath almond;
        almond.moveTo(centre + QPointF(-half, 0.02 * d));
        almond.cubicTo(centre + QPointF(-half * 0.5, -0.2 * d), centre + QPointF(half * 0.5, -0.2 * d),
                       centre + QPointF(half, 0.02 * d));
        almond.cubicTo(centre + QPointF(half * 0.5, 0.14 * d), centre + QPointF(-half * 0.5, 0.14 * d),
                       centre + QPointF(-half, 0.02 * d));
        p.setBrush(QColor(238, 234, 228));
        p.drawPath(almond);
        p.save();
        // Intersecting keeps the face clip and adds the eye shape. The iris reaches 0.14 d below
        // the centre but the eye opening only about 0.11 d, so the lower lid trims it. The restore
        // below removes just this inner clip.
        p.setClipPath(almond, Qt::IntersectClip);
        QRadialGradient iris(centre, 0.14 * d);
        iris.setColorAt(0, look.eyes.lighter(120));
        iris.setColorAt(1, shade(look.eyes, 0.6));
        p.setBrush(iris);
        p.drawEllipse(centre, 0.14 * d, 0.14 * d);
        p.setBrush(QColor(15, 12, 10));
        p.drawEllipse(centre, 0.065 * d, 0.065 * d);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(centre + QPointF(-0.04 * d, -0.04 * d), 0.025 * d, 0.025 * d);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 22, 20), 3.2, Qt::SolidLine, Qt::RoundCap));
        QPainterPath lid;
        lid.moveTo(centre + QPointF(-half * 1.05, 0.03 * d));
        lid.cubicTo(centre + QPointF(-half * 0.5, -0.21 * d), centre + QPointF(half * 0.5, -0.21 * d),
                    centre + QPointF(half * 1.08, 0.0));
        p.drawPath(lid);
        p.setPen(QPen(alpha(shade(skin, 0.55), 200), 1.6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath crease;
        crease.moveTo(centre + QPointF(-half * 0.9, -0.1 * d));
        crease.quadTo(centre + QPointF(0, -0.3 * d), centre + QPointF(half * 0.95, -0.1 * d));
        p.drawPath(crease);
        p.setPen(Qt::NoPen);

        // The brow above, in the hair's colour.
        QPainterPath brow;
        const double browY = eyeY - 0.42 * d;
        // The two curves start 0.08 d apart near the nose and meet at a single outer point, which
        // tapers the brow. Multiplying by s mirrors it for the other eye.
        brow.moveTo(cx + s * 0.18 * d, browY + 0.05 * d);
        brow.quadTo(cx + s * 0.5 * d, browY - 0.14 * d, cx + s * 0.86 * d, browY + 0.04 * d);
        brow.quadTo(cx + s * 0.5 * d, browY - 0.04 * d, cx + s * 0.18 * d, browY + 0.13 * d);
        brow.closeSubpath();
        p.setBrush(shade(look.hair, look.hairStyle == PortraitLook::Hair::bald ? 0.5 : 0.75));
        p.drawPath(brow);
    }
    // Drops the face clip, since the hair and ears of the glasses' frames must not be limited by
    // the face outline.
    p.restore();

    // Hair on top, with a parting, over the forehead.
    if (look.hairStyle != PortraitLook::Hair::bald) {
        QPainterPath top;
        // The bob's hairline sits near y 178 and the others' near y 162, so the bob covers more of
        // the forehead.
        const double hairLine = eyeY - (look.hairStyle == PortraitLook::Hair::bob ? 0.75 : 0.95) * d;
        top.moveTo(cx - halfWidth * 1.08, eyeY - 0.05 * d);
        top.cubicTo(cx - halfWidth * 1.2, topY - 0.2 * d, cx + halfWidth * 1.2, topY - 0.2 * d, cx + halfWidth * 1.08,
                    eyeY - 0.05 * d);
        // The return edge follows the hairline from right to left. It peaks at 0.1 d left of
        // centre, and that point is the parting.
        top.cubicTo(cx + halfWidth * 0.95, hairLine - 0.2 * d, cx + 0.3 * d, hairLine - 0.1 * d, cx - 0.1 * d,
                    hairLine - 0.25 * d);
        top.cubicTo(cx - 0.4 * d, hairLine, cx - halfWidth * 0.95, hairLine - 0.05 * d, cx - halfWidth * 1.08,
                    eyeY - 0.05 * d);
        top.closeSubpath();
        if (look.hairStyle == PortraitLook::Hair::long_ || look.hairStyle == PortraitLook::Hair::bob) {
            for (const int s : {-1, 1}) {
                QPainterPath fall;
                // The rectangle's x is its left edge, so the two sides need different offsets to
                // mirror each other: -1.18 to -0.9 and 0.9 to 1.18 half widths.
                fall.addRoundedRect(QRectF(s < 0 ? cx - halfWidth * 1.18 : cx + halfWidth * 0.9, eyeY - 0.4 * d,
                                           halfWidth * 0.28,
                                           look.hairStyle == PortraitLook::Hair::long_ ? 2.5 * d : 1.6 * d),
                                    12, 12);
                // A true union is needed because overlapping shapes merely added to one path would
                // cancel out under the default odd-even fill.
                top = top.united(fall);
            }
        }
        if (look.hairStyle == PortraitLook::Hair::bun) {
            top.addEllipse(QPointF(cx, topY - 0.15 * d), 0.5 * d, 0.42 * d);
        }
        if (look.hairStyle == PortraitLook::Hair::curly) {
            for (int curl = 0; curl < 11; ++curl) {
                // The angle runs from 9 to 171 degrees, which places the curls from left to right
                // in an arch. Curl 5 is at 90 degrees, at the top centre.
                const double angle = M_PI * (0.05 + 0.9 * curl / 10.0);
                top.addEllipse(
                    QPointF(cx - std::cos(angle) * halfWidth * 1.1, eyeY - 0.4 * d - std::sin(angle) * 1.45 * d),
                    0.3 * d, 0.3 * d);
            }
            // Neighbouring curls overlap each other and the hair below. Winding fill keeps those
            // overlaps solid, and it must be set before simplified() merges the path.
            top.setFillRule(Qt::WindingFill);
        }
        p.setBrush(hairBrush(top.boundingRect()));
        p.drawPath(top.simplified());
        // A few strands for texture.
        p.setPen(QPen(alpha(shade(look.hair, 0.6), 90), 1.5));
        for (int strand = 0; strand < 14; ++strand) {
            // Strand 0 ends at the left edge of the face, strand 7 at the centre and strand 13
            // just short of the right edge. All start from near the parting, and the outer ones
            // end slightly lower.
            const double x = cx - halfWidth + strand * halfWidth / 7;
            QPainterPath line;
            line.moveTo(cx - 0.1 * d, topY + 10);
            line.quadTo(x, topY + 20, x * 1.0, hairLine - 0.1 * d + std::abs(x - cx) * 0.1);
            p.drawPath(line);
        }
        p.setPen(Qt::NoPen);
    }

    if (look.glasses) {
        // The brush still holds the last fill colour, so it is cleared to keep the lenses
        // see-through.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(40, 30, 30), 3.5));
        for (const int s : {-1, 1}) {
            p.drawRoundedRect(QRectF(cx + s * d / 2 - 0.36 * d, eyeY - 0.24 * d, 0.72 * d, 0.48 * d), 12, 12);
        }
        // The lenses' inner edges lie 0.14 d either side of the centre, exactly where this bridge
        // begins and ends.
        p.drawLine(QPointF(cx - 0.14 * d, eyeY - 0.06 * d), QPointF(cx + 0.14 * d, eyeY - 0.06 * d));
    }
    return picture;
}
