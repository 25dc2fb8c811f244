#include "UIComponents/Framework/ViewController.h"

#include "Platform/Dispatch.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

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
    QWidget* presentedView = m_presented->view();
    // Placed and sized first, so the screen knows its size when it is told it will appear.
    presentedView->setParent(host);
    host->installEventFilter(this);
    layOutPresented();
    m_presented->viewWillAppear();
    presentedView->show();
    presentedView->raise();
    if (m_presented->m_transitionStyle == TransitionStyle::crossDissolve) {
        Fade::setOpacity(*presentedView, 0.0);
        QPointer<ViewController> appearing = m_presented.get();
        Fade::animate(*presentedView, 1.0, AnimationTiming::seconds(crossDissolveSeconds),
                      [appearing, completion = std::move(completion)] {
                          if (appearing) {
                              appearing->viewDidAppear();
                          }
                          if (completion) {
                              Dispatch::onMain(completion);
                          }
                      });
        return;
    }
    m_presented->viewDidAppear();
    if (completion) {
        Dispatch::onMain(std::move(completion));
    }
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
    dismissed->viewWillDisappear();
    if (QWidget* host = dismissed->view()->parentWidget()) {
        host->removeEventFilter(this);
    }
    if (dismissed->m_transitionStyle == TransitionStyle::crossDissolve) {
        QWidget* fading = dismissed->view();
        // The controller stays alive until it has faded out; it no longer counts as presented.
        auto held = std::make_shared<std::unique_ptr<ViewController>>(std::move(dismissed));
        Fade::animate(*fading, 0.0, AnimationTiming::seconds(crossDissolveSeconds),
                      [held, completion = std::move(completion)]() mutable {
                          finishDismissal(std::move(*held), std::move(completion));
                      });
        return;
    }
    finishDismissal(std::move(dismissed), std::move(completion));
}

void ViewController::finishDismissal(std::unique_ptr<ViewController> dismissed, std::function<void()> completion)
{
    if (!dismissed) {
        return;
    }
    dismissed->view()->hide();
    dismissed->viewDidDisappear();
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
    // A press that reaches the screen's own view was taken by no control; it goes no further.
    if (event->type() == QEvent::MouseButtonPress && watched == m_view) {
        touchesBegan(*static_cast<QMouseEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::Resize && m_presented && watched == m_presented->view()->parentWidget()) {
        layOutPresented();
    }
    return QObject::eventFilter(watched, event);
}
