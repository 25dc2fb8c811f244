/*
 * Shows a card asking about notifications, with an arrow below its right-hand button, before the
 * system's own prompt. "Later" goes straight to the tracking step; "OK" first reads the
 * notification settings and requests authorization only while the user has not decided. Both paths
 * then meet in trackingStep, which may ask for tracking permission, and end in finalStep, which
 * pushes the upload screen. Callbacks hold the screen by a guarded pointer, because it can be gone
 * before an answer comes.
 */
#include "Scenes/PushNotification/PushNotificationViewController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/CALayer.h"
#include "Extensions/UIViewControllerActions.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/Device/UserNotificationCenter.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/PlatformSet.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Services/RemoteConfigService.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// The side inset lies outside the card, the row inset and spacing inside it. The button row and
// arrowPlacement share the last two, so changing them moves the buttons and the arrow together.
constexpr double sideInset = 35;
constexpr double buttonRowInset = 14;
constexpr double buttonSpacing = 10;
constexpr double arrowGap = 30;
// The share of the view's height that lies above the card: a view 800 high puts the card's top at
// 320.
constexpr double alertTopShare = 0.4;

QLabel* makeAlertLabel(const QString& key, const char* fontName, double size, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(localized(key), parent);
    // Plain text keeps Qt from interpreting markup characters in a translation.
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppFont::named(QLatin1String(fontName), size));
    AppStyle::setTextColor(*label, colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Wrapping makes the label's height depend on its width, which is why the layout pass asks for
    // a height for a given width.
    label->setWordWrap(true);
    return label;
}

QPushButton* makeAlertButton(const QString& title, const char* fontName, int tag, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    // The tag is read back on a click to tell the two buttons apart in one handler.
    button->setProperty("tag", tag);
    button->setFont(AppFont::named(QLatin1String(fontName), 17));
    button->setFlat(true);
    QColor pressedTitle = AppStyle::promptButtonTitle();
    pressedTitle.setAlphaF(0.4F);
    AppStyle::setButtonLook(*button, {.title = AppStyle::promptButtonTitle(),
                                      .fill = AppStyle::promptButton(),
                                      .cornerRadius = 26,
                                      .padding = QMargins(16, 10, 16, 10),
                                      .pressedTitle = pressedTitle});
    return button;
}

// Runs a layout pass of the screen whenever its view is resized or shown.
class LayoutWatcher final : public QObject {
public:
    LayoutWatcher(QObject* parent, std::function<void()> layOut)
        : QObject(parent)
        , m_layOut(std::move(layOut))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            m_layOut();
        }
        // False lets the event continue to the view; the watcher only listens.
        return false;
    }

private:
    std::function<void()> m_layOut;
};

} // namespace

// Gives the arrow's centre as offsets from the view's centre. For a card at top 320, 200 high and
// 320 wide in a view 800 high, each button is (320 - 28 - 10) / 2 = 141 wide. The vertical offset
// is 320 + 200 - 400 + 30 = 150, and the horizontal one is 14 + 141 + 10 + 70.5 - 160 = 75.5.
PushNotificationViewController::ArrowPlacement PushNotificationViewController::arrowPlacement(double alertTop,
                                                                                              double alertHeight,
                                                                                              double alertWidth,
                                                                                              double viewHeight)
{
    const double buttonWidth = (alertWidth - 2 * buttonRowInset - buttonSpacing) / 2;
    // The horizontal offset is measured from the card's centre, which serves for the view too
    // because the card has equal insets on both sides.
    return {.centerYConstant = alertTop + alertHeight - viewHeight / 2 + arrowGap,
            .centerXConstant = (buttonRowInset + buttonWidth + buttonSpacing + buttonWidth / 2) - alertWidth / 2};
}

PushNotificationViewController::PushNotificationViewController(QObject* parent)
    : PushNotificationViewController(PlatformSet::current().notificationCenter, AnalyticsManager::shared(),
                                     AdjustManager::shared(), RemoteConfigService::shared(),
                                     PlatformSet::current().attribution, parent)
{
}

PushNotificationViewController::PushNotificationViewController(
    std::shared_ptr<UserNotificationCenter> notificationCenter, AnalyticsManager& analyticsManager,
    AdjustManager& adjustManager, RemoteConfigService& remoteConfigService, std::shared_ptr<Attribution> attribution,
    QObject* parent)
    : ViewController(parent)
    , m_notificationCenter(std::move(notificationCenter))
    , m_analyticsManager(analyticsManager)
    , m_adjustManager(adjustManager)
    , m_remoteConfigService(remoteConfigService)
    , m_attribution(std::move(attribution))
{
}

QWidget* PushNotificationViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("pushNotificationView"));
    AppStyle::setBackground(*view, AppStyle::navyBackground());
    m_arrowImageView = new QLabel(QStringLiteral("\u2191"), view);
    m_arrowImageView->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 44));
    m_arrowImageView->setAlignment(Qt::AlignCenter);
    // Fixes the arrow's size once; layout passes afterwards only move it.
    m_arrowImageView->adjustSize();
    // The view owns the watcher, so both go together. Events that arrive before the card is built
    // find none and change nothing.
    view->installEventFilter(new LayoutWatcher(view, [this] { viewDidLayoutSubviews(); }));
    return view;
}

void PushNotificationViewController::viewDidLoad()
{
    buildAlert();
}

void PushNotificationViewController::buildAlert()
{
    QWidget* screen = view();
    auto* container = new QWidget(screen);
    container->setObjectName(QStringLiteral("alertContainer"));
    AppStyle::setBackground(*container, AppStyle::promptCard(), 32);
    CALayer::applyShadowKeepingCorners(*container, LayerShadow{.color = Qt::black, .opacity = 0.15, .radius = 32});

    auto* column = new QVBoxLayout(container);
    // No side margins here: the texts and the button row bring their own, which differ.
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(0);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(24, 0, 24, 0);
    texts->setSpacing(6);
    texts->addWidget(makeAlertLabel(QStringLiteral("askNotification.alertTitle"), "SFProDisplay-Bold", 18,
                                    AppStyle::promptTitle(), container));
    texts->addWidget(makeAlertLabel(QStringLiteral("askNotification.alertBody"), "SFProDisplay-Regular", 17,
                                    AppStyle::promptBody(), container));
    column->addLayout(texts);
    column->addSpacing(16);

    auto* buttonRow = new QHBoxLayout;
    const int inset = static_cast<int>(buttonRowInset);
    buttonRow->setContentsMargins(inset, 0, inset, inset);
    buttonRow->setSpacing(static_cast<int>(buttonSpacing));
    m_laterButton = makeAlertButton(localized(QStringLiteral("askNotification.laterAlertAction")),
                                    "SFProDisplay-Medium", laterTag, container);
    m_okButton =
        makeAlertButton(localized(QStringLiteral("common.ok")).toUpper(), "SFProDisplay-Semibold", okTag, container);
    for (QPushButton* button : {m_laterButton, m_okButton}) {
        button->setFixedHeight(52);
        // Ignoring the title's width, together with equal stretch, makes both buttons equally wide
        // however long a translation is. The arrow's position is calculated on that assumption.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttonRow->addWidget(button, 1);
        connect(button, &QPushButton::clicked, this,
                [this, button] { alertButtonTapped(button->property("tag").toInt()); });
    }
    column->addLayout(buttonRow);
    m_alertContainerView = container;
    // Qt keeps a child hidden when it is added to a parent that is already visible, so the card is
    // shown explicitly.
    container->show();
    // Places the card at once, without waiting for the next resize or show event.
    viewDidLayoutSubviews();
}

void PushNotificationViewController::viewDidLayoutSubviews()
{
    if (!m_alertContainerView) {
        return;
    }
    const QWidget* screen = m_alertContainerView->parentWidget();
    const double viewHeight = screen->height();
    // A view narrower than both insets would give a negative width: 60 - 70 = -10 becomes 0.
    const int width = std::max(0, screen->width() - 2 * static_cast<int>(sideInset));
    m_alertTopConstant = alertTopShare * viewHeight;
    // The width has to be settled first, since the wrapped texts decide the height from it. The
    // size hint serves a layout without that dependency.
    const int height = m_alertContainerView->layout()->hasHeightForWidth()
                           ? m_alertContainerView->layout()->heightForWidth(width)
                           : m_alertContainerView->sizeHint().height();
    m_alertContainerView->setGeometry(static_cast<int>(sideInset), static_cast<int>(m_alertTopConstant), width, height);

    m_arrowPlacement = arrowPlacement(m_alertTopConstant, height, width, viewHeight);
    // Turns the offsets into a point in the view: with a width of 390 and a height of 800, offsets
    // of 75.5 and 150 give (270.5, 550), 30 below a card that ends at 520.
    const QPointF center(screen->width() / 2.0 + m_arrowPlacement.centerXConstant,
                         viewHeight / 2 + m_arrowPlacement.centerYConstant);
    QRect arrow = m_arrowImageView->rect();
    arrow.moveCenter(center.toPoint());
    m_arrowImageView->setGeometry(arrow);
    // The arrow was created before the card and would otherwise lie beneath it wherever the two
    // overlap.
    m_arrowImageView->raise();
}

void PushNotificationViewController::viewWillAppear()
{
    m_analyticsManager.send(QStringLiteral("pushPermission_screen"));
}

void PushNotificationViewController::viewDidAppear()
{
    // Requested on each appearance, independently of what the user answers on the card.
    SKStoreReviewController::requestReviewInActiveScene();
}

QAbstractButton* PushNotificationViewController::defaultButton() const
{
    return m_okButton;
}

void PushNotificationViewController::alertButtonTapped(int tag)
{
    // The exchange sets the flag and returns its old value, so only the first tap passes. A second
    // tap during the asynchronous steps would otherwise start the chain again and push the next
    // screen twice.
    if (std::exchange(m_decided, true)) {
        return;
    }
    // Any tag other than the OK one counts as "later", and no system prompt is requested on this
    // path.
    if (tag != okTag) {
        m_analyticsManager.send(QStringLiteral("pushPermissionLater_button"));
        m_adjustManager.track(AdjustEvent::notificationsLaterButton);
        trackingStep();
        return;
    }
    m_analyticsManager.send(QStringLiteral("pushPermissionOk_button"));
    m_adjustManager.track(AdjustEvent::notificationsOkButton);
    // The answers come on a worker thread; the screen handles them on the main queue, only while it exists.
    m_notificationCenter->getNotificationSettings(
        [screen = QPointer(this)](UserNotificationCenter::AuthorizationStatus status) {
            Dispatch::onMain([screen, status] {
                if (screen) {
                    screen->notificationSettingsArrived(status ==
                                                        UserNotificationCenter::AuthorizationStatus::notDetermined);
                }
            });
        });
    // Does not wait for the settings or for the user's answer to the authorization request.
    m_notificationCenter->registerForRemoteNotifications();
}

void PushNotificationViewController::notificationSettingsArrived(bool undetermined)
{
    // The user has already decided, so there is nothing to request and the flow moves on.
    if (!undetermined) {
        trackingStep();
        return;
    }
    m_analyticsManager.send(QStringLiteral("pushPermission_alert"));
    using Option = UserNotificationCenter::AuthorizationOption;
    m_notificationCenter->requestAuthorization(
        UserNotificationCenter::AuthorizationOptions(Option::alert) | Option::sound | Option::badge,
        [screen = QPointer(this)](bool granted, const std::optional<QString>& error) {
            // An error counts as a refusal even when granted is true. The result is worked out
            // before the hop, because the error is a reference that may not outlive this callback.
            const bool allowed = granted && !error;
            Dispatch::onMain([screen, allowed] {
                if (!screen) {
                    return;
                }
                screen->m_analyticsManager.send(allowed ? QStringLiteral("pushPermissionAllow_button")
                                                        : QStringLiteral("pushPermissionDontAllow_button"));
                // Allowed or not, the flow continues; the answer only selects the analytics event.
                screen->trackingStep();
            });
        });
}

void PushNotificationViewController::trackingStep()
{
    // With the popup switched off remotely, both the delay and the tracking request are skipped.
    if (!m_remoteConfigService.boolean(QLatin1String(showIdfaPopupKey))) {
        finalStep();
        return;
    }
    Dispatch::onMainAfter(AnimationTiming::seconds(trackingDelaySeconds), [screen = QPointer(this)] {
        // The screen may have been destroyed during the delay.
        if (!screen) {
            return;
        }
        screen->m_attribution->requestTrackingAuthorization([screen](Attribution::TrackingStatus status) {
            if (!screen) {
                return;
            }
            // The status is handed on before the next screen opens; the bool that comes back is
            // ignored, so the flow continues with either value.
            screen->m_adjustManager.handleTrackingAuthorization(status, [screen](bool) {
                Dispatch::onMain([screen] {
                    if (screen) {
                        screen->finalStep();
                    }
                });
            });
        });
    });
}

void PushNotificationViewController::finalStep()
{
    Dispatch::onMain([screen = QPointer(this)] {
        // Outside a navigation controller there is nowhere to push, and the flow ends here
        // quietly.
        if (screen && screen->navigationController()) {
            screen->navigationController()->pushViewController(StoryboardFactory::uploadPicture());
        }
    });
}
