#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class ViewController;

// What every screen can do: go back, open an address, write the support mail, leave its parent or its
// presentation.
namespace UIViewController {

// Pops the top screen when the controller sits in a navigation controller; otherwise nothing.
void didTouchBack(ViewController& controller);
// Opens the address in the in-app browser or in the application that handles it. Without an address, or
// when nothing handles it, shows the error popup ("openURL.error.empty", or "openURL.error.cannotOpen"
// followed by the address), also when the desktop finds out only at the hand-over that nothing takes it.
void openURL(ViewController& controller, const std::optional<QUrl>& url, bool inApp);
// Hands a draft to the mail composer; without recipients nothing happens, without a way to send mail (known
// before or found out at the hand-over) the error popup says "mail.error.appMissing" followed by the
// recipients, so the user can still write to them.
void sendMail(ViewController& controller, const std::optional<QStringList>& recipients, const QString& subject,
              const QString& body, bool isHTML);
// Takes the controller and its view out of its parent; without a parent nothing happens.
void detachFromParent(ViewController& controller);
// Dismisses the nearest presented controller that holds the controller: itself, or the container it sits in
// (a screen pushed onto a presented navigation controller goes with it). False, dismissing nothing, when it
// sits in no presentation.
bool dismissPresentedContainer(ViewController& controller);

} // namespace UIViewController

namespace SKStoreReviewController {

// Asks for the store's rating prompt on a later turn of the main queue, only while one of the application's
// windows is active.
void requestReviewInActiveScene();

} // namespace SKStoreReviewController
