/*
 * Renders the themed portrait in two passes. The first finds each input's face, cuts the head out
 * and measures its skin colour, so that a common colour target can be worked out before any head
 * is drawn. The second paints with one painter, and later strokes cover earlier ones: the
 * background, then the people from the last to the first, each as clothes, head and headwear, then
 * the title ribbon. Positions are fractions of the output's side, and everything worn is measured
 * in the person's eye distance, so a figure scales as a whole.
 */
#include "Platform/LocalBackend/Functions/ThemedTreatment.h"

#include "Platform/LocalBackend/Functions/FamilyPortrait.h"
#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace {

// Kept as a double so that products such as `side * 0.5` and the calls to `random.bounded(side)`
// work in floating point; an integer here would pick the whole-number overload of `bounded`.
constexpr double side = ThemedTreatment::outputSide;
constexpr int titleBandHeight = 84;

// A new scene needs an entry in `sceneOf`, a light in `sceneLight` and a case in
// `paintBackground`. The clothes and headwear have default cases, so without cases of its own it
// silently gets a plain shirt and a bare head.
enum class Scene { royal, space, garden, pets, winter, beach, plain };

Scene sceneOf(const QString& themeId)
{
    static const QHash<QString, Scene> scenes{
        {QStringLiteral("royal-portrait"), Scene::royal}, {QStringLiteral("space-explorer"), Scene::space},
        {QStringLiteral("grand-garden"), Scene::garden},  {QStringLiteral("pet-pals"), Scene::pets},
        {QStringLiteral("winter-cabin"), Scene::winter},  {QStringLiteral("summer-beach"), Scene::beach}};
    // An unknown or empty id is no error: it falls back to the plain scene, whose colours come
    // from the id itself.
    return scenes.value(themeId, Scene::plain);
}

// Each theme without a scene of its own keeps one colour, whatever the inputs.
QColor themeColour(const QString& themeId)
{
    // The seed is fixed at 0 because QHash's own seed can differ from one process to the next,
    // which would change a theme's colour between runs. The remainder keeps the hue within 0 to
    // 359; saturation and brightness stay the same for each theme.
    return QColor::fromHsv(int(qHash(themeId, 0) % 360), 150, 225);
}

// The light of each scene, laid softly over the faces so they sit in it.
QColor sceneLight(Scene scene, const QString& themeId)
{
    switch (scene) {
    case Scene::royal:
        return QColor(255, 196, 120);
    case Scene::space:
        return QColor(140, 170, 255);
    case Scene::garden:
        return QColor(255, 236, 160);
    case Scene::pets:
        return QColor(255, 220, 170);
    case Scene::winter:
        return QColor(190, 215, 255);
    case Scene::beach:
        return QColor(255, 214, 150);
    case Scene::plain:
        return themeColour(themeId);
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return Qt::white;
}

// One person of the picture: where the middle of the eyes goes and how far apart they are.
struct Place {
    // In pixels of the output, with y growing downwards.
    QPointF eyes;
    // In pixels too. This is the `unit` that the clothes, the headwear and the round cut are
    // measured in, so changing it resizes the whole figure.
    double eyeDistance;
};

// The people stand in a row, the first the tallest; each scene keeps the bottom band for the title.
std::vector<Place> placesFor(size_t count)
{
    // `render` indexes the result by input, so each case must return exactly `count` places.
    switch (count) {
    case 0:
        return {};
    case 1:
        return {{{side * 0.5, side * 0.42}, 92}};
    case 2:
        return {{{side * 0.32, side * 0.38}, 80}, {{side * 0.7, side * 0.47}, 66}};
    default: {
        std::vector<Place> places;
        for (size_t index = 0; index < count; ++index) {
            // The centre of the person's equal share of the row, then squeezed into the middle 84%
            // of the width. With three people `along` is 1/6, 1/2 and 5/6, which puts the eyes at
            // x = 158.4, 360 and 561.6. The eye distance does not depend on the count, so a longer
            // row stands closer together.
            const double along = (index + 0.5) / count;
            const bool last = index + 1 == count;
            places.push_back({{side * (0.08 + 0.84 * along), side * (last ? 0.5 : 0.4)}, last ? 52.0 : 60.0});
        }
        return places;
    }
    }
}

void stars(QPainter& painter, int count, QColor colour, double maxRadius, double bottom)
{
    // The fixed seed gives the same sky at each render, so the same inputs do not produce a
    // picture that differs in its stars.
    QRandomGenerator random(7);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < count; ++index) {
        // `bottom` is the fraction of the height that stars may fall in, counted from the top: the
        // winter scene passes 0.7 to keep them off the snow.
        const QPointF at(random.bounded(side), random.bounded(side * bottom));
        // `maxRadius` is added to a floor of 0.6, so passing 1.6 gives radii from 0.6 up to 2.2.
        const double radius = 0.6 + random.bounded(maxRadius);
        painter.setBrush(colour);
        painter.drawEllipse(at, radius, radius);
    }
}

// Relies on the caller having switched the pen off; otherwise each disc would get an outline.
void flower(QPainter& painter, QPointF at, double size, QColor petals)
{
    painter.setBrush(petals);
    for (int petal = 0; petal < 5; ++petal) {
        const double angle = 2 * std::numbers::pi * petal / 5;
        // The petals' centres lie 0.6 of `size` from the middle and their radius is 0.5, so
        // neighbours overlap and the flower reaches 1.1 times `size`. At size 10 the centres are
        // about 7 apart with a radius of 5.
        painter.drawEllipse(at + QPointF(std::cos(angle), std::sin(angle)) * size * 0.6, size * 0.5, size * 0.5);
    }
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(at, size * 0.4, size * 0.4);
}

// The image arrives uninitialised, so each scene has to cover the whole square; a strip left
// unpainted would show whatever was in memory.
void paintBackground(QPainter& painter, Scene scene, const QString& themeId)
{
    const QRectF all(0, 0, side, side);
    painter.setPen(Qt::NoPen);
    // Fills the full width between `from` and `to`, with the gradient stretched over that strip
    // alone, so stacked strips each run through both of their colours.
    const auto vertical = [&](QColor top, QColor bottom, double from = 0, double to = side) {
        QLinearGradient fill(0, from, 0, to);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter.fillRect(QRectF(0, from, side, to - from), fill);
    };
    switch (scene) {
    case Scene::royal: {
        vertical(QColor(92, 18, 38), QColor(40, 6, 18));
        // Curtains gathered at both sides, a golden frame around the portrait.
        for (const double x : {0.0, side * 0.86}) {
            QLinearGradient folds(x, 0, x + side * 0.14, 0);
            for (int fold = 0; fold <= 6; ++fold) {
                // Seven stops alternate dark and light, beginning and ending dark, which makes
                // three lit folds on each curtain.
                folds.setColorAt(fold / 6.0, fold % 2 ? QColor(150, 24, 48) : QColor(96, 12, 30));
            }
            painter.fillRect(QRectF(x, 0, side * 0.14, side), folds);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(214, 170, 64), 14));
        // A pen is centred on its path, so the 14 pixel stroke inset by 7 just touches the
        // picture's edge. The thin line inset by 18 covers 16.5 to 19.5, leaving a narrow gap
        // between the two.
        painter.drawRect(all.adjusted(7, 7, -7, -7));
        painter.setPen(QPen(QColor(250, 214, 120), 3));
        painter.drawRect(all.adjusted(18, 18, -18, -18));
        break;
    }
    case Scene::space: {
        vertical(QColor(6, 8, 34), QColor(28, 16, 70));
        stars(painter, 160, QColor(255, 255, 255, 200), 1.6, 1.0);
        // The gradient's radius is larger than the disc's, 0.14 against 0.11 of the side, so the
        // rim stops at about 79% of the way to the darker colour.
        QRadialGradient planet(QPointF(side * 0.84, side * 0.16), side * 0.14);
        planet.setColorAt(0, QColor(255, 170, 110));
        planet.setColorAt(1, QColor(170, 70, 60));
        painter.setBrush(planet);
        painter.drawEllipse(QPointF(side * 0.84, side * 0.16), side * 0.11, side * 0.11);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 220, 170, 180), 4));
        painter.drawEllipse(QPointF(side * 0.84, side * 0.16), side * 0.17, side * 0.04);
        // The pen used for the ring must go again, or the moon would be outlined with it.
        painter.setPen(Qt::NoPen);
        QRadialGradient moon(QPointF(side * 0.5, side * 1.25), side * 0.65);
        moon.setColorAt(0, QColor(190, 190, 205));
        moon.setColorAt(1, QColor(110, 110, 130));
        painter.setBrush(moon);
        // The centre lies below the picture, and only the top of the ellipse shows: it rises to
        // 1.25 - 0.5 = 0.75 of the side, a curved horizon at y = 540.
        painter.drawEllipse(QPointF(side * 0.5, side * 1.25), side * 0.75, side * 0.5);
        break;
    }
    case Scene::garden:
    case Scene::pets: {
        vertical(QColor(120, 190, 250), QColor(200, 235, 255), 0, side * 0.62);
        QRadialGradient sun(QPointF(side * 0.86, side * 0.12), side * 0.1);
        sun.setColorAt(0, QColor(255, 246, 180));
        sun.setColorAt(1, QColor(255, 220, 90, 0));
        painter.setBrush(sun);
        painter.drawEllipse(QPointF(side * 0.86, side * 0.12), side * 0.1, side * 0.1);
        painter.setBrush(QColor(96, 170, 80));
        // The two hills also close the gap between the sky, which ends at 0.62 of the side, and
        // the ground, which starts at 0.7. Together they span the full width there; making them
        // smaller or moving them down could leave that strip unpainted.
        painter.drawEllipse(QPointF(side * 0.2, side * 0.72), side * 0.6, side * 0.2);
        painter.setBrush(QColor(120, 190, 90));
        painter.drawEllipse(QPointF(side * 0.85, side * 0.74), side * 0.55, side * 0.2);
        // Painted after the hills to cut off their lower halves in a level line.
        vertical(QColor(110, 180, 90), QColor(70, 140, 60), side * 0.7, side);
        if (scene == Scene::garden) {
            painter.setBrush(QColor(110, 78, 50));
            painter.drawRect(QRectF(side * 0.06, side * 0.3, side * 0.05, side * 0.35));
            painter.setBrush(QColor(60, 140, 70));
            painter.drawEllipse(QPointF(side * 0.085, side * 0.26), side * 0.12, side * 0.12);
            QRandomGenerator random(3);
            for (int index = 0; index < 26; ++index) {
                const QColor petals = QColor::fromHsv(int(random.bounded(360)), 120, 250);
                // The flowers stay between 0.76 and 0.96 of the height, on the ground strip, with
                // sizes from 8 up to 14.
                flower(painter, QPointF(random.bounded(side), side * (0.76 + random.bounded(0.2))),
                       8 + random.bounded(6.0), petals);
            }
        } else {
            painter.setBrush(QColor(235, 225, 205));
            for (int post = 0; post < 12; ++post) {
                // Dividing by 11.5 rather than 12 spreads the twelve posts almost to the right
                // edge: the last starts at about 689 and ends at about 703 of 720.
                painter.drawRect(QRectF(post * side / 11.5, side * 0.56, 14, side * 0.14));
            }
            painter.drawRect(QRectF(0, side * 0.6, side, 10));
            painter.setBrush(QColor(230, 70, 70));
            painter.drawEllipse(QPointF(side * 0.5, side * 0.84), 22, 22);
            painter.setBrush(QColor(255, 255, 255));
            painter.drawEllipse(QPointF(side * 0.5, side * 0.84), 22, 5);
        }
        break;
    }
    case Scene::winter: {
        vertical(QColor(30, 44, 96), QColor(110, 130, 190), 0, side * 0.7);
        stars(painter, 90, QColor(255, 255, 255, 220), 2.4, 0.7);
        painter.setBrush(QColor(120, 70, 40));
        // The cabin comes after the stars so that it hides those behind it, and its wall ends at
        // 0.7 of the side, where the snow begins.
        painter.drawRect(QRectF(side * 0.6, side * 0.45, side * 0.34, side * 0.25));
        painter.setBrush(QColor(240, 245, 255));
        painter.drawPolygon(QPolygonF{QPointF(side * 0.56, side * 0.47), QPointF(side * 0.77, side * 0.3),
                                      QPointF(side * 0.98, side * 0.47)});
        painter.setBrush(QColor(255, 200, 90));
        painter.drawRect(QRectF(side * 0.67, side * 0.53, side * 0.07, side * 0.07));
        vertical(QColor(236, 242, 255), QColor(200, 214, 240), side * 0.7, side);
        break;
    }
    case Scene::beach: {
        vertical(QColor(90, 180, 240), QColor(190, 230, 255), 0, side * 0.5);
        vertical(QColor(30, 130, 190), QColor(80, 190, 210), side * 0.5, side * 0.66);
        vertical(QColor(246, 222, 170), QColor(230, 196, 140), side * 0.66, side);
        painter.setBrush(QColor(255, 230, 120));
        painter.drawEllipse(QPointF(side * 0.15, side * 0.14), side * 0.07, side * 0.07);
        break;
    }
    case Scene::plain: {
        const QColor colour = themeColour(themeId);
        vertical(colour.lighter(150), colour.darker(120));
        break;
    }
    }
}

// What the person wears, under the head: the scene's clothes.
void paintClothes(QPainter& painter, Scene scene, const Place& place, int index, QColor skin)
{
    const double unit = place.eyeDistance;
    // The neck hangs from the eyes rather than from the cutout's size. With one person the eyes
    // are at y = 302.4 and the unit is 92, so the neck is at about 482.
    const QPointF neck = place.eyes + QPointF(0, 1.95 * unit);
    const QRectF shoulders(neck.x() - 1.9 * unit, neck.y(), 3.8 * unit, 3.6 * unit);
    painter.setPen(Qt::NoPen);
    // The neck starts slightly higher than the shoulders and is painted before them, so the
    // garment covers its lower part and the head, drawn later, covers its upper part.
    FamilyPortrait::paintNeck(painter, neck - QPointF(0, 0.1 * unit), unit, skin);
    const auto body = [&](QColor top, QColor bottom) {
        QLinearGradient fill(shoulders.topLeft(), shoulders.bottomLeft());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter.setBrush(fill);
        painter.drawPath(FamilyPortrait::shouldersOutline(shoulders, unit));
    };
    switch (scene) {
    case Scene::royal: {
        body(QColor(110, 40, 150), QColor(60, 16, 90));
        // Ermine collar and a golden chain.
        painter.setBrush(QColor(250, 248, 240));
        // As wide as the shoulders' rectangle, so the collar spans the whole robe.
        painter.drawRoundedRect(QRectF(neck.x() - 1.9 * unit, neck.y() + 0.1 * unit, 3.8 * unit, 0.8 * unit),
                                0.4 * unit, 0.4 * unit);
        painter.setBrush(QColor(30, 30, 30));
        for (int spot = 0; spot < 5; ++spot) {
            // The five spots run from 1.6 units left of the neck to 1.6 right in steps of 0.8,
            // which keeps them symmetrical.
            painter.drawEllipse(QPointF(neck.x() - 1.6 * unit + spot * 0.8 * unit, neck.y() + 0.5 * unit), 0.07 * unit,
                                0.12 * unit);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(240, 196, 80), 0.12 * unit));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 200 and sweeping 140 degrees gives the lower part of the circle, so the
        // chain hangs down from the neck.
        painter.drawArc(QRectF(neck.x() - 1.2 * unit, neck.y() - 0.2 * unit, 2.4 * unit, 2.4 * unit), 200 * 16,
                        140 * 16);
        break;
    }
    case Scene::space:
        body(QColor(240, 240, 245), QColor(180, 184, 200));
        painter.setBrush(QColor(220, 80, 60));
        painter.drawRoundedRect(QRectF(neck.x() + 0.7 * unit, neck.y() + 1.0 * unit, 0.9 * unit, 0.6 * unit), 4, 4);
        painter.setBrush(QColor(70, 110, 200));
        painter.drawEllipse(QPointF(neck.x() - 1.1 * unit, neck.y() + 1.3 * unit), 0.35 * unit, 0.35 * unit);
        break;
    case Scene::winter: {
        static const QColor coats[] = {QColor(180, 40, 50), QColor(40, 90, 150), QColor(60, 130, 80)};
        // `index` is the person's place among the inputs, not the painting order, so the first
        // input gets the first coat; the colours repeat from the fourth person on.
        const QColor coat = coats[index % 3];
        body(coat, coat.darker(150));
        painter.setBrush(QColor(245, 235, 210));
        painter.drawRoundedRect(QRectF(neck.x() - 1.3 * unit, neck.y() - 0.1 * unit, 2.6 * unit, 0.6 * unit),
                                0.3 * unit, 0.3 * unit);
        break;
    }
    // The garden, pets, beach and plain scenes share these shirts.
    default: {
        static const QColor shirts[] = {QColor(250, 170, 70), QColor(90, 170, 230), QColor(240, 110, 140)};
        const QColor shirt = shirts[index % 3];
        body(shirt, shirt.darker(130));
        break;
    }
    }
}

// What the scene puts on the head, over it: the crown, the helmet, a woolly hat.
void paintHeadwear(QPainter& painter, Scene scene, const Place& place)
{
    const double unit = place.eyeDistance;
    const QPointF eyes = place.eyes;
    switch (scene) {
    case Scene::royal: {
        // Sitting on the top of the head, over the hair, not floating above it.
        const double base = eyes.y() - 1.7 * unit;
        // Half the crown's width at its base; the outer points flare to 1.1 times this. With a
        // unit of 80 the base is 176 wide and the middle point stands 92 above it.
        const double half = 1.1 * unit;
        QPainterPath crown;
        crown.moveTo(eyes.x() - half, base);
        crown.lineTo(eyes.x() - half * 1.1, base - 0.9 * unit);
        crown.lineTo(eyes.x() - half * 0.5, base - 0.45 * unit);
        crown.lineTo(eyes.x(), base - 1.15 * unit);
        crown.lineTo(eyes.x() + half * 0.5, base - 0.45 * unit);
        crown.lineTo(eyes.x() + half * 1.1, base - 0.9 * unit);
        crown.lineTo(eyes.x() + half, base);
        crown.closeSubpath();
        QLinearGradient gold(0, base - 1.1 * unit, 0, base);
        gold.setColorAt(0, QColor(255, 230, 120));
        gold.setColorAt(1, QColor(200, 150, 40));
        painter.setPen(QPen(QColor(150, 100, 20), 2));
        painter.setBrush(gold);
        painter.drawPath(crown);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 60));
        painter.drawEllipse(QPointF(eyes.x(), base - 0.3 * unit), 0.16 * unit, 0.16 * unit);
        painter.setBrush(QColor(40, 120, 210));
        painter.drawEllipse(QPointF(eyes.x() - half * 0.6, base - 0.22 * unit), 0.11 * unit, 0.11 * unit);
        painter.drawEllipse(QPointF(eyes.x() + half * 0.6, base - 0.22 * unit), 0.11 * unit, 0.11 * unit);
        break;
    }
    case Scene::space: {
        // The helmet's glass around the head, its rim and a highlight.
        const QPointF centre = eyes + QPointF(0, 0.1 * unit);
        const double radius = 2.55 * unit;
        // The gradient's centre is shifted up and to the left so the glass looks lit from there.
        // The low alpha values let the head show through, since the helmet is painted over it.
        QRadialGradient glass(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.2);
        glass.setColorAt(0, QColor(255, 255, 255, 70));
        glass.setColorAt(0.5, QColor(180, 210, 255, 25));
        glass.setColorAt(1, QColor(120, 160, 230, 60));
        painter.setBrush(glass);
        painter.setPen(QPen(QColor(215, 218, 228), 0.3 * unit));
        // The circle reaches 2.65 units below the eyes, past the neck at 1.95, so its rim overlaps
        // the top of the suit instead of leaving a gap.
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 0.12 * unit, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // From 110 to 160 degrees, the highlight lies at the upper left, on the same side as the
        // gradient's bright spot.
        painter.drawArc(QRectF(centre.x() - radius * 0.8, centre.y() - radius * 0.8, radius * 1.6, radius * 1.6),
                        110 * 16, 50 * 16);
        break;
    }
    case Scene::winter: {
        const QRectF hat(eyes.x() - 1.35 * unit, eyes.y() - 2.45 * unit, 2.7 * unit, 1.5 * unit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 50, 60));
        // The chord is the upper half of an ellipse twice as tall as `hat`, so the dome fills
        // `hat` exactly and its flat side lies on `hat.bottom()`. The white brim is centred on
        // that line and hides it.
        painter.drawChord(hat.adjusted(0, 0, 0, hat.height()), 0, 180 * 16);
        painter.setBrush(QColor(250, 250, 250));
        painter.drawRoundedRect(
            QRectF(hat.left() - 0.1 * unit, hat.bottom() - 0.25 * unit, hat.width() + 0.2 * unit, 0.5 * unit),
            0.25 * unit, 0.25 * unit);
        painter.drawEllipse(QPointF(eyes.x(), hat.top()), 0.3 * unit, 0.3 * unit);
        break;
    }
    default:
        break;
    }
}

// The face's mean colour, over the opaque middle of a cutout.
PortraitFilters::ColourStatistics faceColour(const PortraitFilters::Planes& planes, const QPointF& eyes, double unit)
{
    // Centred 0.8 units below the eyes, to take the colour from the middle of the face rather than
    // from the hair or the background. `eyes` and `unit` must be in the cutout's own pixels, not
    // the output's.
    const auto face = PortraitFilters::ellipseMask(planes.width, planes.height, eyes + QPointF(0, 0.8 * unit),
                                                   0.8 * unit, 1.0 * unit, 3);
    return PortraitFilters::statistics(planes, face);
}

// A picture without a face: its centre, cut round.
QImage roundCut(const QImage& picture, double diameter)
{
    const int size = int(std::ceil(diameter));
    QImage round(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the circle are never drawn, so
    // they must be cleared here.
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    // The inset of 3 is half the white pen's width, so the ring drawn on this same path just fits
    // inside the image.
    circle.addEllipse(QRectF(0, 0, size, size).adjusted(3, 3, -3, -3));
    // The largest centred square keeps the proportions: a picture of 1200 by 800 gives the 800
    // pixel square that starts at x = 200.
    const int square = std::min(picture.width(), picture.height());
    painter.setClipPath(circle);
    painter.drawImage(QRectF(0, 0, size, size), picture,
                      QRectF((picture.width() - square) / 2.0, (picture.height() - square) / 2.0, square, square));
    // The ring straddles the clip path, so with clipping still on its outer half would be lost.
    painter.setClipping(false);
    painter.setPen(QPen(Qt::white, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(circle);
    return round;
}

} // namespace

namespace ThemedTreatment {

std::expected<QImage, AnyError> render(const QString& themeId, const QString& title, const std::vector<QImage>& inputs,
                                       const FaceTools& tools)
{
    const Scene scene = sceneOf(themeId);
    const std::vector<Place> places = placesFor(inputs.size());
    // Holds one entry for each input, empty where no face was detected, so it shares its index
    // with `places` and `inputs`.
    std::vector<std::optional<FamilyPortrait::Cutout>> heads;
    // Holds entries for detected faces only, so its index falls behind that of `heads` after an
    // input without a face.
    std::vector<PortraitFilters::ColourStatistics> colours;
    for (size_t index = 0; index < inputs.size(); ++index) {
        const auto face = FaceFit::largestFace(inputs[index], tools);
        if (!face) {
            // A single failure gives up the whole picture, before anything has been painted. An
            // input in which no face is detected is not a failure and takes the branch below.
            return std::unexpected(face.error());
        }
        if (!face->detected) {
            heads.emplace_back();
            continue;
        }
        // The cutout is asked for at the place's eye distance, because it is later drawn without
        // any scaling.
        heads.push_back(FamilyPortrait::headCutout(*face, places[index].eyeDistance));
        colours.push_back(faceColour(PortraitFilters::Planes::from(heads.back()->picture), heads.back()->eyesAt,
                                     places[index].eyeDistance));
    }
    // One skin light for everyone: the faces' mean, a quarter of the way to the scene's light.
    PortraitFilters::ColourStatistics shared{};
    const QColor light = sceneLight(scene, themeId);
    const float lightChannels[3] = {float(light.redF()), float(light.greenF()), float(light.blueF())};
    for (int channel = 0; channel < 3; ++channel) {
        float mean = 0, spread = 0;
        for (const auto& colour : colours) {
            // With no faces at all this loop does not run, so nothing is divided by zero; `shared`
            // stays at zero and no head uses it.
            mean += colour.mean[channel] / float(colours.size());
            spread += colour.spread[channel] / float(colours.size());
        }
        // This comes to the mean times 0.8 + 0.32 × light. The royal light (255, 196, 120) scales
        // red by 1.12, green by about 1.05 and blue by about 0.95: warmer, with little change in
        // brightness. A light channel of 0.625 leaves its colour unchanged.
        shared.mean[channel] = 0.8f * mean + 0.2f * lightChannels[channel] * mean * 1.6f;
        shared.spread[channel] = spread;
    }

    QImage output(outputSide, outputSide, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&output);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter, scene, themeId);
    // From the back (the last, smallest) to the front.
    for (size_t index = inputs.size(); index-- > 0;) {
        const Place& place = places[index];
        if (!heads[index]) {
            const double diameter = 4.2 * place.eyeDistance;
            // The place's eye point falls at 45% of the circle's height, a little above its
            // centre. Such an input gets neither clothes nor headwear.
            painter.drawImage(place.eyes + QPointF(-diameter / 2, -diameter * 0.45), roundCut(inputs[index], diameter));
            continue;
        }
        // Counts the detected faces before this one to turn an input index into an index of
        // `colours`. If the inputs are a face, a pet and a face, the third has one face before it
        // and uses `colours[1]`.
        const size_t colourIndex = size_t(std::ranges::count_if(heads.begin(), heads.begin() + long(index),
                                                                [](const auto& head) { return head.has_value(); }));
        const float* skin = colours[colourIndex].mean;
        paintClothes(painter, scene, place, int(index), QColor::fromRgbF(skin[0], skin[1], skin[2]));
        PortraitFilters::Planes planes = PortraitFilters::Planes::from(heads[index]->picture);
        PortraitFilters::matchColour(planes, colours[colourIndex], shared);
        // Colour matching works on straight colour; the cut's edge stays as soft as before.
        QImage head = planes.toImage();
        // Subtracting `eyesAt` puts the cutout's own eye point exactly on the place's, whatever
        // margins the cutout has.
        painter.drawImage(place.eyes - heads[index]->eyesAt, head);
        paintHeadwear(painter, scene, place);
    }

    // The title on a ribbon along the bottom.
    const QRectF band(side * 0.1, side - titleBandHeight - 18, side * 0.8, titleBandHeight - 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRoundedRect(band, band.height() / 2, band.height() / 2);
    QFont font = painter.font();
    font.setPixelSize(32);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(scene == Scene::plain ? themeColour(themeId).darker(220) : QColor(50, 40, 70));
    // The metrics must be read after `setFont`, or the title would be shortened for the wrong
    // size. The 40 pixels held back from the 576 keep the text clear of the rounded ends.
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, int(band.width()) - 40));
    // The painter has to let go of `output` before the image is converted.
    painter.end();
    return output.convertToFormat(QImage::Format_RGB32);
}

} // namespace ThemedTreatment
