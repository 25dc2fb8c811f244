#include "Scenes/SuperApp/ThemeDetail/ThemeFlowController.h"

#include "Scenes/SuperApp/Generating/GeneratingView.h"
#include "Scenes/SuperApp/Generating/GeneratingViewModel.h"
#include "Scenes/SuperApp/Generating/ThemedResultScreen.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionView.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionViewModel.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderView.h"
#include "UIComponents/Framework/HostingController.h"

#include <QPointer>

namespace {

std::unique_ptr<HostingController> makeDetailScreen(const std::shared_ptr<ThemeBuilderViewModel>& detail,
                                                    ThemeFlowController& flow, PictureCache& cache,
                                                    std::function<void()> dismissNavigation)
{
    return std::make_unique<HostingController>([detail, &flow, &cache, dismissNavigation] {
        auto* view = new ThemeBuilderView(*detail, cache);
        QObject::connect(view, &ThemeBuilderView::closeTapped, view, [dismissNavigation] { dismissNavigation(); });
        QObject::connect(view, &ThemeBuilderView::letsGoTapped, &flow, &ThemeFlowController::showPicturesSelection);
        return view;
    });
}

} // namespace

ThemeFlowController::ThemeFlowController(const GenerationTheme& theme, ThemeEnvironment environment,
                                         std::function<void()> dismissNavigation, QObject* parent)
    : ThemeFlowController(theme, environment, std::move(dismissNavigation),
                          std::make_shared<ThemeBuilderViewModel>(theme, environment.analyticsManager), parent)
{
}

ThemeFlowController::ThemeFlowController(const GenerationTheme&, ThemeEnvironment environment,
                                         std::function<void()> dismissNavigation,
                                         std::shared_ptr<ThemeBuilderViewModel> detail, QObject* parent)
    : NavigationController(makeDetailScreen(detail, *this, environment.pictureCache, dismissNavigation), parent)
    , m_detail(std::move(detail))
    , m_environment(environment)
    , m_dismissNavigation(std::move(dismissNavigation))
{
    // The detail has its own close button and no back button.
    setNavigationBarHidden(true);
    showsBar(static_cast<HostingController*>(viewControllers().front()), false);
}

void ThemeFlowController::viewWillAppear()
{
    m_detail->appear();
    NavigationController::viewWillAppear();
}

void ThemeFlowController::showPicturesSelection()
{
    auto model = std::make_shared<PicturesSelectionViewModel>(m_detail->theme(), m_detail->themeBuilder(),
                                                              m_environment.analyticsManager);
    auto screen = std::make_unique<HostingController>([model, this] {
        auto* view = new PicturesSelectionView(*model);
        connect(view, &PicturesSelectionView::generateTapped, this, [this, model, view] {
            if (!model->hasAllInputs()) {
                m_environment.alertPresenter.present(PicturesSelectionViewModel::inputMissingAlert(), view);
                return;
            }
            showGenerating();
        });
        return view;
    });
    connect(screen.get(), &HostingController::appearing, screen.get(), [model] { model->appear(); });
    showsBar(screen.get(), true);
    pushViewController(std::move(screen));
}

void ThemeFlowController::showGenerating()
{
    auto screen = std::make_unique<HostingController>([] { return new GeneratingView; });
    QPointer<HostingController> host = screen.get();
    auto* model = new GeneratingViewModel(
        m_environment.appManager, m_environment.analyticsManager, m_detail->themeBuilder(), m_dismissNavigation,
        m_environment.alertPresenter,
        [host]() -> QWidget* {
            // Alerts go over the top of the window that shows the screen.
            return host && host->isViewLoaded() && host->view()->isVisible() ? host->view()->window() : nullptr;
        },
        screen.get());
    connect(screen.get(), &HostingController::appearing, model, &GeneratingViewModel::appear);
    connect(screen.get(), &HostingController::disappeared, model, &GeneratingViewModel::disappear);
    connect(model, &GeneratingViewModel::generationChanged, screen.get(), [this, host, model] {
        if (host && model->generation()) {
            host->present(makeThemedResultScreen(*model->generation(), m_dismissNavigation, m_environment));
        }
    });
    showsBar(screen.get(), false);
    pushViewController(std::move(screen));
}

void ThemeFlowController::showsBar(HostingController* screen, bool barShown)
{
    connect(screen, &HostingController::appearing, this, [this, barShown] { setNavigationBarHidden(!barShown); });
}
