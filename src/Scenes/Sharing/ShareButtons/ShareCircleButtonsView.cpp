/*
 * Lays out the round share buttons and carries the model's two flags to the screen. A tap goes
 * straight to the model; when the model signals a change of flag, this view opens or closes the
 * share sheet, or presents the permission alert. As either one closes, the view writes false back
 * to the model, so the flags follow what is on screen. The view holds the model by reference and
 * does not own it, so the model has to outlive the row's use of it.
 */
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsView.h"

#include "Platform/Device/UrlOpener.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/Sharing/ShareSheetView.h"
#include "UIComponents/Framework/AlertPresenter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ShareCircleButtonsView::ShareCircleButtonsView(ShareCircleButtonsModel& model, QSize imageSize,
                                               std::shared_ptr<UrlOpener> urlOpener,
                                               std::shared_ptr<AlertPresenter> alerts, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_urlOpener(std::move(urlOpener))
    , m_alerts(std::move(alerts))
{
    setFixedHeight(rowHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(buttonSpacing);
    m_instagramButton = makeButton(QStringLiteral("instagram"), imageSize);
    m_downloadButton = makeButton(QStringLiteral("download"), imageSize);
    m_moreButton = makeButton(QStringLiteral("share_more"), imageSize);
    // The equal stretches before and after the buttons keep the group centred however wide the row
    // becomes.
    row->addStretch();
    for (GrowingCircleButton* button : {m_instagramButton.data(), m_downloadButton.data(), m_moreButton.data()}) {
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);

    connect(m_instagramButton, &QAbstractButton::clicked, &m_model, &ShareCircleButtonsModel::instagramTapped);
    connect(m_downloadButton, &QAbstractButton::clicked, &m_model, &ShareCircleButtonsModel::downloadTapped);
    connect(m_moreButton, &QAbstractButton::clicked, &m_model, &ShareCircleButtonsModel::moreTapped);
    // The view acts on change signals and does not read the flags here, so a flag that is already
    // true when the row is built opens nothing.
    connect(&m_model, &ShareCircleButtonsModel::shareSheetPresentedChanged, this,
            &ShareCircleButtonsView::presentShareSheet);
    connect(&m_model, &ShareCircleButtonsModel::noAccessGalleryAlertPresentedChanged, this,
            &ShareCircleButtonsView::presentPermissionAlert);
}

// A missing asset gives an empty picture of the same frame.
GrowingCircleButton* ShareCircleButtonsView::makeButton(const QString& assetName, QSize imageSize)
{
    auto* button = new GrowingCircleButton(GrowingCircleButtonStyle{GrowingCircleButtonStyle::Scheme::clear}, this);
    button->setObjectName(assetName);
    const AssetImage image = AssetCatalog::named(assetName);
    // A new pixmap holds undefined pixels until it is filled, and the transparent fill is what
    // remains when the asset is missing.
    QPixmap stretched(imageSize);
    stretched.fill(Qt::transparent);
    if (!image.isEmpty()) {
        // The aspect ratio is given up to fill the frame exactly: a 100 x 50 asset in a 60 x 60
        // frame comes out 60 x 60.
        stretched =
            QPixmap::fromImage(image.image.bitmap().scaled(imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    button->setIcon(QIcon(stretched));
    button->setIconSize(imageSize);
    return button;
}

// With a picture the sheet offers it as its one item; without one the sheet is empty.
void ShareCircleButtonsView::presentShareSheet(bool presented)
{
    if (!presented) {
        // The pointer turns null once the sheet has deleted itself, so a late false finds nothing
        // to close.
        if (m_shareSheet) {
            m_shareSheet->close();
        }
        return;
    }
    std::vector<QVariant> items;
    if (const auto picture = m_model.imageToShare()) {
        items.emplace_back(*picture);
    }
    // With no excluded activities both actions are visible, and with no callback the outcome goes
    // unreported; this view only needs to know that the sheet has ended.
    m_shareSheet = new ShareSheetView(std::move(items), {}, {}, this);
    m_shareSheet->setAttribute(Qt::WA_DeleteOnClose);
    // QDialog emits finished for accepted and rejected endings alike, so saving, copying and
    // cancelling all clear the flag.
    connect(m_shareSheet, &QDialog::finished, &m_model, [this] { m_model.setShareSheetPresented(false); });
    // open() returns at once, unlike exec(), so the model's signal is not held up while the sheet
    // is shown.
    m_shareSheet->open();
}

// Each button clears the flag as the alert closes; the alert has no other way to close.
void ShareCircleButtonsView::presentPermissionAlert(bool presented)
{
    if (!presented) {
        return;
    }
    // The handlers are handed to the presenter and may run after the model is gone, hence the
    // guarded pointer instead of m_model.
    const auto closed = [model = QPointer(&m_model)] {
        if (model) {
            model->setNoAccessGalleryAlertPresented(false);
        }
    };
    Alert alert{.style = Alert::Style::alert,
                .title = localized(ShareCircleButtonsModel::permissionAlertTitle),
                .message = localized(ShareCircleButtonsModel::permissionAlertMessage),
                .actions = {}};
    // Without a settings address the alert offers Cancel alone. The handler holds its own share of
    // the opener and a copy of the address, so it does not depend on this view still existing.
    if (const auto settings = ShareCircleButtonsModel::settingsUrl()) {
        alert.actions.push_back({.title = localized(ShareCircleButtonsModel::settingsActionTitle),
                                 .role = AlertAction::Role::normal,
                                 .handler = [closed, opener = m_urlOpener, url = *settings] {
                                     opener->open(url);
                                     closed();
                                 }});
    }
    alert.actions.push_back({.title = localized(ShareCircleButtonsModel::cancelActionTitle),
                             .role = AlertAction::Role::cancel,
                             .handler = closed});
    m_alerts->present(this, std::move(alert));
}
