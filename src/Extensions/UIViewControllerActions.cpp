/*
 * Carries out a screen's common actions through the platform services and the controller
 * hierarchy. Opening an address and sending mail share one pattern: ask the service first whether
 * it can, show an error popup if not, otherwise hand over together with a callback that shows the
 * same popup if the answer is a refusal. The remaining functions act on the controller's parents
 * or presenter, or queue the rating request.
 */
#include "Extensions/UIViewControllerActions.h"

#include "Extensions/UIViewControllerPopup.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/PlatformSet.h"
#include "UIComponents/Framework/NavigationController.h"

#include <QApplication>
#include <QPointer>

namespace UIViewController {

namespace {

// The key's text, then the address that could not be handed over, so the user can still take it elsewhere.
void presentActionError(ViewController& controller, const QString& messageKey, const QString& address = {})
{
    // The joined text is no longer a key, so the key is localized here before the address goes
    // under it.
    const QString message = address.isEmpty() ? messageKey : localized(messageKey) + QLatin1Char('\n') + address;
    presentPopup(controller, QvPopupViewModel::error(message, QvPopupTemplate::green));
}

// The same popup once the desktop answers that nothing took what the screen handed over: a handler can be
// found missing only then, and the first tap must say so, not the next one.
std::function<void(bool)> presentActionErrorUnlessTaken(ViewController& controller, const QString& messageKey,
                                                        const QString& address)
{
    // The answer may come after the screen is gone: QPointer is null by then and no popup is
    // tried. The strings are copied for the same reason.
    return [screen = QPointer(&controller), messageKey, address](bool taken) {
        if (!taken && screen) {
            presentActionError(*screen, messageKey, address);
        }
    };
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
    // Only an absent address counts as empty here; a present but blank QUrl goes on to canOpen.
    if (!url) {
        presentActionError(controller, QStringLiteral("openURL.error.empty"));
        return;
    }
    // The display form leaves out any password, while the opener still gets the full address.
    const QString address = url->toDisplayString();
    if (!opener.canOpen(*url)) {
        presentActionError(controller, QStringLiteral("openURL.error.cannotOpen"), address);
        return;
    }
    auto refused = presentActionErrorUnlessTaken(controller, QStringLiteral("openURL.error.cannotOpen"), address);
    if (inApp) {
        opener.openInApp(*url, std::move(refused));
    } else {
        opener.open(*url, std::move(refused));
    }
}

void sendMail(ViewController& controller, const std::optional<QStringList>& recipients, const QString& subject,
              const QString& body, bool isHTML)
{
    // Only an absent list stops here. An empty list goes on, and since its joined text is empty,
    // an error popup then gets the key alone.
    if (!recipients) {
        return;
    }
    MailComposer& composer = *PlatformSet::current().mailComposer;
    const QString addresses = recipients->join(QStringLiteral(", "));
    if (!composer.canSendMail()) {
        presentActionError(controller, QStringLiteral("mail.error.appMissing"), addresses);
        return;
    }
    composer.compose(MailDraft{*recipients, subject, body, isHTML},
                     presentActionErrorUnlessTaken(controller, QStringLiteral("mail.error.appMissing"), addresses));
}

void detachFromParent(ViewController& controller)
{
    if (controller.parentController() == nullptr) {
        return;
    }
    // A Qt widget without a parent is a window of its own, so the view is left hidden when it is
    // taken out, and its former parent no longer deletes it.
    if (controller.isViewLoaded()) {
        controller.view()->hide();
        controller.view()->setParent(nullptr);
    }
    controller.removeFromParent();
}

bool dismissPresentedContainer(ViewController& controller)
{
    // Searches from the controller upwards and stops at the first one with a presenter, so an
    // outer presentation stays.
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
    // Checked at the time of the call, not again when the queued request runs.
    if (QApplication::activeWindow() == nullptr) {
        return;
    }
    Dispatch::onMain([review = PlatformSet::current().storeReview] { review->requestReview(); });
}

} // namespace SKStoreReviewController
