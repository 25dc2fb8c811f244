#include "UIComponents/Framework/Fade.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

namespace Fade {

namespace {

constexpr auto fadeAnimationName = "corvelFade";

// A widget has one graphics effect: a widget with a drop shadow keeps it while it fades, drawn at the same
// alpha as the widget.
class FadingDropShadowEffect final : public QGraphicsDropShadowEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit FadingDropShadowEffect(const QGraphicsDropShadowEffect& shadow, QObject* parent)
        : QGraphicsDropShadowEffect(parent)
    {
        setColor(shadow.color());
        setOffset(shadow.offset());
        setBlurRadius(shadow.blurRadius());
    }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        if (m_opacity <= 0.0) {
            return;
        }
        painter->save();
        painter->setOpacity(painter->opacity() * m_opacity);
        QGraphicsDropShadowEffect::draw(painter);
        painter->restore();
    }

private:
    qreal m_opacity = 1.0;
};

// Qt cannot paint an effect inside another one (the inner one finds the paint device taken): while a fade's
// effect is on a widget, the effects inside it (shadows, inner fades) are off. A plain opacity effect goes at
// full opacity and gives them back; a widget's own fading shadow stays, and so does the switch.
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

// The effect that carries the widget's alpha in its "opacity" property.
QGraphicsEffect* opacityEffect(QWidget& widget)
{
    QGraphicsEffect* current = widget.graphicsEffect();
    if (qobject_cast<QGraphicsOpacityEffect*>(current) != nullptr ||
        qobject_cast<FadingDropShadowEffect*>(current) != nullptr) {
        return current;
    }
    enableInnerEffects(widget, false);
    QGraphicsEffect* effect = nullptr;
    if (const auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(current)) {
        effect = new FadingDropShadowEffect(*shadow, &widget);
    } else {
        auto* plain = new QGraphicsOpacityEffect(&widget);
        plain->setOpacity(1.0);
        effect = plain;
    }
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
    const QGraphicsEffect* effect = widget.graphicsEffect();
    if (qobject_cast<const QGraphicsOpacityEffect*>(effect) == nullptr &&
        qobject_cast<const FadingDropShadowEffect*>(effect) == nullptr) {
        return 1.0;
    }
    return effect->property("opacity").toDouble();
}

void setOpacity(QWidget& widget, double value)
{
    takeClicksUnlessInvisible(widget, value);
    if (value >= 1.0 && qobject_cast<FadingDropShadowEffect*>(widget.graphicsEffect()) == nullptr) {
        removeOpacityEffect(widget);
        return;
    }
    opacityEffect(widget)->setProperty("opacity", value);
}

QPropertyAnimation* animate(QWidget& widget, double target, std::chrono::milliseconds duration,
                            std::function<void()> finished)
{
    for (auto* running : widget.findChildren<QPropertyAnimation*>(fadeAnimationName, Qt::FindDirectChildrenOnly)) {
        running->stop();
    }
    QGraphicsEffect* effect = opacityEffect(widget);
    takeClicksUnlessInvisible(widget, target);
    auto* animation = new QPropertyAnimation(effect, "opacity", &widget);
    animation->setDuration(static_cast<int>(duration.count()));
    animation->setStartValue(effect->property("opacity"));
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setObjectName(fadeAnimationName);
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [animation, &widget, target, finished = std::move(finished)](QAbstractAnimation::State state) {
                         if (state != QAbstractAnimation::Stopped) {
                             return;
                         }
                         // A fully opaque widget needs no opacity effect; removing it lets the effects of
                         // its children (drop shadows) paint, which Qt cannot do inside another effect.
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

void endSilently(QWidget& widget)
{
    for (auto* fade : widget.findChildren<QPropertyAnimation*>(fadeAnimationName, Qt::FindDirectChildrenOnly)) {
        // A stopped fade is running its completion, which may be what ends the owner, and goes by itself.
        if (fade->state() == QAbstractAnimation::Stopped) {
            continue;
        }
        fade->blockSignals(true);
        delete fade;
    }
}

} // namespace Fade

#include "Fade.moc"
