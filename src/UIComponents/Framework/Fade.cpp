#include "UIComponents/Framework/Fade.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace Fade {

namespace {

constexpr auto fadeAnimationName = "corvelFade";

// Qt cannot paint an effect inside another one (the inner one finds the paint device taken): while a fade's
// effect is on a widget, the effects inside it (shadows, inner fades) are off, and they come back when the
// fade's effect goes at full opacity.
void enableInnerEffects(QWidget& widget, bool enabled)
{
    for (QWidget* inner : widget.findChildren<QWidget*>()) {
        if (QGraphicsEffect* effect = inner->graphicsEffect()) {
            effect->setEnabled(enabled);
        }
    }
}

void removeOpacityEffect(QWidget& widget)
{
    if (qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect()) != nullptr) {
        widget.setGraphicsEffect(nullptr);
        enableInnerEffects(widget, true);
    }
}

QGraphicsOpacityEffect* opacityEffect(QWidget& widget)
{
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect())) {
        return effect;
    }
    enableInnerEffects(widget, false);
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(1.0);
    widget.setGraphicsEffect(effect);
    return effect;
}

void takeClicksUnlessInvisible(QWidget& widget, double target)
{
    widget.setAttribute(Qt::WA_TransparentForMouseEvents, target <= 0.0);
}

} // namespace

double opacity(const QWidget& widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1.0;
}

void setOpacity(QWidget& widget, double value)
{
    takeClicksUnlessInvisible(widget, value);
    if (value >= 1.0) {
        removeOpacityEffect(widget);
        return;
    }
    opacityEffect(widget)->setOpacity(value);
}

QPropertyAnimation* animate(QWidget& widget, double target, std::chrono::milliseconds duration,
                            std::function<void()> finished)
{
    for (auto* running : widget.findChildren<QPropertyAnimation*>(fadeAnimationName, Qt::FindDirectChildrenOnly)) {
        running->stop();
    }
    QGraphicsOpacityEffect* effect = opacityEffect(widget);
    takeClicksUnlessInvisible(widget, target);
    auto* animation = new QPropertyAnimation(effect, "opacity", &widget);
    animation->setDuration(static_cast<int>(duration.count()));
    animation->setStartValue(effect->opacity());
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setObjectName(fadeAnimationName);
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [animation, &widget, target, finished = std::move(finished)](QAbstractAnimation::State state) {
                         if (state != QAbstractAnimation::Stopped) {
                             return;
                         }
                         // A fully opaque widget needs no effect; removing it lets the effects of its
                         // children (drop shadows) paint, which Qt cannot do inside another effect.
                         if (target >= 1.0 && animation->currentValue().toDouble() >= 1.0) {
                             removeOpacityEffect(widget);
                         }
                         if (finished) {
                             finished();
                         }
                         animation->deleteLater();
                     });
    animation->start();
    return animation;
}

} // namespace Fade
