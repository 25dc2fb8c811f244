/*
 * Shows one generation's picture and keeps a card of it ready for sharing. setGeneration gives the
 * address to the picture view; once that has loaded, takeLoadedImage keeps a snapshot and
 * renderShareImage draws the card from it into m_imageToShare, which the share row reads.
 * Appearing starts the following of the document and disappearing ends it, so completed versions
 * come in through setGeneration in between. Switching the watermark redraws the card from the kept
 * snapshot, without a new load.
 */
#include "Scenes/Results/ResultView.h"

#include "App/AppManager.h"
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIScreen.h"
#include "Extensions/UIView/ViewSnapshot.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/PlatformSet.h"
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsModel.h"
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsView.h"
#include "Scenes/Sharing/ShareCard/WatermarkView.h"
#include "UIComponents/Framework/AlertPresenter.h"
#include "UIComponents/Loading/ActivityIndicatorView.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Styles/LinearGradient.h"
#include "UIComponents/Text/GlowEffect.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor background = AppStyle::nightBackground();
// Black at 80 %, over the share row while its picture is being made.
const QColor shareRowOverlay(0, 0, 0, 204);

// The picture square: the largest square that fits, with the badge 10 points inside its top-right corner.
class PictureSquare final : public QWidget {
public:
    // The picture and badge are made before this square, so they move into it here; resizeEvent
    // places them in its coordinates.
    PictureSquare(RemoteImageView* picture, QWidget* badge, QWidget* parent)
        : QWidget(parent)
        , m_picture(picture)
        , m_badge(badge)
    {
        m_picture->setParent(this);
        m_badge->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int side = std::min(width(), height());
        const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
        m_picture->setGeometry(square);
        m_badge->adjustSize();
        // QRect::right() is the last pixel inside, one short of the edge, so 1 is added back: a
        // 335-wide square at 0 has right() 334, and the badge's right edge falls at 325.
        m_badge->move(square.right() + 1 - 10 - m_badge->width(), square.top() + 10);
        m_badge->raise();
    }

private:
    RemoteImageView* m_picture;
    QWidget* m_badge;
};

// The on/off switch of the watermark: a capsule track, tinted while on, with a white knob.
class TintedSwitch final : public QAbstractButton {
public:
    TintedSwitch(QColor tint, QWidget* parent)
        : QAbstractButton(parent)
        , m_tint(tint)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {51, 31}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At the hinted 51 x 31 the track is 50 x 30 with a radius of 15. The knob is then 26 wide
        // and starts at 2.5 when off and 22.5 when on, 2 points from either end.
        const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = track.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? m_tint : QColor(120, 120, 128, 82));
        painter.drawRoundedRect(track, radius, radius);
        const double knob = track.height() - 4;
        const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    }

private:
    QColor m_tint;
};

} // namespace

ResultView::ResultView(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
                       std::optional<Generation> generation, std::function<void()> dismissNavigation, QWidget* parent)
    : HostedView(parent)
    , m_appManager(appManager)
    , m_analyticsManager(analyticsManager)
    , m_dismissNavigation(std::move(dismissNavigation))
    , m_generation(std::move(generation))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch();
    m_closeButton = ThemeStyle::makeToolbarCloseButton(this);
    connect(m_closeButton, &QAbstractButton::clicked, this, &ResultView::close);
    toolbar->addWidget(m_closeButton);
    layout->addLayout(toolbar);

    m_title = new ShrinkingLabel({}, ThemeStyle::fredoka(QStringLiteral("Medium"), 38), 0.6, this);
    AppStyle::setTextColor(*m_title, AppStyle::text());
    Text::glow(m_title, ThemeStyle::accent());
    layout->addWidget(m_title);
    layout->addSpacing(30);

    m_picture = new RemoteImageView(this);
    m_picture->setShape(RemoteImageView::Shape::roundedRectangle, 10);
    m_badge = new WatermarkView(this);
    layout->addWidget(new PictureSquare(m_picture, m_badge, this), 1);
    layout->addSpacing(20);

    auto* switchRow = new QWidget(this);
    switchRow->setObjectName(QStringLiteral("switchRow"));
    AppStyle::setBackground(*switchRow, ThemeStyle::placeholder(), 20);
    switchRow->setFixedHeight(60);
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(20, 15, 20, 15);
    switchLayout->addWidget(ThemeStyle::makeLabel(localized(QStringLiteral("Show watermark")),
                                                  QStringLiteral("Fredoka-Regular"), 18, switchRow));
    switchLayout->addStretch();
    m_watermarkSwitch = new TintedSwitch(switchTint, switchRow);
    m_watermarkSwitch->setObjectName(QStringLiteral("watermarkSwitch"));
    m_watermarkSwitch->setChecked(true);
    connect(m_watermarkSwitch, &QAbstractButton::toggled, this, &ResultView::setShowWatermark);
    switchLayout->addWidget(m_watermarkSwitch);
    layout->addWidget(switchRow);
    layout->addStretch();

    layout->addWidget(
        ThemeStyle::makeLabel(localized(QStringLiteral("Share it")), QStringLiteral("Fredoka-SemiBold"), 24, this));
    auto* shareHolder = new QWidget(this);
    auto* shareLayout = new QHBoxLayout(shareHolder);
    shareLayout->setContentsMargins(30, 10, 30, 10);
    // The row reads the share picture at each tap, so a picture rendered later is shared by the next tap.
    m_shareRowModel = new ShareCircleButtonsModel(
        appManager, socialManager, analyticsManager, PlatformSet::current().photoLibrary,
        [this] { return m_imageToShare; }, this);
    m_shareRow = new ShareCircleButtonsView(*m_shareRowModel, QSize(60, 60), PlatformSet::current().urlOpener,
                                            AlertPresenter::desktop(), shareHolder);
    shareLayout->addWidget(m_shareRow);
    layout->addWidget(shareHolder);

    // Covers the row and 10 points around it until the first share picture is under way.
    m_renderingOverlay = new QWidget(shareHolder);
    m_renderingOverlay->setObjectName(QStringLiteral("renderingOverlay"));
    AppStyle::setBackground(*m_renderingOverlay, shareRowOverlay, 20);
    auto* overlayLayout = new QHBoxLayout(m_renderingOverlay);
    overlayLayout->addStretch();
    auto* spinner = new ActivityIndicatorView(m_renderingOverlay);
    spinner->setColor(Qt::white);
    spinner->startAnimating();
    overlayLayout->addWidget(spinner);
    overlayLayout->addWidget(ThemeStyle::makeLabel(localized(QStringLiteral("Share card creation...")),
                                                   QStringLiteral("Fredoka-Medium"), 18, m_renderingOverlay));
    overlayLayout->addStretch();
    // The filter reads m_shareRow and m_renderingOverlay, which have no initial value, so it goes
    // in only after both are set.
    shareHolder->installEventFilter(this);

    // Connected before setGeneration starts a load, so that even a picture reported at once
    // reaches takeLoadedImage.
    connect(m_picture, &RemoteImageView::pictureLoaded, this, &ResultView::takeLoadedImage);
    connect(&m_imageCapturingViewModel, &ImageCapturingViewModel::imageChanged, this, &ResultView::receiveCapture);
    receiveCapture(m_imageCapturingViewModel.image());
    connect(&m_appManager, &AppManager::generationThemesChanged, this, &ResultView::updateTitle);
    if (m_generation) {
        setGeneration(*m_generation);
    }
    updateTitle();
}

void ResultView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    QLinearGradient gradient = LinearGradient::style(GradientStyle::background);
    // Maps unit coordinates onto the filled rectangle, so the gradient scales with the view. The
    // plain colour beneath shows wherever the gradient is translucent.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    painter.fillRect(rect(), gradient);
}

bool ResultView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_shareRow->parentWidget() && event->type() == QEvent::Resize) {
        // The overlay is in no layout, so it is sized here. The row's side margins are 30, so an
        // inset of 20 leaves 10 points around it: a holder 335 x 80 gets an overlay 295 x 80.
        m_renderingOverlay->setGeometry(m_shareRow->parentWidget()->rect().adjusted(20, 0, -20, 0));
        m_renderingOverlay->raise();
    }
    return HostedView::eventFilter(watched, event);
}

// Each appearance with a generation adds a subscription and onDisappear clears them, so the two
// calls have to alternate: two appearances in a row would leave two callbacks running.
void ResultView::onAppear()
{
    m_analyticsManager.send(QStringLiteral("generation_theme_screen"));
    if (m_generation) {
        followGeneration(m_generation->id);
    }
    takeLoadedImage();
}

// Runs on pictureLoaded and from onAppear, so it may find the picture not loaded yet; it then
// leaves the work to the signal.
void ResultView::takeLoadedImage()
{
    if (m_picture->state() != RemoteImageView::State::loaded) {
        return;
    }
    // A view of the picture at its own size, not the square's, so the share picture draws from every pixel.
    auto pictureView = std::make_unique<QLabel>();
    pictureView->setPixmap(QPixmap::fromImage(m_picture->picture()));
    pictureView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_loadedImage = View::snapshot(std::move(pictureView));
    renderShareImage();
}

void ResultView::onDisappear()
{
    m_viewModel.cancellables.clear();
}

// A missing document or one not yet completed is passed over, so the shown picture stays until a
// completed version comes. The callback captures the view; its subscription is held by a member
// and is destroyed with it.
void ResultView::followGeneration(const QString& id)
{
    // An error ends the following; the screen keeps the generation it has.
    m_viewModel.cancellables.push_back(m_appManager.firestoreService().generationPublisher(id).subscribe(
        [this](const std::optional<Generation>& value) {
            if (value && value->status == GenerationStatus::completed) {
                setGeneration(*value);
            }
        },
        [](const BackendError&) {}));
}

// Serves the first generation and each followed version. The title changes at once, while the new
// picture reaches the share card only after pictureLoaded.
void ResultView::setGeneration(const Generation& generation)
{
    m_generation = generation;
    m_picture->setRemoteUrl(generation.url ? std::optional(QUrl(*generation.url)) : std::nullopt);
    updateTitle();
}

// Empty when there is no generation, when the themes are not there yet, or when none of them has
// the generation's theme id.
QString ResultView::themeTitle() const
{
    const auto& themes = m_appManager.generationThemes();
    if (!m_generation || !themes) {
        return {};
    }
    const auto theme = std::ranges::find(*themes, m_generation->themeId, &GenerationTheme::id);
    return theme == themes->end() ? QString() : theme->title;
}

void ResultView::updateTitle()
{
    m_title->setFullText(themeTitle());
}

// Called by the switch and by outside callers. setChecked can emit toggled and come back here, so
// m_showWatermark is set first and the nested call ends at the comparison. With no picture loaded
// nothing is rendered, but the choice is kept for the next render.
void ResultView::setShowWatermark(bool show)
{
    if (show == m_showWatermark) {
        return;
    }
    m_showWatermark = show;
    m_watermarkSwitch->setChecked(show);
    m_badge->setVisible(show);
    renderShareImage();
}

QImage ResultView::drawShareImage(const QImage& loaded, bool watermark, double scale)
{
    // The size is in pixels: 1065 x 1245 at scale 3. The device pixel ratio set next lets the
    // drawing below stay in points.
    QImage image((shareImageSize * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on the card: (355 - 300) / 2 and (415 - 300) / 2 put the corner at (27.5, 57.5).
    const QRectF frame((shareImageSize.width() - sharePictureSide) / 2,
                       (shareImageSize.height() - sharePictureSide) / 2, sharePictureSide, sharePictureSide);
    // Aspect fill without a clip: a picture that is not square reaches past its frame.
    const QSizeF filled = QSizeF(loaded.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    // A 400 x 300 picture fills 400 x 300 points, 50 past the frame on either side: it runs from
    // -22.5 to 377.5, and the card's edges cut it off.
    painter.drawImage(QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), loaded);
    if (watermark) {
        const auto sizes = WatermarkView::Sizes::standard();
        const double badgeWidth = WatermarkView::badgeSize(sizes).width();
        // The frame's top-right corner is (327.5, 57.5), so a badge 100 wide gets the point
        // (217.5, 67.5), the same 10-point inset as on screen.
        WatermarkView::paintBadge(painter, frame.topRight() + QPointF(-10 - badgeWidth, 10), sizes);
    }
    return image;
}

void ResultView::renderShareImage()
{
    if (!m_loadedImage) {
        return;
    }
    // At the phone's scale: the card is shared and saved as pixels, larger than the picture inside it.
    const double scale = UIScreen::mainScale(this);
    // The callback holds its own copies of the picture and the flag, so it draws with the values
    // of this call.
    m_imageCapturingViewModel.render([loaded = *m_loadedImage, watermark = m_showWatermark, scale] {
        return drawShareImage(loaded, watermark, scale);
    });
    m_imageToShare = m_imageCapturingViewModel.image();
    m_imageIsRendering = false;
    // Nothing shows the overlay again, so later renders leave the share row uncovered.
    m_renderingOverlay->hide();
}

// An empty capture does not wipe a picture that is ready to share. It only asks for a render when
// there is none, and that returns at once while no picture has been loaded.
void ResultView::receiveCapture(const std::optional<QImage>& image)
{
    if (image) {
        m_imageToShare = image;
    } else if (!m_imageToShare) {
        renderShareImage();
    }
}

// Only one way out is taken: the callback given at construction or, without one, the signal.
void ResultView::close()
{
    if (m_dismissNavigation) {
        m_dismissNavigation();
        return;
    }
    emit dismissRequested();
}
