/*
 * Takes the app from its launch screen to the first real screen. Loading the view embeds the
 * launch screen, then checks the celebrity catalogue: a current one leads straight to routing, a
 * stale one is downloaded and stored first, and a failure shows a popup whose button continues the
 * flow. Routing picks the screen from a stored flag and the stored parents' pictures, embeds it
 * and retires the launch screen. The steps may finish after the root is gone, so their callbacks
 * hold it weakly and check it before use. The launch screen's pointer travels through all of them
 * merely to be compared at the end.
 */
#include "App/RootViewController.h"

#include "App/RootTabBarController.h"
#include "App/StoryboardFactory.h"
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIViewControllerActions.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/StorageAlerts.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "Services/AppConfiguration.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Style/AppStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The launch screen shown while the catalogue is brought up to date.
class LaunchScreenViewController final : public ViewController {
protected:
    // The layout and the label are children of the returned widget and are deleted with it.
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        auto* column = new QVBoxLayout(view);
        auto* title = new QLabel(QStringLiteral("Corvel"), view);
        title->setAlignment(Qt::AlignCenter);
        QFont font = title->font();
        font.setPixelSize(40);
        font.setWeight(QFont::ExtraBold);
        title->setFont(font);
        AppStyle::setTextColor(*title, UIColor::pink());
        column->addWidget(title);
        return view;
    }
};

// The storyboard's initial controller wins when there is one; the screen built above is the
// fallback.
std::unique_ptr<ViewController> launchScreen()
{
    std::unique_ptr<ViewController> initial = Storyboards::instantiateInitialController(QStringLiteral("LaunchScreen"));
    return initial ? std::move(initial) : std::make_unique<LaunchScreenViewController>();
}

// The onboarding screens sit in a navigation stack without a bar and without swipe back.
std::unique_ptr<NavigationController> onboardingStack(std::unique_ptr<ViewController> screen)
{
    auto navigation = std::make_unique<NavigationController>(std::move(screen));
    navigation->setNavigationBarHidden(true);
    navigation->setInteractivePopGestureEnabled(false);
    return navigation;
}

// What the stores reported about the disk while the app started, told once over the routed screen.
void presentStorageAlerts(ViewController& presenter)
{
    QStringList texts;
    for (const StorageAlert alert : StorageAlerts::take()) {
        texts << localized(alert == StorageAlert::newerHistory ? QStringLiteral("storage.error.newerHistory")
                                                               : QStringLiteral("storage.error.cannotSave"));
    }
    if (!texts.isEmpty()) {
        UIViewController::presentPopup(presenter, QvPopupViewModel::error(texts.join(QStringLiteral("\n\n"))));
    }
}

} // namespace

RootViewController::RootViewController(QObject* parent)
    : RootViewController(sharedServices(), parent)
{
}

RootViewController::SharedServices RootViewController::sharedServices()
{
    // Two statements: the process-wide managers exist before the graph is built on them, whatever order a
    // call would evaluate its arguments in.
    Managers managers{AnalyticsManager::shared(), ParentsManager::shared(), CelebritiesManager::shared(),
                      UserDefaultsManager::shared()};
    ServiceGraph services = makeServiceGraph();
    return {managers, std::move(services)};
}

RootViewController::RootViewController(SharedServices shared, QObject* parent)
    : RootViewController(shared.managers, std::move(shared.services.appManager),
                         std::move(shared.services.socialManager), parent)
{
}

RootViewController::RootViewController(Managers managers, std::shared_ptr<AppManager> appManager,
                                       std::shared_ptr<SocialManager> socialManager, QObject* parent)
    : ViewController(parent)
    , m_managers(managers)
    , m_appManager(std::move(appManager))
    , m_socialManager(std::move(socialManager))
{
}

RootViewController::~RootViewController()
{
    // The shown child goes before the former ones; member order alone would destroy them the other
    // way round. Both go while the managers that the tabs refer to still exist.
    m_child.reset();
    m_formerChildren.clear();
}

RootViewController::ServiceGraph RootViewController::makeServiceGraph()
{
    // One statement each: the order of a call's arguments is not the order they are written in.
    auto logger = std::make_shared<Logger>();
    auto authentication = std::make_shared<AuthenticationService>();
    // The logger is copied here, not moved, because the AppManager below takes the same one.
    auto firestore = std::make_shared<FirestoreService>(logger);
    auto functions = std::make_shared<FunctionsService>();
    TikTokService tikTok;
    SnapService snap;
    InstagramService instagram(AppConfiguration::shared().facebookAppId);
    auto appManager = std::make_shared<AppManager>(std::move(authentication), std::move(firestore),
                                                   std::move(functions), std::move(logger));
    auto socialManager = std::make_shared<SocialManager>(std::move(tikTok), std::move(snap), std::move(instagram));
    return {std::move(appManager), std::move(socialManager)};
}

std::unique_ptr<ViewController> RootViewController::makeMainTabs(AnalyticsManager& analyticsManager)
{
    auto [appManager, socialManager] = makeServiceGraph();
    auto tabs = std::make_unique<RootTabBarController>(*appManager, analyticsManager, *socialManager);
    // The slot does nothing; its captures matter. The tabs hold bare references to both managers,
    // and the connection keeps these shared pointers until the QObject base of the tabs is torn
    // down, after the RootTabBarController destructor has run.
    QObject::connect(tabs.get(), &QObject::destroyed, [appManager, socialManager] {});
    return tabs;
}

void RootViewController::viewDidLoad()
{
    startLaunch();
}

// The launch screen must be embedded first, since embedding is what sets m_child, whose pointer is
// then passed along.
void RootViewController::startLaunch()
{
    embed(launchScreen());
    decideOnCatalogue(m_child.get(), false);
}

void RootViewController::decideOnCatalogue(ViewController* launch, bool isRetry)
{
    CelebritiesManager& celebrities = m_managers.celebritiesManager;
    if (!celebrities.shouldUpdateCelebrities()) {
        prefetchThenRoute(launch);
        return;
    }
    // The root is checked again in the inner callback because it can be destroyed between the
    // download and the end of storing. A freshly stored catalogue goes to routing without the
    // prefetch that a current one gets.
    celebrities.apiRequestManager().fetchCelebritiesJSON([self = QPointer(this), launch, isRetry](auto download) {
        if (!self) {
            return;
        }
        self->m_managers.celebritiesManager.handleCelebritiesDownload(
            std::move(download), [self, launch, isRetry](std::expected<void, AnyError> stored) {
                if (!self) {
                    return;
                }
                if (stored) {
                    self->routeOnNextTurn(launch);
                } else {
                    self->tellCatalogueFailure(launch, stored.error(), isRetry);
                }
            });
    });
}

void RootViewController::tellCatalogueFailure(ViewController* launch, const AnyError& error, bool isRetry)
{
    // A failed refresh is no dead end: OK tries again, and once a second try has failed too, a catalogue
    // stored before is good enough to go on with. Its version stays as it was, so the next start refreshes.
    auto afterOk = [self = QPointer(this), launch, isRetry] {
        if (!self) {
            return;
        }
        // A first failure comes with isRetry false, so OK downloads again with true. If that fails
        // too, a non-empty stored catalogue lets the launch go on, while an empty one keeps asking
        // and retrying until a download is stored.
        if (isRetry && !self->m_managers.celebritiesManager.celebrities().empty()) {
            self->prefetchThenRoute(launch);
        } else {
            self->decideOnCatalogue(launch, true);
        }
    };
    UIViewController::presentPopup(
        *this, QvPopupViewModel::error(error.localizedDescription(), QvPopupTemplate::red, std::move(afterOk)));
}

void RootViewController::prefetchThenRoute(ViewController* launch)
{
    m_managers.celebritiesManager.prefetchPopular();
    routeOnNextTurn(launch);
}

void RootViewController::routeOnNextTurn(ViewController* launch)
{
    Dispatch::onMain([self = QPointer(this), launch] {
        if (self) {
            self->routeToMainScreen(launch);
        }
    });
}

// Without the flag the welcome screen comes up, whether or not a picture is stored. With the flag,
// a stored picture leads to the tabs and none leads to the upload screen.
void RootViewController::routeToMainScreen(ViewController* from)
{
    const bool hasOwnPicture = !m_managers.parentsManager.storedPhotoParents().empty();
    const bool uploadPictureAlreadyShown =
        m_managers.userDefaultsManager.userDefaults().boolValue(QStringLiteral("uploadPictureAlreadyShown"));

    std::unique_ptr<ViewController> screen;
    if (uploadPictureAlreadyShown && hasOwnPicture) {
        // The tabs refer to this root's own managers, so they must not outlive it.
        screen = std::make_unique<RootTabBarController>(*m_appManager, m_managers.analyticsManager, *m_socialManager);
    } else if (uploadPictureAlreadyShown) {
        screen = onboardingStack(StoryboardFactory::uploadPicture());
    } else {
        screen = onboardingStack(StoryboardFactory::welcome());
    }
    // Moved out first, because embed assigns m_child and would destroy a screen still held there
    // before its disappearance steps ran.
    std::unique_ptr<ViewController> previous = std::move(m_child);
    embed(std::move(screen));
    // The new screen is already embedded when the old one leaves. The old one is still owned by
    // the local pointer and is destroyed when this method returns. A caller that names another
    // screen, or null, leaves the old one in place and alive among the former children.
    if (previous && previous.get() == from) {
        // The previous screen gives way at once and leaves the root.
        previous->runAppearanceStep(AppearanceStep::willDisappear);
        previous->view()->hide();
        view()->layout()->removeWidget(previous->view());
        previous->runAppearanceStep(AppearanceStep::didDisappear);
        UIViewController::detachFromParent(*previous);
    } else if (previous) {
        m_formerChildren.push_back(std::move(previous));
    }
    presentStorageAlerts(*this);
}

// Takes ownership of the child and shows it below whatever the layout already holds. The
// appearance steps frame the moment its view is added and shown. m_child is set last, so during
// those steps currentChild() does not yet return the new screen; while routing it returns null.
void RootViewController::embed(std::unique_ptr<ViewController> child)
{
    QWidget* rootView = view();
    auto* layout = rootView->layout();
    // The first embed creates the layout and later ones reuse it. Without margins or spacing, a
    // lone child fills the root.
    if (layout == nullptr) {
        layout = new QVBoxLayout(rootView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    addChild(child.get());
    child->runAppearanceStep(AppearanceStep::willAppear);
    layout->addWidget(child->view());
    child->view()->show();
    child->runAppearanceStep(AppearanceStep::didAppear);
    m_child = std::move(child);
}
