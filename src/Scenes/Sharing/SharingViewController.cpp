/*
 * Builds the result screen and runs its flows: switching or revealing a variant, the family
 * button, and sharing. They meet in m_generatedBaby, m_genderSelected and m_familyMode, and a
 * share picks its variant from the last two. A share reads that variant's picture file, waits for
 * a card rendered from it, and hands the card to a network's service or the share sheet. A
 * generation that succeeds replaces the baby first, then the mode, then the picture shown. The
 * baby has to be set before the view loads; without one the screen logs the fact and dismisses
 * itself.
 */
#include "Scenes/Sharing/SharingViewController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIKit/UIImageDecoding.h"
#include "Extensions/UIViewControllerActions.h"
#include "Extensions/UIViewControllerLoading.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"
#include "Scenes/Sharing/BabyResultView.h"
#include "Scenes/Sharing/ShareCard/ShareCardView.h"
#include "Scenes/Sharing/ShareSheetView.h"
#include "Scenes/Sharing/SharingVariants.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Services/AppConfiguration.h"
#include "Services/RemoteConfigService.h"
#include "Services/StoreLinks.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int switchContainerWidth = 200;
constexpr int switchContainerHeight = AppStyle::minimumTapSide;
// Far above the row's sides, so the switch grows to its width before they take any of the row.
constexpr int switchStretch = 1000;
constexpr int socialButtonSide = 56;
constexpr double disabledFamilyButtonAlpha = 0.3;

// Turns a null picture into no value, so a generation is told that a parent has no picture instead
// of receiving an empty one.
std::optional<Image> shownPicture(const QvImageView& view)
{
    const Image& picture = view.image().image;
    return picture.isNull() ? std::nullopt : std::optional(picture);
}

HapticButton* makeSocialButton(AppImage image, const QString& name, QWidget* parent)
{
    auto* button = new HapticButton(parent);
    button->setObjectName(name);
    button->setFixedSize(socialButtonSide, socialButtonSide);
    button->setIcon(QIcon(QPixmap::fromImage(AppImages::uiImage(image).image.bitmap())));
    // The icon takes half the button's side: 28 of 56 pixels.
    button->setIconSize(QSize(socialButtonSide / 2, socialButtonSide / 2));
    return button;
}

// Fades a widget through a graphics effect. The effect is kept and reused on later calls, since
// the widget owns it and setting a new one would delete the old.
void setAlpha(QWidget& widget, double alpha)
{
    // The cast gives null both when the widget has no effect and when it has one of another type;
    // either way a new opacity effect takes its place.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

// The screen's view: tells the screen of every layout pass.
class SharingView final : public QWidget {
public:
    explicit SharingView(std::function<void()> didLayOut)
        : m_didLayOut(std::move(didLayOut))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class handles the event first; the callback then reads the sizes that hold
        // after it.
        QWidget::resizeEvent(event);
        m_didLayOut();
    }

private:
    std::function<void()> m_didLayOut;
};

} // namespace

// Fills the services with the application's shared objects and hands over to the other
// constructor. The designated initialisers must keep the order in which Services declares its
// fields.
SharingViewController::SharingViewController(QObject* parent)
    : SharingViewController(
          Services{
              .adjustManager = AdjustManager::shared(),
              .analyticsManager = AnalyticsManager::shared(),
              .userDefaultsManager = UserDefaultsManager::shared(),
              .babyGenerationManager = BabyGenerationManager::shared(),
              .remoteConfigService = RemoteConfigService::shared(),
              .logger = LoggerManager::shared(),
              .makeSocialManager =
                  [] {
                      // Runs while the screen is being constructed, so the Facebook app id is read
                      // at that moment and not when a share starts.
                      return std::make_unique<SocialManager>(
                          TikTokService(), SnapService(), InstagramService(AppConfiguration::shared().facebookAppId));
                  },
              .infoString = Bundle::infoString,
          },
          parent)
{
}

// The social manager is made from m_services, not from the parameter, which has been moved from by
// then. This relies on m_services being declared before m_socialManager.
SharingViewController::SharingViewController(Services services, QObject* parent)
    : ViewController(parent)
    , m_services(std::move(services))
    , m_socialManager(m_services.makeSocialManager())
{
}

// Defined here because the header only forward-declares SocialManager, and the unique_ptr needs
// the complete type to delete it.
SharingViewController::~SharingViewController() = default;

// Builds the widget tree and connects the buttons, but decides nothing that depends on the baby or
// the remote configuration; viewDidLoad does that. The widgets belong to their Qt parents, and the
// members only point at them.
QWidget* SharingViewController::loadView()
{
    // The callback uses m_socialsStackView, which is set further down. That works because a widget
    // gets its resize event when it is shown, not while it is being built here.
    auto* view = new SharingView([this] { layOutSocialButtons(); });
    view->setObjectName(QStringLiteral("SharingView"));
    AppStyle::setBackground(*view, AppStyle::nightBackground());
    auto* layout = new QVBoxLayout(view);
    // The bottom panel reaches the window's bottom edge; its own padding keeps the share buttons clear of it.
    QMargins margins = layout->contentsMargins();
    margins.setBottom(0);
    layout->setContentsMargins(margins);

    auto* bar = new QHBoxLayout;
    m_closeButton = new HapticButton(view);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(44, 44);
    m_closeButton->setIcon(
        AppStyle::templateIcon(AppImages::uiImage(AppImage::xmark).image.bitmap(), AppStyle::text()));
    m_closeButton->setIconSize(QSize(20, 20));
    // The stretch comes before the button and pushes it to the end of the bar.
    bar->addStretch();
    bar->addWidget(m_closeButton);
    layout->addLayout(bar);

    m_babyResultView = new BabyResultView(view);
    // The card is the one item here with a stretch factor, so it takes the height the other rows
    // leave over.
    layout->addWidget(m_babyResultView, 1);

    // The family button keeps its title's width and the switch takes the rest of the row, up to its own width:
    // at the narrowest window the two no longer fit at full width side by side.
    auto* controls = new QHBoxLayout;
    m_switchContainerView = new QWidget(view);
    m_switchContainerView->setObjectName(QStringLiteral("switchContainerView"));
    // Once the switch has reached these 200 pixels, the row's two equal side stretches share what
    // is left, which centres the controls.
    m_switchContainerView->setMaximumWidth(switchContainerWidth);
    m_switchContainerView->setFixedHeight(switchContainerHeight);
    m_familyModeButton = new QPushButton(view);
    m_familyModeButton->setObjectName(QStringLiteral("familyModeButton"));
    m_familyModeButton->setFixedHeight(AppStyle::minimumTapSide);
    m_familyModeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_familyModeButton->setFont(AppFont::named(QStringLiteral("Fredoka-SemiBold"), 16));
    controls->addStretch(1);
    controls->addWidget(m_switchContainerView, switchStretch);
    controls->addWidget(m_familyModeButton);
    controls->addStretch(1);
    layout->addLayout(controls);

    m_seeBabyButton = new QvButton(view);
    m_seeBabyButton->setTitle(localized(QStringLiteral("sharing.seeBaby")));
    // Stays hidden until updateResultImage is asked for a variant the baby does not have.
    m_seeBabyButton->hide();
    layout->addWidget(m_seeBabyButton);

    m_bottomView = new QvDesignableView(view);
    m_bottomView->setBackgroundColor(QColor(255, 255, 255, 24));
    auto* panel = new QHBoxLayout(m_bottomView);
    // The bottom padding is the usual 12 plus the safe area, because the view's own bottom margin
    // was set to 0 above.
    panel->setContentsMargins(12, 12, 12, 12 + AppStyle::safeAreaBottomInset);
    m_socialsStackView = new QWidget(m_bottomView);
    auto* socials = new QHBoxLayout(m_socialsStackView);
    m_tiktokButton = makeSocialButton(AppImage::tiktok, QStringLiteral("tiktokButton"), m_socialsStackView);
    m_instaButton = makeSocialButton(AppImage::instagram, QStringLiteral("instaButton"), m_socialsStackView);
    m_snapButton = makeSocialButton(AppImage::snapchat, QStringLiteral("snapButton"), m_socialsStackView);
    m_moreButton = makeSocialButton(AppImage::shareMore, QStringLiteral("moreButton"), m_socialsStackView);
    for (HapticButton* button :
         {m_tiktokButton.data(), m_instaButton.data(), m_snapButton.data(), m_moreButton.data()}) {
        socials->addWidget(button);
        // One handler serves the four buttons; shareTapped tells them apart by comparing the
        // pointer passed here with the members.
        connect(button, &QPushButton::clicked, this, [this, button] { shareTapped(button); });
    }
    panel->addStretch();
    panel->addWidget(m_socialsStackView);
    panel->addStretch();
    layout->addWidget(m_bottomView);

    connect(m_closeButton, &QPushButton::clicked, this, &SharingViewController::closeTapped);
    connect(m_seeBabyButton, &QPushButton::clicked, this, &SharingViewController::seeBabyTapped);
    connect(m_familyModeButton, &QPushButton::clicked, this, &SharingViewController::didTouchFamilyButton);
    return view;
}

// Asks the remote configuration on each call and caches nothing, so the methods that depend on the
// setting check it for themselves.
bool SharingViewController::isFamilyModeEnabled() const
{
    return m_services.remoteConfigService.boolean(isFamilyModeEnabledKey);
}

// setFixedHeight sets the minimum and maximum alike, so the maximum is the height in force: 0 once
// viewDidLoad has collapsed the container. Before the view is loaded the default height is
// returned.
int SharingViewController::heightSwitchContainerConstraint() const
{
    return m_switchContainerView ? m_switchContainerView->maximumHeight() : switchContainerHeight;
}

// Applies what is known once the widgets exist: looks, the baby's picture, the share buttons on
// offer and the gender switch. The baby must already be set, as nothing here runs again when it is
// set later.
void SharingViewController::viewDidLoad()
{
    // configureResultBabyView returns early when there is no baby, so the button is hidden here
    // already. With a baby, that method moves the mode on from disabled to hidden.
    if (!isFamilyModeEnabled()) {
        m_familyMode = FamilyMode::disabled;
        m_familyModeButton->hide();
    }
    m_services.adjustManager.track(AdjustEvent::resultScreen);
    AppStyle::setButtonLook(*m_familyModeButton, {.fill = UIColor::pink(),
                                                  .cornerRadius = static_cast<int>(familyButtonCornerRadius),
                                                  .padding = QMargins(16, 0, 16, 0)});
    // A sheet rising from the bottom edge: only its top corners are rounded.
    m_bottomView->setCornerRadius(bottomPanelCornerRadius);
    m_bottomView->setRoundedCorners(topLayerCorners);

    configureResultBabyView();
    configureShareButtons();
    if (m_services.remoteConfigService.boolean(allowGenderChangeKey)) {
        embedGenderSwitch();
    } else {
        // Without the switch the container stays in the row but takes up no height.
        m_switchContainerView->setFixedHeight(0);
    }
}

// Puts the baby on the card and sets the first selection and family mode. Without a baby it logs,
// arranges the dismissal and leaves the widgets as loadView built them.
void SharingViewController::configureResultBabyView()
{
    if (!m_generatedBaby) {
        m_services.logger.log(QStringLiteral("Generated baby nil"), QStringLiteral(__FILE__),
                              QStringLiteral("configureResultBabyView()"), __LINE__);
        // Dismissed on the next turn: the screen may be loading its view inside its presentation.
        Dispatch::onMain([self = QPointer(this)] {
            // The screen may be destroyed before that turn comes, in which case there is nothing
            // left to dismiss.
            if (self) {
                self->dismissScreen();
            }
        });
        return;
    }
    m_babyResultView->configure(*m_generatedBaby, m_familyMode == FamilyMode::family);
    // Must come before the family button is updated, because the button's state is worked out for
    // the selected gender.
    m_genderSelected = m_generatedBaby->gender();
    if (isFamilyModeEnabled()) {
        updateFamilyModeButton();
    } else {
        // With the family button hidden, the row centres the switch on its own.
        m_familyMode = FamilyMode::hidden;
        familyModeTitle();
    }
}

// Shows the buttons of the networks named in the remote configuration. If the list holds Instagram
// and a name that matches no network, the Instagram button and the share sheet's button appear.
void SharingViewController::configureShareButtons()
{
    std::vector<SocialNetwork> networks;
    for (const QString& name : m_services.remoteConfigService.sharingSocials()) {
        // A name that matches no SocialNetwork gives no value and is skipped, so an unknown entry
        // does not disturb the others.
        if (const auto network = fromRawValue<SocialNetwork>(name)) {
            networks.push_back(*network);
        }
    }
    const auto offers = [&](SocialNetwork network) { return std::ranges::find(networks, network) != networks.end(); };
    m_instaButton->setVisible(offers(SocialNetwork::instagram));
    m_snapButton->setVisible(offers(SocialNetwork::snapchat));
    // TikTok has a second condition: the application's information dictionary must hold an app id.
    // Being named in the configuration is not enough.
    m_tiktokButton->setVisible(offers(SocialNetwork::tiktok) && !m_services.infoString(tikTokAppIdKey).isEmpty());
    // The share sheet depends on no network, so this button stays even when the configured list is
    // empty.
    m_moreButton->setVisible(true);
}

// Places the switch's view in the container and preselects the baby's gender. Its choices come
// back through genderSwitch, as this screen is its delegate.
void SharingViewController::embedGenderSwitch()
{
    // There is no gender to preselect without a baby, and the screen is about to be dismissed
    // anyway. It also means no switch is there to call updateResultImage, which needs a baby.
    if (!m_generatedBaby) {
        return;
    }
    if (!m_genderSwitchVC) {
        m_genderSwitchVC = StoryboardFactory::genderSwitch();
        m_genderSwitchVC->setDelegate(this);
        // The raw pointer registers the switch as a child controller; the unique_ptr member goes
        // on owning it.
        addChild(m_genderSwitchVC.get());
    }
    QWidget* switchView = m_genderSwitchVC->view();
    auto* layout = new QVBoxLayout(m_switchContainerView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(switchView);
    m_genderSwitchVC->setDefaultGender(m_generatedBaby->gender());
}

void SharingViewController::viewWillAppear()
{
    m_services.analyticsManager.send(QStringLiteral("sharing_screen"));
}

void SharingViewController::viewDidAppear()
{
    // Asked on each appearance; the stored setting is what limits the popup to the first one.
    if (!m_services.userDefaultsManager.userDefaults().boolValue(hasSeenReviewPopupKey)) {
        showReviewPopup();
    }
}

// Runs on each resize of the view. Half the height as corner radius makes a square button round:
// 28 for a side of 56.
void SharingViewController::layOutSocialButtons()
{
    for (HapticButton* button : m_socialsStackView->findChildren<HapticButton*>()) {
        AppStyle::setButtonLook(*button, {.fill = AppStyle::translucentWhite(), .cornerRadius = button->height() / 2});
    }
}

// The setting is stored before the popup shows, so it never shows twice, however it is closed.
void SharingViewController::showReviewPopup()
{
    m_services.userDefaultsManager.userDefaults().setBool(true, hasSeenReviewPopupKey);
    m_services.analyticsManager.send(QStringLiteral("storeReview_alert"));
    // Both completions check this pointer first, because the user may answer the popup after the
    // screen has been destroyed.
    QPointer<SharingViewController> self(this);
    UIViewController::presentPopup(
        *this, QvPopupViewModel{
                   .icon = QvIcon::none,
                   .popupTemplate = QvPopupTemplate::gray,
                   .title = QStringLiteral("askForReview.title"),
                   .message = QStringLiteral("askForReview.subtitle"),
                   .close = QStringLiteral("common.later"),
                   .action = QStringLiteral("askForReview.button"),
                   .closeCompletion =
                       [self] {
                           if (self) {
                               self->m_services.analyticsManager.send(QStringLiteral("storeReviewLater_button"));
                               self->m_services.adjustManager.track(AdjustEvent::reviewLaterButton);
                           }
                       },
                   .actionCompletion =
                       [self] {
                           if (self) {
                               self->m_services.analyticsManager.send(QStringLiteral("storeReviewReview_button"));
                               self->m_services.adjustManager.track(AdjustEvent::reviewOkButton);
                               // Opens the store's review page after both events have been sent.
                               UIViewController::openURL(*self, QUrl(writeReviewURL()), true);
                           }
                       },
                   .autoHide = true,
                   .isInverted = false,
                   .isDismissible = false,
               });
}

// Brings the screen to one of two states. If the baby has the variant, its picture and the share
// panel show; if not, the reveal view and the see-baby button do. m_genderSelected and
// m_familyMode are left to the caller, which keeps them in step.
void SharingViewController::updateResultImage(Gender gender)
{
    // A missing baby ends the program here, so callers must make sure one is set.
    if (!m_generatedBaby) {
        qFatal("Unable to get generatedBaby");
    }
    if (const auto& media = m_generatedBaby->media(gender)) {
        // The file is decoded upright, so a rotation stored with the picture does not show it
        // turned on the card.
        if (Image picture = UIImage::uprightFromFile(media->picturePath); !picture.isNull()) {
            m_babyResultView->childBlurableImageView()->setImage(AssetImage{std::move(picture)});
        }
        m_babyResultView->revealView()->hide();
        m_bottomView->show();
        m_seeBabyButton->hide();
    } else {
        m_babyResultView->revealView()->show();
        // There is no picture to share yet, so the share buttons go away with their panel.
        m_bottomView->hide();
        m_seeBabyButton->show();
    }
    // In the panel's place, the see-baby button keeps the safe area's distance from the bottom edge.
    QMargins margins = view()->layout()->contentsMargins();
    // isHidden reports the button's own hidden state. isVisible would also be false while the
    // window is not on screen and would then give the wrong margin.
    margins.setBottom(m_seeBabyButton->isHidden() ? 0 : AppStyle::safeAreaBottomInset);
    view()->layout()->setContentsMargins(margins);
}

// Works out the network from the button, reports the tap to both trackers and starts the share.
// The events are sent before the share begins, so they count taps and not completed shares.
void SharingViewController::shareTapped(HapticButton* sender)
{
    std::optional<SocialNetwork> network;
    // The share sheet is the default: a sender that matches none of the three network buttons
    // leaves the network empty and keeps this event.
    AdjustEvent networkEvent = AdjustEvent::shareMore;
    if (sender == m_instaButton) {
        network = SocialNetwork::instagram;
        networkEvent = AdjustEvent::shareInstagram;
    } else if (sender == m_snapButton) {
        network = SocialNetwork::snapchat;
        networkEvent = AdjustEvent::shareSnapchat;
    } else if (sender == m_tiktokButton) {
        network = SocialNetwork::tiktok;
        networkEvent = AdjustEvent::shareTiktok;
    }

    AnalyticsManager::Properties properties{{"has_watermark", true},
                                            {"baby_gender", rawValue(m_genderSelected).toStdString()}};
    QString event = QStringLiteral("sharingMore_button");
    if (network) {
        static const std::map<SocialNetwork, QString> events{
            {SocialNetwork::instagram, QStringLiteral("sharingInsta_button")},
            {SocialNetwork::snapchat, QStringLiteral("sharingSnap_button")},
            {SocialNetwork::tiktok, QStringLiteral("sharingTikTok_button")},
        };
        // at() throws for a missing key, so a network added to the chain above needs an entry in
        // this map as well.
        event = events.at(*network);
        // Sent for the networks only, since the share sheet is not an app that could be installed.
        properties["is_installed"] = isAppInstalled(rawValue(*network));
    }
    m_services.analyticsManager.send(event, properties);
    // Adjust gets two events for a tap: the general one for sharing, then the one for the chosen
    // target.
    m_services.adjustManager.track(AdjustEvent::socialSharing);
    m_services.adjustManager.track(networkEvent);
    shareContent(network);
}

// Reads the shown variant's picture, has a share card rendered from it and passes the card to
// share when it arrives. The loading indicator started here is taken down on the error path below
// or in share.
void SharingViewController::shareContent(std::optional<SocialNetwork> network)
{
    UIViewController::showLoading(*this);
    // The selection holds the gender and the mode tells whether its family variant is on show.
    // With boy selected in family mode, the boy's family variant is shared; in the other modes it
    // is the plain boy picture.
    const Gender variant = m_familyMode == FamilyMode::family ? familyVariant(m_genderSelected) : m_genderSelected;
    const std::optional<BabyMediaPaths> media =
        m_generatedBaby ? m_generatedBaby->media(variant) : std::optional<BabyMediaPaths>();
    const QByteArray picture = media ? UIImage::fileContents(media->picturePath) : QByteArray();
    // One check covers three cases: no baby, a variant not made yet, and a picture file that gave
    // no bytes.
    if (!m_generatedBaby || !media || picture.isEmpty()) {
        m_services.logger.log(QStringLiteral("Default baby media paths are empty."), QStringLiteral(__FILE__),
                              QStringLiteral("shareContent(for:)"), __LINE__);
        UIViewController::hideLoading(*this);
        presentErrorPopup(localized(QStringLiteral("sharing.error.defaultPathsEmpty")));
        return;
    }

    // Cleared before the new card is rendered and before the connection below is made, so the card
    // of an earlier share is not mistaken for this one.
    m_imageCapturingViewModel.clearImage();
    // The picture travels inside the card view as Base64 text, so the view needs no access to the
    // file. The connection is made after this call, so the card has to arrive by a later signal.
    m_imageCapturingViewModel.render(std::make_unique<ShareCardView>(
        QString::fromLatin1(picture.toBase64()), m_generatedBaby->firstParent, m_generatedBaby->secondParent));
    // The subscription lives with the screen: a picture that arrives after the screen is gone is dropped.
    m_cancellables.push_back(connect(&m_imageCapturingViewModel, &ImageCapturingViewModel::imageChanged, this,
                                     [this, network](const std::optional<QImage>& card) {
                                         // The signal also reports an emptied image; the
                                         // connection stays in place until a real card comes.
                                         if (!card || card->isNull()) {
                                             return;
                                         }
                                         // The connections are dropped before the card is shared,
                                         // so that a card rendered for a later tap does not reach
                                         // this tap's network too. The exchange empties the member
                                         // at the same time.
                                         for (const auto& connection : std::exchange(m_cancellables, {})) {
                                             disconnect(connection);
                                         }
                                         share(*card, network);
                                     }));
}

// Sends a finished card to its target. Each branch has to end the loading indicator: at once for
// the share sheet, through the callback for a service.
void SharingViewController::share(const QImage& picture, std::optional<SocialNetwork> network)
{
    if (!network) {
        // The indicator goes first, so that it does not lie over the sheet.
        UIViewController::hideLoading(*this);
        presentShareSheet(picture);
        return;
    }
    // The services may call back after the screen is gone, so the callback holds a guarded pointer
    // instead of this.
    QPointer<SharingViewController> self(this);
    const auto finished = [self] {
        if (self) {
            UIViewController::hideLoading(*self);
        }
    };
    switch (*network) {
    case SocialNetwork::instagram:
        m_socialManager->instagramService.shareToStories(Image(picture), finished);
        return;
    case SocialNetwork::snapchat:
        // A failed Snapchat share is dropped without a message.
        m_socialManager->snapService.shareSticker(Image(picture), [finished](const auto&) { finished(); });
        return;
    case SocialNetwork::tiktok:
        // As with Snapchat, the result is ignored and the callback just ends the loading
        // indicator.
        m_socialManager->tikTokService.share(Image(picture), [finished](const auto&) { finished(); });
        return;
    case SocialNetwork::twitter:
    case SocialNetwork::unknown:
        // No service shares there.
        finished();
        return;
    }
}

void SharingViewController::presentShareSheet(const QImage& picture)
{
    // The sheet gets no excluded activities and no callback, so the screen does not learn what the
    // user did with the picture.
    auto* sheet = new ShareSheetView({QVariant(picture)}, {}, {}, view());
    // open() returns at once and the dialog outlives this method, so it is made on the heap and
    // deletes itself when closed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void SharingViewController::presentErrorPopup(const QString& message)
{
    UIViewController::presentPopup(*this, QvPopupViewModel::error(message));
}

void SharingViewController::closeTapped()
{
    m_services.analyticsManager.send(QStringLiteral("sharingClose_button"));
    m_services.adjustManager.track(AdjustEvent::resultCloseButton);
    dismissScreen();
}

// Makes the selected variant, which the baby lacks while this button is showing. Despite the
// called method's name, the gender passed is the one selected now.
void SharingViewController::seeBabyTapped()
{
    if (!m_generatedBaby) {
        return;
    }
    m_services.analyticsManager.send(
        QStringLiteral("sharingReveal_button"),
        AnalyticsManager::Properties{{"reveal_gender", rawValue(m_genderSelected).toStdString()}});
    m_services.adjustManager.track(AdjustEvent::resultSeeBabyButton);
    generateOtherGender(m_genderSelected);
}

// Asks for one more variant of the same baby: the other gender or a family variant. The parents'
// pictures are taken from the card's two image views and their descriptions from the stored baby.
void SharingViewController::generateOtherGender(Gender gender)
{
    UIViewController::showLoading(*this);
    m_services.analyticsManager.send(QStringLiteral("generatingOtherGender"),
                                     AnalyticsManager::Properties{{"gender", rawValue(gender).toStdString()}});
    QPointer<SharingViewController> self(this);
    // The current baby goes along with the request, and the answer comes back as a whole
    // GeneratedBaby that replaces it.
    m_services.babyGenerationManager.generateBaby(
        m_generatedBaby, gender, shownPicture(*m_babyResultView->leftParentImageView()),
        shownPicture(*m_babyResultView->rightParentImageView()),
        m_generatedBaby ? m_generatedBaby->firstParentDescription : std::nullopt,
        m_generatedBaby ? m_generatedBaby->secondParentDescription : std::nullopt,
        [self, gender](std::expected<GeneratedBaby, AnyError> result, std::optional<AnyError> historyWriteError) {
            // The answer may come after the screen is closed, and is then dropped here.
            if (self) {
                self->handleGenerationResult(gender, std::move(result), historyWriteError);
            }
        });
}

// Takes in the outcome of a generation. The result and the history error are separate: a variant
// can be made and shown although writing it to the history failed.
void SharingViewController::handleGenerationResult(Gender requested, std::expected<GeneratedBaby, AnyError> result,
                                                   const std::optional<AnyError>& historyWriteError)
{
    // Done before the result is looked at, so success and failure both end the indicator.
    UIViewController::hideLoading(*this);
    // A failure changes neither the baby nor the mode nor the picture, so the button that started
    // the generation is still there for another try.
    if (!result) {
        const QString description = result.error().localizedDescription();
        m_services.analyticsManager.send(
            QStringLiteral("generateBabyRequestFailed"),
            AnalyticsManager::Properties{{"error", description.toStdString()}, {"source", "result"}});
        presentErrorPopup(description);
        return;
    }
    m_services.analyticsManager.send(
        QStringLiteral("generateBabyRequestSucceed"),
        AnalyticsManager::Properties{{"gender", rawValue(requested).toStdString()}, {"source", "result"}});
    // Must precede updateResultImage, which looks the new variant up in the stored baby.
    // m_genderSelected is not touched: after the boy's family variant is made, boy stays selected
    // and the mode says family.
    m_generatedBaby = std::move(*result);
    m_familyMode = SharingVariants::afterGeneration(requested);
    updateResultImage(requested);
    // With the feature off, afterGeneration has still moved the mode away from hidden, and
    // familyModeTitle would bring the button back.
    if (isFamilyModeEnabled()) {
        familyModeTitle();
    }
    if (historyWriteError) {
        // The variant shows on; only the history will not list it.
        presentErrorPopup(localized(BabyGenerationManager::notSavedToHistoryKey));
    }
}

// Works the mode out again after the selection has changed, then shows it on the button.
void SharingViewController::updateFamilyModeButton()
{
    if (!isFamilyModeEnabled()) {
        return;
    }
    m_familyMode = SharingVariants::familyMode(m_generatedBaby, m_genderSelected, m_familyMode);
    familyModeTitle();
}

// Carries the mode over to the button: visibility, enabled state, opacity and title. Callers set
// m_familyMode first.
void SharingViewController::familyModeTitle()
{
    if (m_familyMode == FamilyMode::hidden) {
        m_familyModeButton->hide();
        return;
    }
    m_familyModeButton->show();
    // Disabled differs from hidden: the button keeps its place in the row, faded to 0.3, and takes
    // no taps.
    const bool enabled = m_familyMode != FamilyMode::disabled;
    m_familyModeButton->setEnabled(enabled);
    setAlpha(*m_familyModeButton, enabled ? 1.0 : disabledFamilyButtonAlpha);
    // There is no key while the button is disabled, so it keeps the text it had before.
    if (const auto title = SharingVariants::familyTitleKey(m_familyMode)) {
        m_familyModeButton->setText(localized(*title));
    }
}

// Acts on what SharingVariants makes of the tap: start a generation, or swap the picture between
// the plain and the family variant.
void SharingViewController::didTouchFamilyButton()
{
    if (!isFamilyModeEnabled()) {
        return;
    }
    const SharingVariants::FamilyTap tap = SharingVariants::familyButtonTapped(m_familyMode, m_genderSelected);
    // Returns with the mode unchanged; handleGenerationResult sets it once the variant exists.
    if (tap.generate) {
        generateOtherGender(*tap.generate);
        return;
    }
    m_familyMode = tap.mode;
    if (tap.show) {
        // The selection stays as it is, since the mode alone tells the plain and the family
        // variant apart.
        updateResultImage(*tap.show);
    }
    familyModeTitle();
}

// Called by the embedded switch. It shows the plain variant of the new gender, so a family picture
// on show gives way: going from the boy's family variant to a girl whose picture exists leaves the
// mode at baby or create, and without a girl picture at disabled.
void SharingViewController::genderSwitch(Gender didSelect)
{
    m_services.analyticsManager.send(QStringLiteral("sharingSwitchGender_button"),
                                     AnalyticsManager::Properties{{"gender", rawValue(didSelect).toStdString()}});
    m_services.adjustManager.track(AdjustEvent::resultCategoryChanged);
    // Set before updateFamilyModeButton runs below, which reads it to work out the new mode.
    m_genderSelected = didSelect;
    updateResultImage(didSelect);
    if (didSelect == Gender::boy) {
        m_services.adjustManager.track(AdjustEvent::resultCategoryChangedBoy);
    } else if (didSelect == Gender::girl) {
        m_services.adjustManager.track(AdjustEvent::resultCategoryChangedGirl);
    }
    updateFamilyModeButton();
}

// Tries the container that presents this screen first, and dismisses the screen itself if there
// was none.
void SharingViewController::dismissScreen()
{
    // Outside any presentation the screen dismisses what it presented itself.
    if (!UIViewController::dismissPresentedContainer(*this)) {
        dismiss();
    }
}
