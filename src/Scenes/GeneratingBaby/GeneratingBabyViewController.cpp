/*
 * Takes a generation from the request to the sharing screen. Loading the view starts the scanning
 * loop, the two timers and the request; the result stops the loop and the timers, then leads
 * either to an alert that closes the screen or to the reveal. From there each stage starts the
 * next: the end of the fade plays the video, the end of the video starts the celebration, and a
 * delay after that hands off to sharing. Skip pushes the sharing screen directly. Answers that may
 * come after the screen is gone hold it by QPointer and do nothing then.
 */
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/AttributedString.h"
#include "Extensions/UITextView.h"
#include "Extensions/UIViewControllerActions.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/LoggerManager.h"
#include "Models/GenerateBabyError.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/GeneratingBaby/ScanningPictureView.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "UIComponents/Buttons/HapticFeedbackManager.h"
#include "UIComponents/Confetti/ConfettiView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/VideoPlayer/FrameView.h"
#include "UIComponents/VideoPlayer/VideoPlayerView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The bar counts in whole numbers, so a progress of 0.25 is shown as 2500. The fine scale keeps
// the slide between two values smooth.
constexpr int progressSteps = 10000;
// How long the bar slides to each new value; the phone's animated progress view takes about as long.
constexpr double progressSlideSeconds = 0.25;

// A parent without a picture gives an asset around a default Image, so the picture view can be set
// either way.
AssetImage assetFrom(const std::optional<Image>& image)
{
    return AssetImage{.image = image.value_or(Image())};
}

} // namespace

// Fills in the application's shared services. The request looks up the shared generation manager
// when it is made, not when the screen is constructed.
GeneratingBabyViewController::GeneratingBabyViewController(QObject* parent)
    : GeneratingBabyViewController(
          [](const std::optional<GeneratedBaby>& existingBaby, std::optional<Gender> gender,
             const std::optional<Image>& firstParent, const std::optional<Image>& secondParent,
             const std::optional<QString>& firstParentDescription,
             const std::optional<QString>& secondParentDescription, BabyGenerationManager::Completion completion) {
              BabyGenerationManager::shared().generateBaby(existingBaby, gender, firstParent, secondParent,
                                                           firstParentDescription, secondParentDescription,
                                                           std::move(completion));
          },
          AdjustManager::shared(), AnalyticsManager::shared(), LoggerManager::shared(), HapticFeedbackManager(),
          ProgressSentences(), parent)
{
}

// The two managers and the logger are kept as references and must outlive the screen. The haptics
// are moved to the heap because the header only declares their class, which is also why the
// destructor is defined in this file.
GeneratingBabyViewController::GeneratingBabyViewController(GenerateBaby generateBaby, AdjustManager& adjustManager,
                                                           AnalyticsManager& analyticsManager,
                                                           LoggerManagerLogic& logger, HapticFeedbackManager haptics,
                                                           ProgressSentences sentences, QObject* parent)
    : ViewController(parent)
    , m_generateBaby(std::move(generateBaby))
    , m_adjustManager(adjustManager)
    , m_analyticsManager(analyticsManager)
    , m_logger(logger)
    , m_haptics(std::make_unique<HapticFeedbackManager>(std::move(haptics)))
    , m_sentences(std::move(sentences))
{
}

GeneratingBabyViewController::~GeneratingBabyViewController()
{
    // The reveal's fade of the scanning area belongs to that area, which goes with the view after this body;
    // stopped by its destruction, the fade would run its completion (which starts the video) on a screen
    // whose video view is already gone.
    if (isViewLoaded()) {
        // The scanning area is null until loadView() has run, hence the check.
        Fade::endSilently(*m_scanView);
    }
}

// Builds the widgets and starts nothing. There are two stacks with all layers visible: the
// confetti over the whole content, and, inside the content, the video and the scanning area in one
// place. Opacity, not visibility, decides what is seen.
QWidget* GeneratingBabyViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("generatingBabyView"));
    AppStyle::setBackground(*view, AppStyle::navyBackground());
    auto* layers = new QStackedLayout(view);
    layers->setStackingMode(QStackedLayout::StackAll);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 24, 20, AppStyle::safeAreaBottomInset);
    column->setSpacing(16);

    auto* logoTitle = new QLabel(QStringLiteral("Corvel"), content);
    logoTitle->setAlignment(Qt::AlignCenter);
    logoTitle->setFont(AppFont::named(QStringLiteral("Fredoka-SemiBold"), 30));
    column->addWidget(logoTitle);

    // The scanning area and the video share one place: the reveal cross-fades them.
    auto* stage = new QWidget(content);
    auto* stageLayers = new QStackedLayout(stage);
    stageLayers->setStackingMode(QStackedLayout::StackAll);
    m_scanView = new QWidget;
    // The progress sentence belongs to the scan: it goes with the pictures when the reveal fades them out.
    auto* scanColumn = new QVBoxLayout(m_scanView);
    scanColumn->setSpacing(16);
    auto* picturesStackView = new QHBoxLayout;
    picturesStackView->setSpacing(12);
    m_leftScanningView = new ScanningPictureView(m_scanView);
    m_rightScanningView = new ScanningPictureView(m_scanView);
    picturesStackView->addWidget(m_leftScanningView);
    picturesStackView->addWidget(m_rightScanningView);
    scanColumn->addLayout(picturesStackView, 1);
    m_progressLabel = new QLabel(m_scanView);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setWordWrap(true);
    m_progressLabel->setFont(AppFont::named(QStringLiteral("SFProDisplay-Medium"), 17));
    scanColumn->addWidget(m_progressLabel);
    m_videoPlayerContainerView = new QWidget;
    auto* videoFill = new QVBoxLayout(m_videoPlayerContainerView);
    videoFill->setContentsMargins(0, 0, 0, 0);
    m_videoPlayerView = new VideoPlayerView(m_videoPlayerContainerView);
    videoFill->addWidget(m_videoPlayerView);
    // The first widget added to a stack is its current one, and this stacking mode raises the
    // current one. The video therefore lies over the scanning area, unseen until the reveal.
    stageLayers->addWidget(m_videoPlayerContainerView);
    stageLayers->addWidget(m_scanView);
    stage->setMinimumHeight(260);
    column->addWidget(stage, 1);

    m_genderResultLabel = new QLabel(content);
    m_genderResultLabel->setAlignment(Qt::AlignCenter);
    m_genderResultLabel->setWordWrap(true);
    column->addWidget(m_genderResultLabel);

    m_progressBar = new QProgressBar(content);
    m_progressBar->setRange(0, progressSteps);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(8);
    // One animation, owned by the bar, is reused for each change; setProgressBar() gives it new
    // ends every time.
    m_progressSlide = new QPropertyAnimation(m_progressBar, "value", m_progressBar);
    column->addWidget(m_progressBar);

    m_skipButton = new QPushButton(localized(QStringLiteral("generateBaby.skip")), content);
    m_skipButton->setFont(AppFont::named(QStringLiteral("SFProDisplay-Semibold"), 17));
    m_skipButton->setMinimumHeight(AppStyle::minimumTapSide);
    connect(m_skipButton, &QPushButton::clicked, this, &GeneratingBabyViewController::skipButtonTapped);
    column->addWidget(m_skipButton);

    m_confettiView = new ConfettiView;
    // The confetti layer covers the entire screen, the Skip button included, and would otherwise
    // take its taps.
    m_confettiView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layers->addWidget(m_confettiView);
    layers->addWidget(content);
    m_confettiView->raise();

    // Faded in later; at alpha 0 they take no touches.
    for (QWidget* faded : {static_cast<QWidget*>(m_videoPlayerContainerView), static_cast<QWidget*>(m_skipButton),
                           static_cast<QWidget*>(m_genderResultLabel), static_cast<QWidget*>(m_confettiView)}) {
        Fade::setOpacity(*faded, 0);
    }
    return view;
}

void GeneratingBabyViewController::viewDidLoad()
{
    // A screen opened without parents is a programming error: it is logged and the screen closes at once,
    // instead of stopping the process or staying as an empty screen that nothing ends.
    if (!parents) {
        const SourceLocation location = SourceLocation::current();
        m_logger.log(QStringLiteral("Trying to generate a baby without parents"), location.file, location.function,
                     location.line);
        Dispatch::onMain([screen = QPointer(this)] {
            if (screen) {
                screen->dismissScreen();
            }
        });
        // Nothing below may run without parents: the decoding and startGeneration() read them
        // unchecked.
        return;
    }
    m_adjustManager.track(AdjustEvent::scanScreen);

    // Bytes that are no picture become an absent image, not a null one, so the request sees that
    // parent as having no picture.
    const auto decoded = [](const QByteArray& data) -> std::optional<Image> {
        Image image = Image::decode(data);
        return image.isNull() ? std::nullopt : std::optional<Image>(std::move(image));
    };
    m_leftScanningView->image = decoded(parents->parentA);
    m_leftScanningView->pictureImageView()->setImage(assetFrom(m_leftScanningView->image));
    m_rightScanningView->image = decoded(parents->parentB);
    m_rightScanningView->pictureImageView()->setImage(assetFrom(m_rightScanningView->image));

    m_confettiView->type = ConfettiType::confetti;

    startScanningLoop();
    // Shown by hand, because the sentence timer first fires after a full interval of four seconds.
    showNextSentence();
    startTimers();
    // Comes last: it reads the images set above, and a completion called at once would stop the
    // loop and the timers, which must have been started by then.
    startGeneration();
}

void GeneratingBabyViewController::viewWillAppear()
{
    m_analyticsManager.send(QStringLiteral("generatingBaby_screen"));
}

void GeneratingBabyViewController::viewWillDisappear()
{
    // A reveal still fading (Skip shows as it begins) would start the video under the screen that covers
    // this one.
    Fade::endSilently(*m_scanView);
    m_videoPlayerView->stop();
    // The timers are started in viewDidLoad() only; appearing again does not bring them back.
    invalidateTimers();
}

// One round is a chain of four callbacks: the left picture scans for 4 seconds, the right one is
// raised in 0.3, scans for 4, and the left one is raised in 0.3. After about 8.6 seconds the last
// callback calls this method again.
void GeneratingBabyViewController::startScanningLoop()
{
    m_scanning = true;
    // In later rounds the closing fade has already raised the left picture; the first round has no
    // such fade before it.
    m_leftScanningView->setPictureAlpha(1);
    m_leftScanningView->startScanning(scanSeconds, [this] {
        Fade::animate(*m_rightScanningView->pictureImageView(), 1, AnimationTiming::seconds(raiseSeconds), [this] {
            // The loop may have been stopped while the picture was raised.
            if (!m_scanning) {
                return;
            }
            m_rightScanningView->startScanning(scanSeconds, [this] {
                Fade::animate(*m_leftScanningView->pictureImageView(), 1, AnimationTiming::seconds(raiseSeconds),
                              [this] {
                                  // Without this check a loop stopped during the last fade would
                                  // start over and set the flag again.
                                  if (m_scanning) {
                                      startScanningLoop();
                                  }
                              });
            });
        });
    });
}

// Clearing the flag breaks the chain at its next check, and stopping the animators ends a scan
// under way. The flag goes first, so that any callback set off by the stop already finds it false.
void GeneratingBabyViewController::stopScanningLoop()
{
    m_scanning = false;
    for (ScanningPictureView* scanning : {m_leftScanningView, m_rightScanningView}) {
        // A view may have no animator to stop, so the pointer is checked.
        if (QVariantAnimation* animator = scanning->animator()) {
            animator->stop();
        }
    }
}

void GeneratingBabyViewController::showNextSentence()
{
    m_progressLabel->setText(m_sentences.next());
}

void GeneratingBabyViewController::startTimers()
{
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(AnimationTiming::seconds(GenerationProgress::tickSeconds));
    connect(m_progressTimer, &QTimer::timeout, this, &GeneratingBabyViewController::progressTick);
    m_progressTimer->start();

    m_sentenceTimer = new QTimer(this);
    m_sentenceTimer->setInterval(AnimationTiming::seconds(sentenceSeconds));
    connect(m_sentenceTimer, &QTimer::timeout, this, &GeneratingBabyViewController::showNextSentence);
    m_sentenceTimer->start();
}

// May be called repeatedly, as happens when the result arrives and the screen disappears later:
// deleting a null pointer does nothing. The null pointers also make areTimersRunning() answer
// false.
void GeneratingBabyViewController::invalidateTimers()
{
    delete m_progressTimer;
    m_progressTimer = nullptr;
    delete m_sentenceTimer;
    m_sentenceTimer = nullptr;
}

void GeneratingBabyViewController::progressTick()
{
    const double before = m_progress.value();
    m_progress.tick();
    // A tick that leaves the value as it was must not restart the slide.
    if (m_progress.value() != before) {
        setProgressBar(m_progress.value());
    }
}

// Slides from what the bar shows now, not from the previous target. If it shows 2400 on its way to
// 2500 and 0.26 arrives, it goes on from 2400 to 2600 without a jump.
void GeneratingBabyViewController::setProgressBar(double value)
{
    m_progressSlide->stop();
    m_progressSlide->setDuration(static_cast<int>(AnimationTiming::seconds(progressSlideSeconds).count()));
    m_progressSlide->setStartValue(m_progressBar->value());
    m_progressSlide->setEndValue(static_cast<int>(std::lround(value * progressSteps)));
    m_progressSlide->start();
}

// Needs the parents and the decoded images of viewDidLoad(). Neither an existing baby nor a gender
// is passed; the gender is read from the result. An answer that comes after the screen is
// destroyed is dropped in the completion.
void GeneratingBabyViewController::startGeneration()
{
    m_analyticsManager.send(QStringLiteral("generatingBaby"));
    m_generateBaby(std::nullopt, std::nullopt, m_leftScanningView->image, m_rightScanningView->image,
                   parents->parentADescription, parents->parentBDescription,
                   [screen = QPointer(this)](std::expected<GeneratedBaby, AnyError> result,
                                             std::optional<AnyError> historyWriteError) {
                       if (screen) {
                           screen->handleGenerationResult(std::move(result), std::move(historyWriteError));
                       }
                   });
}

// Ends the waiting for success and failure alike, filling the bar in both cases, and only then
// looks at the result. A baby counts as made only if it has a video path; without one the user
// gets the same kind of alert as for a failed request, and generatedBaby stays unset.
void GeneratingBabyViewController::handleGenerationResult(std::expected<GeneratedBaby, AnyError> result,
                                                          std::optional<AnyError> historyWriteError)
{
    stopScanningLoop();
    invalidateTimers();
    m_progress.finish();
    setProgressBar(m_progress.value());

    if (!result) {
        m_analyticsManager.send(
            QStringLiteral("generateBabyRequestFailed"),
            AnalyticsManager::Properties{{"error", result.error().localizedDescription().toStdString()},
                                         {"source", "home"}});
        displayAlertError(result.error());
        return;
    }
    // Reduced to the two plain values, which then pick the media, the reported property and the
    // words of the label.
    const Gender gender = result->gender() == Gender::boy ? Gender::boy : Gender::girl;
    const std::optional<BabyMediaPaths>& paths = result->media(gender);
    if (!paths || !paths->videoPath) {
        displayAlertError(AnyError(GenerateBabyError::defaultPathsEmpty));
        return;
    }
    // Copied out before the result is moved below, as the paths may refer into it.
    const QString videoPath = *paths->videoPath;
    m_analyticsManager.send(QStringLiteral("generateBabyRequestSucceed"),
                            AnalyticsManager::Properties{{"gender", rawValue(gender)}, {"source", "home"}});
    // Stored before the reveal, because the reveal brings up Skip, and the sharing screen it opens
    // is given this baby.
    generatedBaby = std::move(*result);
    reveal(videoPath, gender);
    if (historyWriteError) {
        displayNotSavedToHistory();
    }
}

// Three fades run side by side for one second: the scanning area goes while the video's place and
// Skip come. The video starts only when the scanning area's fade completes, so cancelling that one
// fade also keeps the video from starting.
void GeneratingBabyViewController::reveal(const QString& videoPath, Gender gender)
{
    const auto duration = AnimationTiming::seconds(revealSeconds);
    Fade::animate(*m_scanView, 0, duration, [this, videoPath] {
        // No address means the path was empty; with nothing to play, the screen closes.
        const std::optional<QUrl> url = videoUrl(videoPath);
        if (!url) {
            dismissScreen();
            return;
        }
        m_videoPlayerView->play(*url);
        m_videoPlayerView->videoDidEnd = [this] { celebrate(); };
    });
    Fade::animate(*m_videoPlayerContainerView, 1, duration);
    Fade::animate(*m_skipButton, 1, duration);

    // The label gets its text now but stays at opacity 0 until celebrate() fades it in. The styled
    // text passes through a document because a label takes rich text as HTML.
    QTextDocument document;
    UITextView::setAttributedText(document, genderResultText(gender), Qt::AlignHCenter);
    m_genderResultLabel->setTextFormat(Qt::RichText);
    m_genderResultLabel->setText(document.toHtml());
}

// The translated word is put into the translated sentence first, then named again as the part to
// set in the heavy face. Both translations can thus change without any position being adjusted
// here.
AttributedString GeneratingBabyViewController::genderResultText(Gender gender)
{
    const QString word = localized(QStringLiteral("generateBaby.result.") + rawValue(gender));
    const QString sentence = localized(QStringLiteral("generateBaby.result.base")).arg(word);
    return String::attributed(
        sentence, AppFont::named(QStringLiteral("SFProDisplay-Semibold"), 24),
        {StringAttribute{word, AttributeKey::font, AppFont::named(QStringLiteral("SFProDisplay-Heavy"), 32)}}, true);
}

std::optional<QUrl> GeneratingBabyViewController::videoUrl(const QString& videoPath)
{
    if (videoPath.isEmpty()) {
        return std::nullopt;
    }
    // Stored paths are local files, whatever characters the home folder's path holds (a space is common).
    const QUrl address(videoPath, QUrl::StrictMode);
    return address.isValid() && address.isLocalFile() ? address : QUrl::fromLocalFile(videoPath);
}

// Runs when the video ends. The confetti and the wait for the hand-off both take five seconds, so
// the sharing screen comes as the confetti finishes.
void GeneratingBabyViewController::celebrate()
{
    Fade::animate(*m_genderResultLabel, 1, AnimationTiming::seconds(labelFadeSeconds));
    Fade::setOpacity(*m_confettiView, 1);
    m_confettiView->intensity = 1.0f;
    m_confettiView->startConfettis(confettiSeconds, true);
    m_haptics->generate(HapticFeedback::success);
    // The screen can be closed during the wait, so the delayed call does not keep it and checks
    // that it still exists.
    Dispatch::onMainAfter(AnimationTiming::seconds(handOffSeconds), [screen = QPointer(this)] {
        if (screen) {
            screen->handOff();
        }
    });
}

void GeneratingBabyViewController::handOff()
{
    NavigationController* navigation = navigationController();
    // After Skip the sharing screen is on top, and this delayed call must not push a second one or
    // track the full flow again. A screen that has left its navigation controller stops here too.
    if (!navigation || !qobject_cast<GeneratingBabyViewController*>(navigation->topViewController())) {
        return;
    }
    if (m_notSavedPopup != NotSavedPopup::none) {
        // Only notes that the hand-off is due; closing the popup calls this method again.
        m_notSavedPopup = NotSavedPopup::openWithHandOffDue;
        return;
    }
    m_adjustManager.trackFullFlow();
    pushSharingScreen();
}

// Does at once what handOff() does later, without waiting for the video or for an open popup.
void GeneratingBabyViewController::skipButtonTapped()
{
    m_analyticsManager.send(QStringLiteral("generatingBabySkip_button"));
    m_adjustManager.track(AdjustEvent::scanSkipResultButton);
    m_adjustManager.trackFullFlow();
    pushSharingScreen();
}

void GeneratingBabyViewController::pushSharingScreen()
{
    std::unique_ptr<SharingViewController> sharing = StoryboardFactory::sharing();
    sharing->setGeneratedBaby(generatedBaby);
    // Without a navigation controller the new screen is simply destroyed with its pointer.
    if (NavigationController* navigation = navigationController()) {
        navigation->pushViewController(std::move(sharing));
    }
}

// Ends the screen: there is no baby to show, so closing the popup dismisses it. The message shown
// is logged first.
void GeneratingBabyViewController::displayAlertError(const AnyError& error)
{
    const QString description = error.localizedDescription();
    m_logger.log(description, QStringLiteral(__FILE__), QStringLiteral("displayAlertError(_:)"), __LINE__);
    UIViewController::presentPopup(
        *this, QvPopupViewModel::error(description, QvPopupTemplate::red, [screen = QPointer(this)] {
            if (screen) {
                screen->dismissScreen();
            }
        }));
}

void GeneratingBabyViewController::displayNotSavedToHistory()
{
    // The baby is made and shows on: closing the popup leaves the reveal running.
    m_notSavedPopup = NotSavedPopup::open;
    UIViewController::presentPopup(
        *this, QvPopupViewModel::error(localized(BabyGenerationManager::notSavedToHistoryKey), QvPopupTemplate::red,
                                       [screen = QPointer(this)] {
                                           // The state is reset before handOff() runs; left as it
                                           // was, handOff() would find the popup still open and
                                           // only note itself as due again. If the popup closes
                                           // before the hand-off is due, nothing happens here and
                                           // the delayed call later pushes the sharing screen
                                           // itself.
                                           if (screen && std::exchange(screen->m_notSavedPopup, NotSavedPopup::none) ==
                                                             NotSavedPopup::openWithHandOffDue) {
                                               screen->handOff();
                                           }
                                       }));
}

// The common way out when there is nothing to show: missing parents, an empty video path or a
// closed error alert.
void GeneratingBabyViewController::dismissScreen()
{
    // The screen sits in a navigation controller that was presented; outside a presentation nothing closes.
    UIViewController::dismissPresentedContainer(*this);
}
