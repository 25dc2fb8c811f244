#include "UIComponents/Framework/HostingController.h"

#include <QVBoxLayout>

HostingController::HostingController(ViewFactory makeRootView, QObject* parent)
    : ViewController(parent)
    , m_makeRootView(std::move(makeRootView))
{
}

QWidget* HostingController::loadView()
{
    auto* view = new QWidget;
    auto* edges = new QVBoxLayout(view);
    edges->setContentsMargins(0, 0, 0, 0); // pinned to all four edges, not to a safe area
    m_rootView = m_makeRootView();
    edges->addWidget(m_rootView);
    return view;
}

void HostingController::viewWillAppear()
{
    ViewController::viewWillAppear();
    emit appearing();
}

void HostingController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
    emit disappeared();
}
