#pragma once

#include "Platform/Backend/Attribution.h"
#include "UIComponents/Framework/ViewController.h"

#include <memory>

class AdjustManager;
class AnalyticsManager;
class QLabel;
class QPushButton;
class RemoteConfigService;
class UserNotificationCenter;

// The second onboarding screen: a home-made alert that looks like the system's, with an arrow pointing at
// its OK button. OK asks the system for the notification permission and registers for remote
// notifications, Later skips both; then the optional tracking question, then the picture upload.
class PushNotificationViewController final : public ViewController {
    Q_OBJECT

public:
    // The buttons' tags.
    static constexpr int laterTag = 0;
    static constexpr int okTag = 1;
    static constexpr auto showIdfaPopupKey = "show_idfa_popup";
    static constexpr double trackingDelaySeconds = 0.5;

    // Where the arrow's centre goes, as offsets from the view's centre: 30 points under the alert and
    // straight under the middle of OK.
    struct ArrowPlacement {
        double centerYConstant = 0;
        double centerXConstant = 0;
    };
    static ArrowPlacement arrowPlacement(double alertTop, double alertHeight, double alertWidth, double viewHeight);

    explicit PushNotificationViewController(QObject* parent = nullptr);
    PushNotificationViewController(std::shared_ptr<UserNotificationCenter> notificationCenter,
                                   AnalyticsManager& analyticsManager, AdjustManager& adjustManager,
                                   RemoteConfigService& remoteConfigService, std::shared_ptr<Attribution> attribution,
                                   QObject* parent = nullptr);

    QWidget* alertContainerView() const { return m_alertContainerView; }
    QLabel* arrowImageView() const { return m_arrowImageView; }
    QPushButton* alertButton(int tag) const { return tag == okTag ? m_okButton : m_laterButton; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    void alertButtonTapped(int tag);

protected:
    QWidget* loadView() override;
    // Enter takes the alert's OK, the button it draws bold.
    QAbstractButton* defaultButton() const override;

private:
    void buildAlert();
    void viewDidLayoutSubviews();
    void notificationSettingsArrived(bool undetermined);
    void trackingStep();
    void finalStep();

    std::shared_ptr<UserNotificationCenter> m_notificationCenter;
    AnalyticsManager& m_analyticsManager;
    AdjustManager& m_adjustManager;
    RemoteConfigService& m_remoteConfigService;
    std::shared_ptr<Attribution> m_attribution;

    QWidget* m_alertContainerView = nullptr;
    QPushButton* m_laterButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QLabel* m_arrowImageView = nullptr;
    // The screen decides once: a second tap (a double click) before the next screen has come in would run
    // the whole decision again and push a second upload screen.
    bool m_decided = false;
    double m_alertTopConstant = 0;
    ArrowPlacement m_arrowPlacement;
};
