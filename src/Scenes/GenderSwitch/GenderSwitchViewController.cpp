/*
 * Draws a two-way switch and reports each tap to the delegate, while a highlight slides under the
 * chosen button. A tap sets the chosen side and the highlight's target, tells the delegate, then
 * runs the slide; every step of the slide stores an offset and calls layOut(), which places the
 * highlight. Resizing the view goes through the same layOut(), after the target has been measured
 * again.
 */
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"

#include "Extensions/UIKit/UIColor.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QHBoxLayout>

namespace {

// The switch's own view: tells the controller of every layout pass.
class SwitchView final : public QvDesignableView {
public:
    explicit SwitchView(std::function<void()> didLayOut)
        : m_didLayOut(std::move(didLayOut))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QvDesignableView::resizeEvent(event);
        m_didLayOut();
    }

private:
    std::function<void()> m_didLayOut;
};

} // namespace

GenderSwitchViewController::GenderSwitchViewController(QObject* parent)
    : ViewController(parent)
{
    // The slide moves no widget itself: it only feeds the offset, so resizing and sliding share
    // one placement routine.
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_highlightOffset = value.toDouble();
        layOut();
    });
}

QWidget* GenderSwitchViewController::loadView()
{
    auto* view = new SwitchView([this] {
        // The switch's width follows its row, so the right button's place moves with it.
        if (m_rightChosen) {
            // With a 300 wide row and two equal buttons the target is 150; after widening to 400
            // it becomes 200.
            m_leftSelectedConstraint = m_leftButton->width();
        }
        // At rest the highlight jumps to the new target; a running slide keeps its own offset.
        if (m_slide.state() != QAbstractAnimation::Running) {
            m_highlightOffset = m_leftSelectedConstraint;
        }
        layOut();
    });
    view->setBackgroundColor(AppStyle::translucentWhite());
    m_container = view;
    // Kept out of the row's layout, because layOut() must be able to place it between the buttons.
    m_movingView = new QvDesignableView(view);
    m_movingView->setBackgroundColor(UIColor::pink());

    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_leftButton = new HapticButton(view);
    m_rightButton = new HapticButton(view);
    for (HapticButton* button : {m_leftButton.data(), m_rightButton.data()}) {
        button->setFlat(true);
        button->setFont(AppFont::named(QStringLiteral("Fredoka-SemiBold"), 16));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, button] { buttonsTapped(button); });
    }
    configure(*m_leftButton, m_defaultGender);
    configure(*m_rightButton, oppositeGender(m_defaultGender));
    m_movingView->lower();
    return view;
}

// Only relabels the buttons: the chosen side and the highlight stay, and the delegate is not told.
// view() comes first because the buttons exist only once loadView() has run.
void GenderSwitchViewController::setDefaultGender(Gender gender)
{
    m_defaultGender = gender;
    view();
    configure(*m_leftButton, gender);
    configure(*m_rightButton, oppositeGender(gender));
}

// The image stands to the right of the title: the button runs right to left, 4 points between the two.
void GenderSwitchViewController::configure(HapticButton& button, Gender gender)
{
    button.setTitle(localized(QStringLiteral("common.") + rawValue(gender)));
    const AssetImage sign = AssetCatalog::named(rawValue(gender) + QStringLiteral("_sign"));
    // A variant without a sign picture gets a null icon and shows its title alone.
    button.setIcon(sign.isEmpty() ? QIcon() : QIcon(QPixmap::fromImage(sign.image.bitmap())));
    button.setLayoutDirection(Qt::RightToLeft);
    AppStyle::setButtonLook(button, {.padding = QMargins(4, 10, 16, 10)});
}

void GenderSwitchViewController::buttonsTapped(HapticButton* sender)
{
    const bool right = sender == m_rightButton;
    m_rightChosen = right;
    m_leftSelectedConstraint = right ? m_leftButton->width() : 0;
    const Gender chosen = right ? oppositeGender(m_defaultGender) : m_defaultGender;
    if (m_delegate) {
        m_delegate->genderSwitch(chosen);
    }
    m_slide.stop();
    m_slide.setDuration(static_cast<int>(AnimationTiming::seconds(slideDurationSeconds).count()));
    // Starting from the present offset lets a tap during a slide turn the highlight round without
    // a jump.
    m_slide.setStartValue(m_highlightOffset);
    m_slide.setEndValue(static_cast<double>(m_leftSelectedConstraint));
    m_slide.start();
}

// Capsules at every layout; the highlight covers one half at its offset.
void GenderSwitchViewController::layOut()
{
    // The container is null before loadView() and again once the view is destroyed.
    if (!m_container) {
        return;
    }
    m_container->setCornerRadius(m_container->height() / 2.0);
    m_movingView->setGeometry(static_cast<int>(m_highlightOffset), 0, m_container->width() / 2, m_container->height());
    m_movingView->setCornerRadius(m_movingView->height() / 2.0);
}
