/*
 * Sets up the themes home when the view loads and runs the round trip to a theme's detail. A tap
 * reaches the model, whose themeOpened signal leads to openSelectedTheme, which presents a flow
 * for the selected theme. The flow's callback leads to closeTheme, which clears the selection and
 * dismisses what is presented. The model has to exist before the view, which is built on a
 * reference to it.
 */
#include "Scenes/SuperApp/SuperAppViewController.h"

#include "Managers/AnalyticsManager.h"
#include "Platform/PlatformSet.h"
#include "Scenes/SuperApp/SuperAppView.h"
#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeFlowController.h"
#include "Scenes/SuperApp/ThemeScreenView.h"
#include "UIComponents/Framework/HostingController.h"

#include <QPointer>
#include <QVBoxLayout>

SuperAppViewController::SuperAppViewController(AppManager& appManager, SocialManager& socialManager, QObject* parent)
    : SuperAppViewController(ThemeEnvironment::standard(appManager, socialManager), *PlatformSet::current().analytics,
                             parent)
{
}

SuperAppViewController::SuperAppViewController(ThemeEnvironment environment, Analytics& analytics, QObject* parent)
    : ViewController(parent)
    , m_environment(std::move(environment))
    , m_analytics(analytics)
{
}

SuperAppViewController::~SuperAppViewController() = default;

void SuperAppViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // As a QObject child the model is deleted after this class's members, so it outlasts the
    // hosting controller.
    m_model = new SuperAppViewModel(m_environment.appManager, m_environment.analyticsManager, m_analytics, this);
    connect(m_model, &SuperAppViewModel::themeOpened, this, &SuperAppViewController::openSelectedTheme);

    m_hostingController = std::make_unique<HostingController>(
        new ThemeScreenView(new SuperAppView(*m_model, m_environment.pictureCache)));
    addChild(m_hostingController.get());
    auto* edges = new QVBoxLayout(view());
    edges->setContentsMargins(0, 0, 0, 0); // the whole view, not the safe area
    edges->addWidget(m_hostingController->view());
}

void SuperAppViewController::openSelectedTheme()
{
    // The selection is dereferenced below, so it must be set; while something is already
    // presented, a further tap opens nothing.
    if (!m_model->generationThemeSelected() || presentedController() != nullptr) {
        return;
    }
    // The flow's callback may run after this controller is gone; the guarded pointer is then null
    // and the call is skipped.
    QPointer<SuperAppViewController> self = this;
    auto flow = std::make_unique<ThemeFlowController>(*m_model->generationThemeSelected(), m_environment, [self] {
        if (self) {
            self->closeTheme();
        }
    });
    present(std::move(flow), PresentationStyle::fullScreen);
}

void SuperAppViewController::closeTheme()
{
    m_model->clearSelection();
    if (presentedController() != nullptr) {
        dismiss();
    }
}
