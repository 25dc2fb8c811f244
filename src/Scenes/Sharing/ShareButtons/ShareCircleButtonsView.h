#pragma once

#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsModel.h"
#include "Scenes/Sharing/ShareSheetView.h"
#include "UIComponents/Styles/GrowingCircleButton.h"

#include <QPointer>
#include <QWidget>

class AlertPresenter;
class UrlOpener;

// The row of three round share buttons (Instagram, download, more), 60 points high with 20 points between
// the buttons; shows the share sheet and the photo-library permission alert while the model asks for them.
class ShareCircleButtonsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 60;
    static constexpr int buttonSpacing = 20;

    ShareCircleButtonsView(ShareCircleButtonsModel& model, QSize imageSize, std::shared_ptr<UrlOpener> urlOpener,
                           std::shared_ptr<AlertPresenter> alerts, QWidget* parent = nullptr);

    GrowingCircleButton* instagramButton() const { return m_instagramButton; }
    GrowingCircleButton* downloadButton() const { return m_downloadButton; }
    GrowingCircleButton* moreButton() const { return m_moreButton; }
    ShareSheetView* shareSheet() const { return m_shareSheet; }

private:
    GrowingCircleButton* makeButton(const QString& assetName, QSize imageSize);
    void presentShareSheet(bool presented);
    void presentPermissionAlert(bool presented);

    ShareCircleButtonsModel& m_model;
    std::shared_ptr<UrlOpener> m_urlOpener;
    std::shared_ptr<AlertPresenter> m_alerts;
    QPointer<GrowingCircleButton> m_instagramButton;
    QPointer<GrowingCircleButton> m_downloadButton;
    QPointer<GrowingCircleButton> m_moreButton;
    QPointer<ShareSheetView> m_shareSheet;
};
