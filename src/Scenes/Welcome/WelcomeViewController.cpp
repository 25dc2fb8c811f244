/*
 * Builds the welcome screen from a content column and a confetti layer, and drives it from the
 * state of the example video. The logo title, button and legal line are created hidden in
 * loadView; viewDidLoad reveals them, wires the links and starts the video. The video's end sets
 * off the celebration, and the appearance methods ask the player whether that end has come to
 * decide between resuming playback and pulsing the button. Taps on the button and links are
 * reported to analytics before they are acted on.
 */
#include "Scenes/Welcome/WelcomeViewController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/UITextView.h"
#include "Extensions/UIViewControllerActions.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/PushNotification/PushNotificationViewController.h"
#include "UIComponents/Buttons/HapticFeedbackManager.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Confetti/ConfettiView.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/VideoPlayer/FrameView.h"
#include "UIComponents/VideoPlayer/VideoPlayerView.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr auto websiteAddress = "https://corvel.app";

// Replaces the whole path of the website address. The path has to begin with a slash, because a
// QUrl that has a host is invalid with a relative path.
QUrl websitePage(const QString& path)
{
    QUrl url{QLatin1String(websiteAddress)};
    url.setPath(path);
    return url;
}

// The two legal links: the localised link text and its address.
std::vector<std::pair<QString, QString>> legalLinks()
{
    return {{localized(QStringLiteral("common.terms")), WelcomeViewController::termsUrl().toString()},
            {localized(QStringLiteral("common.privacy")), WelcomeViewController::privacyUrl().toString()}};
}

} // namespace

QUrl WelcomeViewController::termsUrl()
{
    return websitePage(QStringLiteral("/terms"));
}

QUrl WelcomeViewController::privacyUrl()
{
    return websitePage(QStringLiteral("/privacy"));
}

WelcomeViewController::WelcomeViewController(QObject* parent)
    : WelcomeViewController(AnalyticsManager::shared(), AdjustManager::shared(), HapticFeedbackManager(), parent)
{
}

// Takes the haptics by value and moves them to the heap, since the header only forward-declares
// their type and so can hold no more than a pointer to it.
WelcomeViewController::WelcomeViewController(AnalyticsManager& analyticsManager, AdjustManager& adjustManager,
                                             HapticFeedbackManager haptics, QObject* parent)
    : ViewController(parent)
    , m_analyticsManager(analyticsManager)
    , m_adjustManager(adjustManager)
    , m_haptics(std::make_unique<HapticFeedbackManager>(std::move(haptics)))
{
}

// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// HapticFeedbackManager type.
WelcomeViewController::~WelcomeViewController() = default;

QWidget* WelcomeViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("welcomeView"));
    AppStyle::setBackground(*view, AppStyle::navyBackground());
    auto* layers = new QStackedLayout(view);
    // Without StackAll the layout would show just its current widget, and the content and the
    // confetti could not be seen together.
    layers->setStackingMode(QStackedLayout::StackAll);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    m_logoTitle = new QLabel(QStringLiteral("Corvel"), content);
    m_logoTitle->setAlignment(Qt::AlignCenter);
    m_logoTitle->setFont(AppFont::named(QStringLiteral("Fredoka-SemiBold"), 34));
    // Stays hidden until viewDidLoad, as do the button and the legal line below.
    m_logoTitle->hide();
    column->addWidget(m_logoTitle);

    m_videoPlayerView = new VideoPlayerView(content);
    m_videoPlayerView->setMinimumHeight(240);
    // The stretch factor of 1 gives the video the spare height; the other rows have none.
    column->addWidget(m_videoPlayerView, 1);

    m_continueButton = new QvButton(content);
    m_continueButton->setText(localized(QStringLiteral("welcome.continue")));
    m_continueButton->setMinimumHeight(56);
    m_continueButton->hide();
    connect(m_continueButton, &QPushButton::clicked, this, &WelcomeViewController::nextButtonTapped);
    column->addWidget(m_continueButton);

    m_legalsTextView = new QTextBrowser(content);
    m_legalsTextView->setFrameShape(QFrame::NoFrame);
    m_legalsTextView->setPlainText(localized(QStringLiteral("welcome.legals")));
    m_legalsTextView->setFont(AppFont::named(QStringLiteral("SFProDisplay-Regular"), 13));
    m_legalsTextView->setObjectName(QStringLiteral("legalsTextView"));
    AppStyle::setBackground(*m_legalsTextView, Qt::transparent);
    m_legalsTextView->hide();
    column->addWidget(m_legalsTextView);

    m_confettiView = new ConfettiView;
    // This layer lies on top of the whole content, so it must let mouse events through or the
    // button and the links could not be tapped.
    m_confettiView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layers->addWidget(m_confettiView);
    layers->addWidget(content);
    // The rain falls over the content.
    m_confettiView->raise();
    return view;
}

void WelcomeViewController::viewDidLoad()
{
    // Sent on loading, not on appearing, so coming back to the loaded screen does not count as
    // another view.
    m_analyticsManager.send(QStringLiteral("welcome_screen"));
    m_legalsTextView->show();
    m_continueButton->show();
    m_logoTitle->show();

    UITextView::addHyperlinks(*m_legalsTextView, legalLinks());
    // The screen decides what a tapped link does, in place of the text view's default.
    disconnect(m_legalsTextView, &QTextBrowser::anchorClicked, m_legalsTextView, nullptr);
    connect(m_legalsTextView, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { shouldInteractWithUrl(url); });
    connect(m_legalsTextView, &QTextBrowser::selectionChanged, this,
            &WelcomeViewController::textViewDidChangeSelection);

    // The player keeps this callback, so it holds a QPointer instead of a bare this: if the video
    // ends after the screen is destroyed, nothing happens.
    m_videoPlayerView->videoDidEnd = [screen = QPointer(this)] {
        if (screen) {
            screen->videoDidEnd();
        }
    };
    // Started last, so that the end callback is in place before playback can finish.
    m_videoPlayerView->play(QLatin1String(exampleVideoName), FileExtension::mov);
}

// Runs when the player reports the end. The pulse started here is stopped by viewWillDisappear and
// started again by viewWillAppear.
void WelcomeViewController::videoDidEnd()
{
    m_confettiView->intensity = 1.0f;
    m_confettiView->startConfettis(confettiSeconds, true);
    m_haptics->generate(HapticFeedback::success);
    m_continueButton->startPulseAnimation(pulseIntervalSeconds);
}

void WelcomeViewController::viewWillAppear()
{
    // Before the end of the video the button must not pulse yet; videoDidEnd will start it then.
    if (m_videoPlayerView->isVideoEnded()) {
        m_continueButton->startPulseAnimation(pulseIntervalSeconds);
    }
}

void WelcomeViewController::viewDidAppear()
{
    // A finished video is neither replayed nor tied to the application's lifecycle when the user
    // comes back.
    if (m_videoPlayerView->isVideoEnded()) {
        return;
    }
    // Paused while the application is inactive, resumed when it is active again, only while on screen.
    m_videoPlayerView->observeLifecycle();
    // Continues what viewWillDisappear paused. The player pointer can be null, hence the check
    // here and there.
    if (m_videoPlayerView->player()) {
        m_videoPlayerView->player()->play();
    }
}

void WelcomeViewController::viewWillDisappear()
{
    // Observation ends before the pause; otherwise the application becoming active again could
    // resume the video behind another screen.
    m_videoPlayerView->stopObservingLifecycle();
    if (m_videoPlayerView->player()) {
        m_videoPlayerView->player()->pause();
    }
    m_continueButton->stopPulseAnimation();
}

void WelcomeViewController::nextButtonTapped()
{
    m_analyticsManager.send(QStringLiteral("welcomeContinue_button"));
    m_adjustManager.track(AdjustEvent::homeContinueButton);
    // Outside a navigation controller there is nowhere to push, but the tap is still reported and
    // the video still stopped.
    if (NavigationController* navigation = navigationController()) {
        navigation->pushViewController(StoryboardFactory::pushNotification());
    }
    m_videoPlayerView->stop();
}

bool WelcomeViewController::shouldInteractWithUrl(const QUrl& url)
{
    // Only the two legal addresses have an event; another address is opened without one.
    if (url == termsUrl()) {
        m_analyticsManager.send(QStringLiteral("welcomeTerms_button"));
    } else if (url == privacyUrl()) {
        m_analyticsManager.send(QStringLiteral("welcomePrivacy_button"));
    }
    UIViewController::openURL(*this, url, true);
    return false;
}

// Keeps the legal line from showing a selection while its links stay tappable. Writing the cleared
// cursor back may emit selectionChanged again; that nested call finds no selection and returns, so
// the recursion ends.
void WelcomeViewController::textViewDidChangeSelection()
{
    // textCursor returns a copy, so clearing it has no effect on the view until setTextCursor.
    QTextCursor cursor = m_legalsTextView->textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        m_legalsTextView->setTextCursor(cursor);
    }
}
