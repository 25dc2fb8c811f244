#include "UIComponents/Framework/ViewController.h"

#include "Platform/Foundation/Dispatch.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Framework/InputGate.h"
#include "UIComponents/Framework/KeyboardSurfaces.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {
// A sheet leaves this share of the window above it uncovered.
constexpr double sheetTopShare = 0.08;
} // namespace

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    m_presented.reset();
    // Children owned elsewhere (or deleted later as this object's QObject children) must not reach back into a
    // parent that is gone.
    for (ViewController* child : m_children) {
        child->m_parent = nullptr;
    }
    m_children.clear();
    removeFromParent();
    delete m_view.data();
}

QWidget* ViewController::view()
{
    if (!m_view) {
        m_view = loadView();
        m_view->installEventFilter(this);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::touchesBegan(const QMouseEvent&)
{
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && m_view->isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

namespace {

// Clicks the button when it shows and takes taps.
bool clickIfShown(QAbstractButton* button)
{
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

} // namespace

QAbstractButton* ViewController::cancelButton() const
{
    if (!m_view) {
        return nullptr;
    }
    for (const QString& name :
         {QStringLiteral("closeButton"), QStringLiteral("cancelButton"), QStringLiteral("backButton")}) {
        for (QAbstractButton* button : m_view->findChildren<QAbstractButton*>(name)) {
            if (button->isVisible() && button->isEnabled()) {
                return button;
            }
        }
    }
    return nullptr;
}

bool ViewController::cancelFromKeyboard()
{
    for (ViewController* child : childrenShownWithView()) {
        if (child->cancelFromKeyboard()) {
            return true;
        }
    }
    return clickIfShown(cancelButton());
}

bool ViewController::acceptFromKeyboard()
{
    for (ViewController* child : childrenShownWithView()) {
        if (child->acceptFromKeyboard()) {
            return true;
        }
    }
    return clickIfShown(defaultButton());
}

QWidget* ViewController::loadView()
{
    return new QWidget;
}

void ViewController::addChild(ViewController* child)
{
    if (child->m_parent == this) {
        return;
    }
    child->removeFromParent();
    child->m_parent = this;
    m_children.push_back(child);
}

void ViewController::removeFromParent()
{
    if (m_parent == nullptr) {
        return;
    }
    std::erase(m_parent->m_children, this);
    m_parent = nullptr;
}

NavigationController* ViewController::navigationController() const
{
    for (ViewController* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        if (auto* navigation = qobject_cast<NavigationController*>(ancestor)) {
            return navigation;
        }
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        if (auto* tabs = qobject_cast<TabBarController*>(ancestor)) {
            return tabs;
        }
    }
    return nullptr;
}

ViewController* ViewController::containmentRoot()
{
    ViewController* root = this;
    while (root->m_parent != nullptr) {
        root = root->m_parent;
    }
    return root;
}

namespace {

// Whether `step` follows the controller's last step: a transition may turn back before it ended (a screen
// dismissed while it still fades in), but a screen never appears or disappears twice in a row.
bool follows(ViewController::AppearanceStep step, ViewController::AppearanceStep last)
{
    using Step = ViewController::AppearanceStep;
    switch (step) {
    case Step::willAppear:
        return last == Step::didDisappear || last == Step::willDisappear;
    case Step::didAppear:
        return last == Step::willAppear;
    case Step::willDisappear:
        return last == Step::didAppear || last == Step::willAppear;
    case Step::didDisappear:
        return last == Step::willDisappear;
    }
    return false;
}

} // namespace

void ViewController::runAppearanceStep(AppearanceStep step)
{
    if (step == AppearanceStep::willAppear) {
        view();
    } else if (!isViewLoaded()) {
        return;
    }
    if (follows(step, m_appearance)) {
        m_appearance = step;
        switch (step) {
        case AppearanceStep::willAppear:
            viewWillAppear();
            break;
        case AppearanceStep::didAppear:
            viewDidAppear();
            break;
        case AppearanceStep::willDisappear:
            viewWillDisappear();
            break;
        case AppearanceStep::didDisappear:
            viewDidDisappear();
            break;
        }
    }
    // A step may change the children (a screen routes or closes), so each is looked at again before its turn.
    std::vector<QPointer<ViewController>> shown;
    for (ViewController* child : childrenShownWithView()) {
        shown.emplace_back(child);
    }
    for (const QPointer<ViewController>& child : shown) {
        if (child && child->m_parent == this) {
            child->runAppearanceStep(step);
        }
    }
}

QWidget* ViewController::windowContent()
{
    QWidget* content = view();
    while (content->parentWidget() != nullptr && !content->isWindow()) {
        content = content->parentWidget();
    }
    return content;
}

void ViewController::present(std::unique_ptr<ViewController> controller, PresentationStyle style,
                             std::function<void()> completion)
{
    // Like the platform, a controller presents from the top of its presentation chain.
    if (m_presented) {
        m_presented->present(std::move(controller), style, std::move(completion));
        return;
    }
    QWidget* host = windowContent();
    m_presented = std::move(controller);
    m_presented->m_presenting = this;
    m_presentedStyle = style;
    // Only a full-screen presentation takes the screens under it away; a sheet or an over-full-screen
    // presentation leaves them visible underneath.
    const QPointer<ViewController> covered = style == PresentationStyle::fullScreen ? containmentRoot() : nullptr;
    QWidget* presentedView = m_presented->view();
    // Placed and sized first, so the screen knows its size when it is told it will appear.
    presentedView->setParent(host);
    host->installEventFilter(this);
    layOutPresented();
    if (covered) {
        covered->runAppearanceStep(AppearanceStep::willDisappear);
    }
    m_presented->runAppearanceStep(AppearanceStep::willAppear);
    presentedView->show();
    presentedView->raise();
    InputGate::holdForTransition(*host);
    const QPointer<ViewController> surface = m_presented.get();
    KeyboardSurfaces::open(*presentedView, {.cancel = [surface] { return surface && surface->cancelFromKeyboard(); },
                                            .accept = [surface] { return surface && surface->acceptFromKeyboard(); }});
    auto finish = [covered, appearing = QPointer(m_presented.get()), completion = std::move(completion)] {
        if (covered) {
            covered->runAppearanceStep(AppearanceStep::didDisappear);
        }
        if (appearing) {
            appearing->runAppearanceStep(AppearanceStep::didAppear);
        }
        if (completion) {
            Dispatch::onMain(completion);
        }
    };
    if (m_presented->m_transitionStyle == TransitionStyle::crossDissolve) {
        Fade::setOpacity(*presentedView, 0.0);
        Fade::animate(*presentedView, 1.0, AnimationTiming::seconds(crossDissolveSeconds), std::move(finish));
        return;
    }
    finish();
}

void ViewController::dismiss(std::function<void()> completion)
{
    if (!m_presented && m_presenting != nullptr) {
        m_presenting->dismiss(std::move(completion));
        return;
    }
    if (!m_presented) {
        return;
    }
    std::unique_ptr<ViewController> dismissed = std::move(m_presented);
    // Gone from the chain: a button of the leaving screen activated again (a key while it fades) finds
    // no presenter to dismiss.
    dismissed->m_presenting = nullptr;
    dismissed->takeDownPresented();
    InputGate::holdForTransition(*dismissed->view());
    KeyboardSurfaces::close(*dismissed->view());
    const QPointer<ViewController> uncovered =
        m_presentedStyle == PresentationStyle::fullScreen ? containmentRoot() : nullptr;
    dismissed->runAppearanceStep(AppearanceStep::willDisappear);
    if (uncovered) {
        uncovered->runAppearanceStep(AppearanceStep::willAppear);
    }
    if (QWidget* host = dismissed->view()->parentWidget()) {
        host->removeEventFilter(this);
    }
    if (dismissed->m_transitionStyle == TransitionStyle::crossDissolve) {
        QWidget* fading = dismissed->view();
        // The controller stays alive until it has faded out; it no longer counts as presented.
        auto held = std::make_shared<std::unique_ptr<ViewController>>(std::move(dismissed));
        Fade::animate(*fading, 0.0, AnimationTiming::seconds(crossDissolveSeconds),
                      [held, uncovered, completion = std::move(completion)]() mutable {
                          finishDismissal(std::move(*held), uncovered, std::move(completion));
                      });
        return;
    }
    finishDismissal(std::move(dismissed), uncovered, std::move(completion));
}

void ViewController::dismissItself(std::function<void()> completion)
{
    if (m_presenting != nullptr) {
        m_presenting->dismiss(std::move(completion));
    }
}

void ViewController::takeDownPresented()
{
    if (!m_presented) {
        return;
    }
    m_presented->takeDownPresented();
    m_presented->m_presenting = nullptr;
    QWidget* presentedView = m_presented->view();
    KeyboardSurfaces::close(*presentedView);
    if (QWidget* host = presentedView->parentWidget()) {
        host->removeEventFilter(this);
    }
    m_presented->runAppearanceStep(AppearanceStep::willDisappear);
    presentedView->hide();
    m_presented->runAppearanceStep(AppearanceStep::didDisappear);
}

void ViewController::finishDismissal(std::unique_ptr<ViewController> dismissed, QPointer<ViewController> uncovered,
                                     std::function<void()> completion)
{
    if (!dismissed) {
        return;
    }
    dismissed->view()->hide();
    dismissed->runAppearanceStep(AppearanceStep::didDisappear);
    if (uncovered) {
        uncovered->runAppearanceStep(AppearanceStep::didAppear);
    }
    // The controller may be the one running this call: release it on a later turn.
    Dispatch::onMain(
        [dismissed = std::shared_ptr<ViewController>(std::move(dismissed)), completion = std::move(completion)] {
            if (completion) {
                completion();
            }
        });
}

void ViewController::layOutPresented()
{
    if (!m_presented) {
        return;
    }
    QWidget* presentedView = m_presented->view();
    const QRect area = presentedView->parentWidget()->rect();
    if (m_presentedStyle == PresentationStyle::pageSheet) {
        const int top = static_cast<int>(area.height() * sheetTopShare);
        presentedView->setGeometry(area.adjusted(0, top, 0, 0));
    } else {
        presentedView->setGeometry(area);
    }
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    // A press that reaches the screen's own view was taken by no control; it goes no further. Only the
    // left button touches, as a finger does; a double-click's second press is a second touch.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        watched == m_view) {
        const auto& press = *static_cast<QMouseEvent*>(event);
        m_viewPressed = press.button() == Qt::LeftButton;
        if (m_viewPressed) {
            touchesBegan(press);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_view) {
        const auto& release = *static_cast<QMouseEvent*>(event);
        if (release.button() == Qt::LeftButton && std::exchange(m_viewPressed, false) &&
            m_view->rect().contains(release.position().toPoint())) {
            touchesEnded(release);
        }
        return true;
    }
    if (event->type() == QEvent::Resize && m_presented && watched == m_presented->view()->parentWidget()) {
        layOutPresented();
    }
    return QObject::eventFilter(watched, event);
}
