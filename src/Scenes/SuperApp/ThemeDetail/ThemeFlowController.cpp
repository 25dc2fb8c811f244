/*
 * Runs the theme road as a navigation stack whose root is the detail screen, with the inputs
 * screen and then the generating screen pushed on top. The screens share one theme builder, owned
 * through m_detail, so what the inputs screen collects is what the generating screen works from.
 * Control moves forward through signals: letsGoTapped pushes the inputs, generateTapped pushes the
 * generating screen once the inputs are complete, and a finished generation presents the result.
 * Each ThemeScreenView reports when it appears, which drives both the models and the navigation
 * bar.
 */
#include "Scenes/SuperApp/ThemeDetail/ThemeFlowController.h"

#include "Scenes/SuperApp/Generating/GeneratingView.h"
#include "Scenes/SuperApp/Generating/GeneratingViewModel.h"
#include "Scenes/SuperApp/Generating/ThemedResultScreen.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionView.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionViewModel.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderView.h"
#include "Scenes/SuperApp/ThemeScreenView.h"
#include "Scenes/ThemeInputs/PictureSelectionView.h"

#include <QPointer>

namespace {

// The detail's close ends the road; its other button is wired once the road exists.
std::unique_ptr<HostingController> makeDetailScreen(const ThemeBuilderViewModel& detail,
                                                    std::shared_ptr<PictureCache> cache,
                                                    std::function<void()> dismissNavigation)
{
    auto* view = new ThemeBuilderView(detail, std::move(cache));
    // The view is also the connection's context, so the link ends with the view and the callback
    // cannot fire after it is gone.
    QObject::connect(view, &ThemeBuilderView::closeTapped, view, [dismissNavigation] { dismissNavigation(); });
    return std::make_unique<HostingController>(new ThemeScreenView(view));
}

} // namespace

// Creates the detail model first and hands it to the private constructor, because the base class
// needs a finished root screen before members of this class exist.
ThemeFlowController::ThemeFlowController(const GenerationTheme& theme, ThemeEnvironment environment,
                                         std::function<void()> dismissNavigation, QObject* parent)
    : ThemeFlowController(theme, environment, std::move(dismissNavigation),
                          std::make_shared<ThemeBuilderViewModel>(theme, environment.analyticsManager), parent)
{
}

// The base class is initialised before the members, so makeDetailScreen reads *detail and copies
// dismissNavigation first, and the later moves into m_detail and m_dismissNavigation leave nothing
// empty that is still needed. The theme parameter is unnamed because the detail already carries
// it.
ThemeFlowController::ThemeFlowController(const GenerationTheme&, ThemeEnvironment environment,
                                         std::function<void()> dismissNavigation,
                                         std::shared_ptr<ThemeBuilderViewModel> detail, QObject* parent)
    : NavigationController(makeDetailScreen(*detail, environment.pictureCache, dismissNavigation), parent)
    , m_detail(std::move(detail))
    , m_environment(environment)
    , m_dismissNavigation(std::move(dismissNavigation))
{
    // These casts are unchecked and mirror the nesting built by makeDetailScreen: a
    // HostingController around a ThemeScreenView around a ThemeBuilderView. Change that nesting
    // and this line together.
    auto* root = static_cast<ThemeScreenView*>(static_cast<HostingController*>(viewControllers().front())->rootView());
    connect(static_cast<ThemeBuilderView*>(root->content()), &ThemeBuilderView::letsGoTapped, this,
            &ThemeFlowController::showPicturesSelection);
    // The detail has its own close button and no back button.
    setNavigationBarHidden(true);
    // Hiding the bar once is not enough: the inputs screen turns it on, so the root has to hide it
    // again when the user comes back.
    showsBar(root, false);
}

void ThemeFlowController::viewWillAppear()
{
    m_detail->appear();
    NavigationController::viewWillAppear();
}

// Builds a new model and view for each visit, but over the detail's builder, so pictures chosen
// earlier are still there after going back and forward again.
void ThemeFlowController::showPicturesSelection()
{
    auto model = std::make_shared<PicturesSelectionViewModel>(m_detail->theme(), m_detail->themeBuilder(),
                                                              m_environment.analyticsManager);
    // The slots present their pickers from the road.
    std::shared_ptr<ThemeBuilderBinding> binding = m_detail->themeBuilder();
    // The factory makes one picker card for a slot. Its closure holds a share of the binding,
    // since the card itself takes the binding by plain reference.
    auto* view = new PicturesSelectionView(*model, [this, binding](std::size_t index, InputType inputType) {
        return new PictureSelectionView(m_environment, *this, index, inputType, *binding);
    });
    auto* host = new ThemeScreenView(view);
    // The view receives the model by reference, so the closures here and on appeared hold the
    // shared pointer that keeps the model alive while these connections exist. With an input
    // missing, the alert is shown and nothing is pushed.
    connect(view, &PicturesSelectionView::generateTapped, this, [this, model, view] {
        if (!model->hasAllInputs()) {
            m_environment.alerts->present(view, PicturesSelectionViewModel::inputMissingAlert());
            return;
        }
        showGenerating();
    });
    // Connected before the push, so the first appearance reaches the model too.
    connect(host, &ThemeScreenView::appeared, host, [model] { model->appear(); });
    showsBar(host, true);
    auto screen = std::make_unique<HostingController>(host);
    pushViewController(std::move(screen));
}

// The order matters here: everything that needs the screen takes its pointer first, the signals
// are wired next, and the push comes last because it moves the unique_ptr away.
void ThemeFlowController::showGenerating()
{
    auto* hosted = new ThemeScreenView(new GeneratingView);
    auto screen = std::make_unique<HostingController>(hosted);
    // A QPointer turns null when the controller is destroyed, so the callbacks below can ask
    // whether the screen still exists instead of holding a dangling pointer.
    QPointer<HostingController> host = screen.get();
    auto* model = new GeneratingViewModel(
        m_environment.appManager, m_environment.analyticsManager, m_detail->themeBuilder(), m_dismissNavigation,
        *m_environment.alerts,
        [host]() -> QWidget* {
            // Alerts go over the top of the window that shows the screen.
            return host && host->isViewLoaded() && host->view()->isVisible() ? host->view()->window() : nullptr;
        },
        screen.get());
    connect(hosted, &ThemeScreenView::appeared, model, &GeneratingViewModel::appear);
    connect(hosted, &ThemeScreenView::disappeared, model, &GeneratingViewModel::disappear);
    // The screen is the context, so a generation that changes after the screen is gone presents
    // nothing. The signal alone does not prove there is a result, hence the check of generation()
    // before it is dereferenced.
    connect(model, &GeneratingViewModel::generationChanged, screen.get(), [this, host, model] {
        if (host && model->generation()) {
            host->present(makeThemedResultScreen(*model->generation(), m_dismissNavigation, m_environment));
        }
    });
    showsBar(hosted, false);
    pushViewController(std::move(screen));
}

// Ties the bar to the screen's appearance and not to the push, so going back restores the right
// state as well: from the inputs (shown) to the detail (hidden).
void ThemeFlowController::showsBar(ThemeScreenView* screen, bool barShown)
{
    connect(screen, &ThemeScreenView::appeared, this, [this, barShown] { setNavigationBarHidden(!barShown); });
}
