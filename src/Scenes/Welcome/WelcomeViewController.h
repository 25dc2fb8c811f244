#pragma once

#include "UIComponents/Framework/ViewController.h"

#include <QUrl>

class AdjustManager;
class AnalyticsManager;
class ConfettiView;
class HapticFeedbackManager;
class QLabel;
class QTextBrowser;
class QvButton;
class VideoPlayerView;

// The first onboarding screen: plays the example video, celebrates its end with confetti, a haptic and a
// pulsing continue button, shows the legal line with its two links and leads on to the notification
// permission.
class WelcomeViewController final : public ViewController {
    Q_OBJECT

public:
    static constexpr auto exampleVideoName = "baby_video_example";
    static constexpr double pulseIntervalSeconds = 3;
    static constexpr double confettiSeconds = 4;

    // The legal pages on the product's website; the same addresses build the links and recognise a tap.
    static QUrl termsUrl();
    static QUrl privacyUrl();

    explicit WelcomeViewController(QObject* parent = nullptr);
    WelcomeViewController(AnalyticsManager& analyticsManager, AdjustManager& adjustManager,
                          HapticFeedbackManager haptics, QObject* parent = nullptr);
    ~WelcomeViewController() override;

    QLabel* logoTitle() const { return m_logoTitle; }
    QvButton* continueButton() const { return m_continueButton; }
    ConfettiView* confettiView() const { return m_confettiView; }
    VideoPlayerView* videoPlayerView() const { return m_videoPlayerView; }
    QTextBrowser* legalsTextView() const { return m_legalsTextView; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

    void nextButtonTapped();
    // A tap on a link of the legal line; always false: the screen opens the address itself.
    bool shouldInteractWithUrl(const QUrl& url);

protected:
    QWidget* loadView() override;

private:
    void videoDidEnd();
    void textViewDidChangeSelection();

    AnalyticsManager& m_analyticsManager;
    AdjustManager& m_adjustManager;
    std::unique_ptr<HapticFeedbackManager> m_haptics;
    QLabel* m_logoTitle = nullptr;
    QvButton* m_continueButton = nullptr;
    ConfettiView* m_confettiView = nullptr;
    VideoPlayerView* m_videoPlayerView = nullptr;
    QTextBrowser* m_legalsTextView = nullptr;
};
