#include "UIComponents/Framework/ViewController.h"

#include "Platform/Dispatch.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"

#include <QEvent>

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
        viewDidLoad();
    }
    return m_view;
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
    m_presented->viewWillAppear();
    presentedView->setParent(host);
    host->installEventFilter(this);
    layOutPresented();
    presentedView->show();
    presentedView->raise();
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
    dismissed->view()->hide();
    dismissed->viewDidDisappear();
    // The controller may be the one running this call: release it on a later turn.
    Dispatch::onMain([dismissed = std::shared_ptr<ViewController>(std::move(dismissed)), completion = std::move(completion)] {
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
    if (event->type() == QEvent::Resize && m_presented && watched == m_presented->view()->parentWidget()) {
        layOutPresented();
    }
    return QObject::eventFilter(watched, event);
}
