/*
 * Shows a live camera preview and takes one photo from it. The constructor opens the session and
 * streams frames into a label; takePhoto asks the same session for a still, wraps it and passes it
 * to the handler, then asks to be dismissed. Two flags guard the shutter: m_capturing while a shot
 * is under way and m_tookPhoto once one has been delivered. Without a session the view shows a
 * message and cancelling is all that is left.
 */
#include "Scenes/ThemeInputs/CameraView.h"

#include "UIComponents/Style/AppStyle.h"

#include "Extensions/UIKit/UIColor.h"
#include "Managers/LoggerManager.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Style/AppFont.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CameraView::CameraView(Camera& camera, PhotoHandler selectedImage, QWidget* parent, CameraPosition position)
    : HostedView(parent)
    , m_session(camera.openSession(position))
    , m_selectedImage(std::move(selectedImage))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    m_preview = new QLabel(this);
    m_preview->setAlignment(Qt::AlignCenter);
    // The label also carries the message about a missing camera, so its text is taken literally
    // and never read as markup.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    AppStyle::setTextColor(*m_preview, AppStyle::text());
    m_preview->setFont(AppFont::named(QStringLiteral("Fredoka-Medium"), 20));
    // A label holding a pixmap asks for at least the pixmap's size. Ignoring that hint lets the
    // layout alone set the size; otherwise each scaled frame would keep the label from shrinking.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_preview, 1);

    // The keyboard can only close or shoot: the button it is on says so, and Escape finds Cancel by its name.
    setStyleSheet(QStringLiteral("QPushButton:focus { border: 2px solid %1; }").arg(UIColor::pink().name()));
    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(localized(QStringLiteral("Cancel")), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QAbstractButton::clicked, this, &HostedView::dismissRequested);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    m_shutterButton = new QPushButton(localized(QStringLiteral("camera.takePhoto")), this);
    connect(m_shutterButton, &QAbstractButton::clicked, this, &CameraView::takePhoto);
    buttons->addWidget(m_shutterButton);
    layout->addLayout(buttons);
    for (QAbstractButton* button : {m_cancelButton, m_shutterButton}) {
        button->setMinimumSize(AppStyle::minimumTapSide, AppStyle::minimumTapSide);
    }

    // This check comes after the buttons are built, so Cancel works without a camera. The early
    // return also keeps start from being called on a null session.
    if (!m_session) {
        m_preview->setText(localized(QStringLiteral("camera.unavailable")));
        m_shutterButton->hide();
        return;
    }
    // Frames can still arrive while the view is closing, so the closure holds a guarded pointer to
    // the label. Each frame is fitted whole into the label: a 1600 by 1200 frame in a label of 400
    // by 600 is drawn at 400 by 300.
    m_session->start(
        [preview = QPointer(m_preview), mirrored = position == CameraPosition::front](const QImage& frame) {
            if (preview) {
                // The front camera's preview is mirrored, like the platform's.
                preview->setPixmap(QPixmap::fromImage(frame.mirrored(mirrored, false))
                                       .scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
        });
}

void CameraView::takePhoto()
{
    // The button is not disabled during a shot, so repeated presses land here and are dropped,
    // also after a photo was delivered and the view is about to close.
    if (!m_session || m_capturing || m_tookPhoto) {
        return;
    }
    m_capturing = true;
    // The answer may come after the view has been destroyed, so nothing of it is touched before
    // the guarded pointer is tested.
    m_session->capturePhoto([self = QPointer(this)](std::expected<Image, CameraError> photo) {
        if (!self) {
            return;
        }
        // Cleared before the result is examined; a failed shot would otherwise block the shutter
        // for good.
        self->m_capturing = false;
        // A shot that gave no picture leaves the camera open for another try.
        if (!photo || photo->isNull()) {
            LoggerManager::shared().log(
                QStringLiteral("Camera capture failed: ") +
                (photo ? QStringLiteral("empty picture") : photo.error().localizedDescription()));
            return;
        }
        // Set before the handler runs, so a press that arrives during the handler or the closing
        // cannot deliver a second photo.
        self->m_tookPhoto = true;
        self->m_selectedImage(ImageWrapper::make(std::move(*photo)));
        emit self->dismissRequested();
    });
}
