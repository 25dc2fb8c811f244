#pragma once

#include "Managers/Baby/BabyGenerationManager.h"
#include "Models/GeneratedBaby.h"
#include "Models/SelectedParents.h"
#include "Platform/Foundation/Error.h"
#include "Scenes/GeneratingBaby/ProgressSentences.h"
#include "UIComponents/Framework/ViewController.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AdjustManager;
class AnalyticsManager;
class AttributedString;
class ConfettiView;
class HapticFeedbackManager;
class LoggerManagerLogic;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QTimer;
class ScanningPictureView;
class VideoPlayerView;

// Runs a two-parent generation from the scan to the reveal: both pictures scan in turn under a rising
// progress bar and rotating sentences; the result's video plays, the gender is named, confetti falls and,
// five seconds after the video, the sharing screen takes over. Skip takes over at once.
class GeneratingBabyViewController final : public ViewController {
    Q_OBJECT

public:
    // The generation request, as BabyGenerationManager::generateBaby takes it.
    using GenerateBaby = std::function<void(
        const std::optional<GeneratedBaby>& existingBaby, std::optional<Gender> gender,
        const std::optional<Image>& firstParent, const std::optional<Image>& secondParent,
        const std::optional<QString>& firstParentDescription, const std::optional<QString>& secondParentDescription,
        BabyGenerationManager::Completion completion)>;

    static constexpr double scanSeconds = 4;
    static constexpr double raiseSeconds = 0.3;
    static constexpr double sentenceSeconds = 4;
    static constexpr double revealSeconds = 1;
    static constexpr double labelFadeSeconds = 0.3;
    static constexpr double confettiSeconds = 5;
    static constexpr double handOffSeconds = 5;

    explicit GeneratingBabyViewController(QObject* parent = nullptr);
    GeneratingBabyViewController(GenerateBaby generateBaby, AdjustManager& adjustManager,
                                 AnalyticsManager& analyticsManager, LoggerManagerLogic& logger,
                                 HapticFeedbackManager haptics, ProgressSentences sentences, QObject* parent = nullptr);
    ~GeneratingBabyViewController() override;

    // The two parent pictures, set by the opener before the view loads.
    std::optional<SelectedParents> parents;
    std::optional<GeneratedBaby> generatedBaby;

    // The gender sentence: the whole text in the semibold face, the gender word in the heavy one.
    static AttributedString genderResultText(Gender gender);
    // The local file a stored video path (or file address) names; none for an empty path.
    static std::optional<QUrl> videoUrl(const QString& videoPath);

    QWidget* scanView() const { return m_scanView; }
    ScanningPictureView* leftScanningView() const { return m_leftScanningView; }
    ScanningPictureView* rightScanningView() const { return m_rightScanningView; }
    QWidget* videoPlayerContainerView() const { return m_videoPlayerContainerView; }
    VideoPlayerView* videoPlayerView() const { return m_videoPlayerView; }
    QLabel* genderResultLabel() const { return m_genderResultLabel; }
    ConfettiView* confettiView() const { return m_confettiView; }
    QLabel* progressLabel() const { return m_progressLabel; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* skipButton() const { return m_skipButton; }
    const GenerationProgress& progress() const { return m_progress; }
    bool areTimersRunning() const { return m_progressTimer || m_sentenceTimer; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

    void skipButtonTapped();
    void startGeneration();
    void handleGenerationResult(std::expected<GeneratedBaby, AnyError> result,
                                std::optional<AnyError> historyWriteError);
    void displayAlertError(const AnyError& error);
    void displayNotSavedToHistory();

protected:
    QWidget* loadView() override;

private:
    void startScanningLoop();
    void stopScanningLoop();
    void showNextSentence();
    void startTimers();
    void invalidateTimers();
    void progressTick();
    void setProgressBar(double value);
    void reveal(const QString& videoPath, Gender gender);
    void celebrate();
    void handOff();
    void pushSharingScreen();
    void dismissScreen();

    GenerateBaby m_generateBaby;
    AdjustManager& m_adjustManager;
    AnalyticsManager& m_analyticsManager;
    LoggerManagerLogic& m_logger;
    std::unique_ptr<HapticFeedbackManager> m_haptics;
    ProgressSentences m_sentences;
    GenerationProgress m_progress;
    QTimer* m_progressTimer = nullptr;
    QTimer* m_sentenceTimer = nullptr;
    bool m_scanning = false;
    // While the popup saying the history could not record the baby is open, the hand-off waits, so the
    // sharing screen is never pushed under it; closing the popup runs a hand-off that came due meanwhile.
    enum class NotSavedPopup { none, open, openWithHandOffDue };
    NotSavedPopup m_notSavedPopup = NotSavedPopup::none;

    QWidget* m_scanView = nullptr;
    ScanningPictureView* m_leftScanningView = nullptr;
    ScanningPictureView* m_rightScanningView = nullptr;
    QWidget* m_videoPlayerContainerView = nullptr;
    VideoPlayerView* m_videoPlayerView = nullptr;
    QLabel* m_genderResultLabel = nullptr;
    ConfettiView* m_confettiView = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    // Every change of the bar's value is animated.
    QPropertyAnimation* m_progressSlide = nullptr;
    QPushButton* m_skipButton = nullptr;
};
