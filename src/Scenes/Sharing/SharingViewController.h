/*
 * Declares the controller of the result screen, which holds one generated baby and shows one of
 * its variants at a time. The caller sets the baby, then the view is loaded and configured from
 * it; from there the button handlers and the gender switch change the selection and the mode. Its
 * outside dependencies come in through Services, so a caller can supply its own. The widget
 * pointers are null until loadView has run.
 */
#pragma once

#include "Models/GeneratedBaby.h"
#include "Platform/Foundation/Error.h"
#include "Scenes/GenderSwitch/GenderSwitchDelegate.h"
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"
#include "Scenes/Sharing/BabyResultView.h"
#include "Scenes/Sharing/FamilyMode.h"
#include "Scenes/Sharing/ShareCard/ImageCapturingViewModel.h"
#include "Scenes/Sharing/Social/SocialNetwork.h"
#include "UIComponents/Buttons/HapticButton.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Framework/ViewController.h"

#include <QPointer>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Declarations are enough here because these types are used by reference or through a unique_ptr;
// the source file includes the full definitions.
class AdjustManager;
class AnalyticsManager;
class BabyGenerationManager;
class LoggerManagerLogic;
class RemoteConfigService;
class SocialManager;
class UserDefaultsManager;

// The result of one two-parent generation: the result card, sharing its share card to the social
// networks or the share sheet, the boy and girl switch, revealing a variant not made yet, the family
// variant, and a store review asked once per installation.
class SharingViewController : public ViewController, public GenderSwitchDelegate {
    Q_OBJECT

public:
    // The keys belong to three stores: the first two are remote configuration booleans, the third
    // is the user default that records the review popup, and the last is looked up in the
    // application's information dictionary.
    static constexpr auto isFamilyModeEnabledKey = "is_family_mode_enabled";
    static constexpr auto allowGenderChangeKey = "allow_gender_change_for_premium";
    static constexpr auto hasSeenReviewPopupKey = "hasSeenFirstBabyReviewPopup";
    static constexpr auto tikTokAppIdKey = "TikTokAppID";
    static constexpr double familyButtonCornerRadius = 19;
    static constexpr double bottomPanelCornerRadius = 12;

    // The references are not owned, so the objects behind them must outlive the screen. The two
    // functions are copied in and must not be empty, as calling an empty std::function throws.
    struct Services {
        AdjustManager& adjustManager;
        AnalyticsManager& analyticsManager;
        UserDefaultsManager& userDefaultsManager;
        BabyGenerationManager& babyGenerationManager;
        RemoteConfigService& remoteConfigService;
        LoggerManagerLogic& logger;
        // The screen's own social manager, built when the screen is created.
        std::function<std::unique_ptr<SocialManager>()> makeSocialManager;
        // The application's information dictionary.
        std::function<QString(const QString&)> infoString;
    };

    explicit SharingViewController(QObject* parent = nullptr);
    explicit SharingViewController(Services services, QObject* parent = nullptr);
    ~SharingViewController() override;

    const std::optional<GeneratedBaby>& generatedBaby() const { return m_generatedBaby; }
    // Just stores the baby and refreshes no widget, so it belongs before the view is loaded;
    // viewDidLoad is what reads it.
    void setGeneratedBaby(std::optional<GeneratedBaby> baby) { m_generatedBaby = std::move(baby); }
    Gender genderSelected() const { return m_genderSelected; }
    FamilyMode familyMode() const { return m_familyMode; }
    // Dereferences without a check, so makeSocialManager has to return an object and not null.
    SocialManager& socialManager() const { return *m_socialManager; }

    BabyResultView* babyResultView() const { return m_babyResultView; }
    QvDesignableView* bottomView() const { return m_bottomView; }
    QWidget* socialsStackView() const { return m_socialsStackView; }
    HapticButton* tiktokButton() const { return m_tiktokButton; }
    HapticButton* instaButton() const { return m_instaButton; }
    HapticButton* snapButton() const { return m_snapButton; }
    HapticButton* moreButton() const { return m_moreButton; }
    QWidget* switchContainerView() const { return m_switchContainerView; }
    QPushButton* familyModeButton() const { return m_familyModeButton; }
    QvButton* seeBabyButton() const { return m_seeBabyButton; }
    HapticButton* closeButton() const { return m_closeButton; }
    // Null when the remote configuration does not allow changing the gender, or when there is no
    // baby.
    GenderSwitchViewController* genderSwitchVC() const { return m_genderSwitchVC.get(); }
    // The switch container's current height limit, 0 when the switch is left out.
    int heightSwitchContainerConstraint() const;

    // Actions.
    void closeTapped();
    void shareTapped(HapticButton* sender);
    void seeBabyTapped();
    void didTouchFamilyButton();
    void genderSwitch(Gender didSelect) override;

    void configureResultBabyView();
    // Needs a baby and ends the program without one. It changes the picture and the panels but not
    // the selection or the family mode.
    void updateResultImage(Gender gender);
    // No network: the share sheet.
    void shareContent(std::optional<SocialNetwork> network);
    // Also makes family variants and the first picture of the selected gender, not just the
    // opposite one.
    void generateOtherGender(Gender gender);
    void handleGenerationResult(Gender requested, std::expected<GeneratedBaby, AnyError> result,
                                const std::optional<AnyError>& historyWriteError);
    void updateFamilyModeButton();
    void familyModeTitle();

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

protected:
    QWidget* loadView() override;

private:
    void configureShareButtons();
    void embedGenderSwitch();
    void showReviewPopup();
    void share(const QImage& picture, std::optional<SocialNetwork> network);
    void presentShareSheet(const QImage& picture);
    void presentErrorPopup(const QString& message);
    void layOutSocialButtons();
    bool isFamilyModeEnabled() const;
    // Dismisses the screen, or the presented container that holds it.
    void dismissScreen();

    // Has to stay above m_socialManager: members are initialised in declaration order, and the
    // social manager is made from a function stored here.
    Services m_services;
    // The value holds until configureResultBabyView replaces it with the baby's own gender.
    Gender m_genderSelected = Gender::boy;
    std::optional<GeneratedBaby> m_generatedBaby;
    // Tells whether the plain or the family variant of m_genderSelected is on show, and with that
    // which picture a share takes.
    FamilyMode m_familyMode = FamilyMode::hidden;
    std::unique_ptr<SocialManager> m_socialManager;
    ImageCapturingViewModel m_imageCapturingViewModel;
    // The connections waiting for a rendered card; emptied as soon as one arrives.
    std::vector<QMetaObject::Connection> m_cancellables;
    // The embedded switch; its view lives in the switch container.
    std::unique_ptr<GenderSwitchViewController> m_genderSwitchVC;

    // The view's widgets belong to their Qt parents. A QPointer turns null when its widget is
    // deleted, so none of these is left dangling if the view goes first.
    QPointer<BabyResultView> m_babyResultView;
    QPointer<QvDesignableView> m_bottomView;
    QPointer<QWidget> m_socialsStackView;
    QPointer<HapticButton> m_tiktokButton;
    QPointer<HapticButton> m_instaButton;
    QPointer<HapticButton> m_snapButton;
    QPointer<HapticButton> m_moreButton;
    QPointer<QWidget> m_switchContainerView;
    QPointer<QPushButton> m_familyModeButton;
    QPointer<QvButton> m_seeBabyButton;
    QPointer<HapticButton> m_closeButton;
};
