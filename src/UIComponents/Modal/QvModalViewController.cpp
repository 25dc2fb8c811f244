/*
 * Builds a white card centred on a dimmed background and fills it for the chosen permission.
 * loadView creates the widgets and connects the buttons, so it has to run before viewDidLoad
 * styles them and before configure writes to them. Each appearance reports an event and configures
 * the card again, which lets one controller be shown with another template. The template steers
 * the texts, the illustration and the event names alike.
 */
#include "UIComponents/Modal/QvModalViewController.h"

#include "Extensions/CALayer.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Designable/DimmedView.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Modal/PermissionIllustrationView.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives keys such as "modal.cameraPermission.title". The middle part is the raw value of the case,
// so changing that string in the header also changes which texts are looked up.
QString modalKey(QvModalViewController::ModalTemplate modalTemplate, const char* part)
{
    return QStringLiteral("modal.") + rawValue(modalTemplate) + QLatin1Char('.') + QLatin1String(part);
}

} // namespace

QvModalViewController::QvModalViewController(AnalyticsManager& analyticsManager)
    : m_analyticsManager(analyticsManager)
{
}

// Sent bare when the card appears and with a suffix for a button, as in
// "cameraSettingsAlertClose_button". A case other than cameraPermission gets the gallery prefix.
QString QvModalViewController::analyticsPrefix(ModalTemplate modalTemplate)
{
    return modalTemplate == ModalTemplate::cameraPermission ? QStringLiteral("cameraSettingsAlert")
                                                            : QStringLiteral("gallerySettingsAlert");
}

QWidget* QvModalViewController::loadView()
{
    // Every widget below is a descendant of this root, so deleting the root deletes them all; the
    // member pointers own nothing.
    auto* root = new DimmedView;
    m_modalView = new QvDesignableView(root);
    m_modalView->setObjectName(QStringLiteral("modalView"));
    m_modalView->setBackgroundColor(Qt::white);
    m_modalView->setCornerRadius(24);
    m_closeButton = new QPushButton(QStringLiteral("✕"), m_modalView);
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(44, 44);
    // The card is white: its texts are dark.
    AppStyle::setButtonLook(*m_closeButton, {.title = AppStyle::navyBackground()});
    m_titleLabel = new QLabel(m_modalView);
    m_subtitleLabel = new QLabel(m_modalView);
    for (QLabel* label : {m_titleLabel, m_subtitleLabel}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // palette() hands out a constant reference, so the colour is changed on a copy, which
        // takes effect only once it is set back.
        QPalette dark = label->palette();
        dark.setColor(QPalette::WindowText, AppStyle::navyBackground());
        label->setPalette(dark);
    }
    m_containerView = new QWidget(m_modalView);
    m_actionButton = new QvButton(m_modalView);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setFixedHeight(56);
    connect(m_closeButton, &QPushButton::clicked, this, &QvModalViewController::closeButtonTapped);
    connect(m_actionButton, &QPushButton::clicked, this, &QvModalViewController::actionButtonTapped);

    auto* card = new QVBoxLayout(m_modalView);
    card->setContentsMargins(20, 12, 20, 24);
    card->addWidget(m_closeButton, 0, Qt::AlignRight);
    card->addWidget(m_titleLabel);
    card->addWidget(m_subtitleLabel);
    card->addWidget(m_containerView);
    card->addWidget(m_actionButton);
    auto* centring = new QVBoxLayout(root);
    centring->setContentsMargins(16, 16, 16, 16);
    // The equal stretches above and below take up the spare height and keep the card in the
    // middle; across, it may fill the root up to the 16-pixel margins.
    centring->addStretch();
    centring->addWidget(m_modalView);
    centring->addStretch();
    return root;
}

QAbstractButton* QvModalViewController::cancelButton() const
{
    return m_closeButton;
}

QAbstractButton* QvModalViewController::defaultButton() const
{
    return m_actionButton;
}

void QvModalViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    CALayer::applyShadowKeepingCorners(*m_modalView, CALayer::cardShadow());
    CALayer::applyShadowKeepingCorners(*m_actionButton, CALayer::cardShadow());
    m_actionButton->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 20));
}

void QvModalViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    m_analyticsManager.send(analyticsPrefix(m_template));
    configure();
}

void QvModalViewController::configure()
{
    m_titleLabel->setText(localized(modalKey(m_template, "title")));
    m_actionButton->setTitle(localized(modalKey(m_template, "button")));
    m_subtitleLabel->setText(localized(modalKey(m_template, "subtitle")));
    // Taken from the view's width at this moment: a view 400 wide gives a container 152 high.
    m_containerView->setFixedHeight(qRound(containerHeightShare * view()->width()));
    // A widget holds one layout at a time, so the old one must go before a new one is installed.
    // Deleting a layout leaves its widgets alive, which is why the old illustration is deleted
    // separately. On the first run there is neither, and both lines do nothing.
    delete m_containerView->layout();
    qDeleteAll(m_containerView->findChildren<PermissionIllustrationView*>(QString(), Qt::FindDirectChildrenOnly));
    // The cast gives both branches a common type; pointers to two sibling classes have none of
    // their own.
    PermissionIllustrationView* illustration = m_template == ModalTemplate::cameraPermission
                                                   ? static_cast<PermissionIllustrationView*>(new CameraPermissionView)
                                                   : new GalleryPermissionView;
    auto* pinned = new QVBoxLayout(m_containerView);
    pinned->setContentsMargins(0, 0, 0, 0);
    // Adding the illustration to the layout makes it a direct child of m_containerView, which is
    // where the next configure looks for it.
    pinned->addWidget(illustration);
}

void QvModalViewController::closeButtonTapped()
{
    m_analyticsManager.send(analyticsPrefix(m_template) + QStringLiteral("Close_button"));
    // The completion is read when dismiss runs this lambda, not at the tap, and an unset one is
    // skipped.
    dismiss([this] {
        if (m_dismissCompletion) {
            m_dismissCompletion();
        }
    });
}

void QvModalViewController::actionButtonTapped()
{
    m_analyticsManager.send(analyticsPrefix(m_template) + QStringLiteral("Allow_button"));
    // Runs the action completion alone; m_dismissCompletion belongs to the close button.
    dismiss([this] {
        if (m_actionCompletion) {
            m_actionCompletion();
        }
    });
}
