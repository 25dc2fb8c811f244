#pragma once

#include "Models/Generation.h"
#include "Scenes/Sharing/ShareCard/ImageCapturingViewModel.h"
#include "Services/DocumentStream.h"
#include "UIComponents/Framework/HostingController.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

class AnalyticsManager;
class AppManager;
class RemoteImageView;
class QAbstractButton;
class ShrinkingLabel;
class ShareCircleButtonsModel;
class ShareCircleButtonsView;
class SocialManager;
class WatermarkView;

// Holds the screen's subscription to its generation's document.
class ResultViewMV {
public:
    std::vector<Subscription> cancellables;
};

// The result of one themed generation, full screen: the theme's title, the picture with the badge, the
// "Show watermark" switch and the share row. While shown it follows the generation's document and takes
// every completed version of it; it renders the share picture (355 x 415 points) the share row shares.
class ResultView : public HostedView {
    Q_OBJECT

public:
    static constexpr QSizeF shareImageSize{355, 415};
    static constexpr double sharePictureSide = 300;
    static inline const QColor switchTint{62, 209, 112};

    ResultView(AppManager& appManager, SocialManager& socialManager, AnalyticsManager& analyticsManager,
               std::optional<Generation> generation, std::function<void()> dismissNavigation,
               QWidget* parent = nullptr);

    void onAppear() override;
    void onDisappear() override;

    const std::optional<Generation>& generation() const { return m_generation; }
    QString themeTitle() const;
    bool showWatermark() const { return m_showWatermark; }
    void setShowWatermark(bool show);
    bool imageIsRendering() const { return m_imageIsRendering; }
    const std::optional<QImage>& loadedImage() const { return m_loadedImage; }
    const std::optional<QImage>& imageToShare() const { return m_imageToShare; }
    bool isFollowing() const { return !m_viewModel.cancellables.empty(); }

    RemoteImageView* picture() const { return m_picture; }
    ShrinkingLabel* title() const { return m_title; }
    QAbstractButton* watermarkSwitch() const { return m_watermarkSwitch; }
    QAbstractButton* closeButton() const { return m_closeButton; }
    ShareCircleButtonsView* shareRow() const { return m_shareRow; }

    // The share picture of `loaded`, with or without the badge, at `scale` pixels per point.
    static QImage drawShareImage(const QImage& loaded, bool watermark, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followGeneration(const QString& id);
    void setGeneration(const Generation& generation);
    void updateTitle();
    // Takes the shown picture as the share picture's source; runs at each appearance of a loaded picture.
    void takeLoadedImage();
    void renderShareImage();
    void receiveCapture(const std::optional<QImage>& image);
    void close();

    AppManager& m_appManager;
    AnalyticsManager& m_analyticsManager;
    ResultViewMV m_viewModel;
    std::function<void()> m_dismissNavigation;
    std::optional<Generation> m_generation;
    std::optional<QImage> m_loadedImage;
    ImageCapturingViewModel m_imageCapturingViewModel;
    bool m_imageIsRendering = true;
    std::optional<QImage> m_imageToShare;
    bool m_showWatermark = true;

    ShrinkingLabel* m_title;
    RemoteImageView* m_picture;
    WatermarkView* m_badge;
    QAbstractButton* m_watermarkSwitch;
    ShareCircleButtonsModel* m_shareRowModel;
    ShareCircleButtonsView* m_shareRow;
    QWidget* m_renderingOverlay;
    QAbstractButton* m_closeButton;
};
