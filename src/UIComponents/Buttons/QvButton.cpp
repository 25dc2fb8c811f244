/*
 * Paints a capsule button from a small table of looks and runs its pulse. Choosing a template or
 * changing the enabled state applies the look again, which sets colours and font for the next
 * paint. The pulse is a separate widget beside the button in the same parent, so the button moves
 * it along on every move and resize and deletes it itself. A timer adds the ticks.
 */
#include "UIComponents/Buttons/QvButton.h"

#include "Extensions/CALayer.h"
#include "Extensions/UIKit/UIColor.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Style/AppFont.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

std::optional<QvButton::Template> QvButton::templateFromRawValue(int rawValue)
{
    switch (rawValue) {
    case 0:
        return Template::green;
    case 1:
        return Template::gray;
    case 2:
        return Template::white;
    default:
        return std::nullopt;
    }
}

QvButton::Look QvButton::look(Template buttonTemplate)
{
    switch (buttonTemplate) {
    case Template::gray:
        return {UIColor::gray08(), UIColor::gray02(), QStringLiteral("SFProDisplay-Bold"), 20};
    case Template::white:
        return {Qt::black, Qt::white, QStringLiteral("SFProDisplay-Bold"), 23};
    case Template::green:
        break;
    }
    // Green stands after the switch so that every path returns a look.
    return {Qt::white, UIColor::green(), QStringLiteral("SFProDisplay-Heavy"), 22};
}

QvButton::QvButton(QWidget* parent)
    : HapticButton(parent)
    , m_hapticTimer(new QTimer(this))
{
    // The tick is light whatever pattern the button is set to play on a press.
    connect(m_hapticTimer, &QTimer::timeout, this, [this] { hapticFeedbackManager().generate(HapticFeedback::light); });
    applyLook();
}

QvButton::~QvButton()
{
    // The pulse is the parent's child, so it would outlive the button. If the parent has already
    // deleted it, the guarded pointer is null and this does nothing.
    delete m_pulseAnimator.data();
}

void QvButton::setTemplate(Template buttonTemplate)
{
    m_template = buttonTemplate;
    applyLook();
}

void QvButton::setTemplateAdapter(int rawValue)
{
    // Unlike templateFromRawValue(), this accepts any number: 7 gives green here and no template
    // there.
    setTemplate(rawValue == 2 ? Template::white : rawValue == 1 ? Template::gray : Template::green);
}

void QvButton::applyLook()
{
    applyCommonStyle();
    applyStyle(look(m_template));
}

void QvButton::applyCommonStyle()
{
    CALayer::removeShadow(*this);
    if (Fade::opacity(*this) != 1.0) {
        Fade::setOpacity(*this, 1.0);
    }
}

void QvButton::applyStyle(const Look& style)
{
    m_titleColor = style.titleColor;
    m_backgroundColor = style.backgroundColor;
    // Setting the font raises a change event of its own, which changeEvent() passes over because
    // it reacts only to the enabled state.
    setFont(AppFont::named(style.fontName, style.fontSize));
    update();
}

void QvButton::changeEvent(QEvent* event)
{
    HapticButton::changeEvent(event);
    // A disabled button takes no input; its look stays the same.
    if (event->type() == QEvent::EnabledChange && isEnabled() != m_lastEnableState) {
        m_lastEnableState = isEnabled();
        applyLook();
    }
}

void QvButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(rect(), cornerRadius(), cornerRadius());
    painter.fillPath(capsule, m_backgroundColor);
    painter.setPen(m_titleColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void QvButton::resizeEvent(QResizeEvent* event)
{
    HapticButton::resizeEvent(event);
    placePulse();
}

void QvButton::moveEvent(QMoveEvent* event)
{
    HapticButton::moveEvent(event);
    placePulse();
}

void QvButton::placePulse()
{
    if (m_pulseAnimator) {
        // The geometry is in the parent's coordinates, which the pulse shares as a sibling.
        m_pulseAnimator->place(QRectF(geometry()).center(), size(), cornerRadius());
    }
}

void QvButton::startPulseAnimation(double intervalSeconds)
{
    // Stopped before the parent is checked, so a button without one does not go on ticking from an
    // earlier start.
    m_hapticTimer->stop();
    if (m_pulseAnimator) {
        // The old pulse is invisible once stopped; it goes at once.
        delete m_pulseAnimator.data();
    }
    QWidget* superview = parentWidget();
    if (superview == nullptr) {
        return;
    }
    m_pulseAnimator = new PulseAnimator(PulseAnimator::infinitePulses, QRectF(geometry()).center(), intervalSeconds,
                                        size(), cornerRadius(), superview);
    m_pulseAnimator->setPulseColor(m_backgroundColor);
    // Qt keeps a child added to a visible parent hidden until it is shown, and puts it on top,
    // hence the restacking below the button.
    m_pulseAnimator->show();
    m_pulseAnimator->stackUnder(this);
    m_pulseAnimator->start();
    // Uses the same conversion as the pulse's duration, so both keep one period. The first tick
    // comes one interval after the start.
    m_hapticTimer->start(AnimationTiming::seconds(intervalSeconds));
}

void QvButton::stopPulseAnimation()
{
    m_hapticTimer->stop();
    if (m_pulseAnimator) {
        // The stopped pulse is kept, invisible, until the next start replaces it or the button is
        // destroyed.
        m_pulseAnimator->stop();
    }
}

bool QvButton::isHapticTimerActive() const
{
    return m_hapticTimer->isActive();
}
