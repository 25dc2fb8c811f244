/*
 * Adapts a HostedView to the controller life cycle: appearance calls go down to the widget, and
 * its dismiss request comes back up as dismiss().
 */
#include "UIComponents/Framework/HostingController.h"

HostingController::HostingController(HostedView* rootView, QObject* parent)
    : ViewController(parent)
    , m_rootView(rootView)
{
    connect(m_rootView, &HostedView::dismissRequested, this, [this] { dismiss(); });
}

QWidget* HostingController::loadView()
{
    return m_rootView;
}

void HostingController::viewDidAppear()
{
    m_rootView->onAppear();
}

void HostingController::viewDidDisappear()
{
    m_rootView->onDisappear();
}
