#include "Extensions/UIViewControllerActions.h"

#include "Extensions/UIViewControllerPopup.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/PlatformSet.h"
#include "UIComponents/Framework/NavigationController.h"

#include <QApplication>

namespace UIViewController {

namespace {

void presentActionError(ViewController& controller, const QString& messageKey)
{
    presentPopup(controller, QvPopupViewModel::error(messageKey, QvPopupTemplate::green));
}

} // namespace

void didTouchBack(ViewController& controller)
{
    if (NavigationController* navigation = controller.navigationController()) {
        navigation->popViewController();
    }
}

void openURL(ViewController& controller, const std::optional<QUrl>& url, bool inApp)
{
    UrlOpener& opener = *PlatformSet::current().urlOpener;
    if (!url) {
        presentActionError(controller, QStringLiteral("openURL.error.empty"));
        return;
    }
    if (!opener.canOpen(*url)) {
        presentActionError(controller, QStringLiteral("openURL.error.cannotOpen"));
        return;
    }
    if (inApp) {
        opener.openInApp(*url);
    } else {
        opener.open(*url);
    }
}

void sendMail(ViewController& controller, const std::optional<QStringList>& recipients, const QString& subject,
              const QString& body, bool isHTML)
{
    if (!recipients) {
        return;
    }
    MailComposer& composer = *PlatformSet::current().mailComposer;
    if (!composer.canSendMail()) {
        presentActionError(controller, QStringLiteral("mail.error.appMissing"));
        return;
    }
    composer.compose(MailDraft{*recipients, subject, body, isHTML});
}

void detachFromParent(ViewController& controller)
{
    if (controller.parentController() == nullptr) {
        return;
    }
    if (controller.isViewLoaded()) {
        controller.view()->hide();
        controller.view()->setParent(nullptr);
    }
    controller.removeFromParent();
}

bool dismissPresentedContainer(ViewController& controller)
{
    for (ViewController* holder = &controller; holder != nullptr; holder = holder->parentController()) {
        if (holder->presentingController() != nullptr) {
            holder->dismiss();
            return true;
        }
    }
    return false;
}

} // namespace UIViewController

namespace SKStoreReviewController {

void requestReviewInActiveScene()
{
    if (QApplication::activeWindow() == nullptr) {
        return;
    }
    Dispatch::onMain([review = PlatformSet::current().storeReview] { review->requestReview(); });
}

} // namespace SKStoreReviewController
