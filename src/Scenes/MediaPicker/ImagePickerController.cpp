/*
 * Dims the screen underneath and, on the first appearance, asks the source for one picture, then
 * passes the answer to the delegate as either a finished pick or a cancel. Source type and camera
 * device are read at that moment, so later changes do not reach the request.
 */
#include "Scenes/MediaPicker/ImagePickerController.h"

#include "UIComponents/Style/AppStyle.h"

#include <QPointer>

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    // A delegate that overrides this has to dismiss the picker itself.
    picker.dismissItself();
}

ImagePickerController::ImagePickerController(std::shared_ptr<ImagePickerSource> source, QObject* parent)
    : ViewController(parent)
    , m_source(std::move(source))
{
}

void ImagePickerController::setAccessibilityIdentifier(std::optional<QString> identifier)
{
    m_accessibilityIdentifier = std::move(identifier);
    view()->setAccessibleName(m_accessibilityIdentifier.value_or(QString()));
}

QWidget* ImagePickerController::loadView()
{
    auto* backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("imagePicker"));
    // The screen underneath stays visible, dimmed, while the desktop's picker is open.
    AppStyle::setBackground(*backdrop, AppStyle::dimming());
    return backdrop;
}

void ImagePickerController::viewDidAppear()
{
    // The source is asked once, however often the picker appears.
    if (m_asked) {
        return;
    }
    // Set before the call, so an appearance during the pick cannot ask again.
    m_asked = true;
    m_source->pick(m_sourceType, m_cameraDevice, view(),
                   [self = QPointer(this)](std::optional<ImagePickerSource::Pick> pick) {
                       // The delegate is a raw pointer, unlike the tracked picker, so it must
                       // outlive the pending answer.
                       if (!self || !self->m_delegate) {
                           return;
                       }
                       if (pick) {
                           self->m_delegate->imagePickerControllerDidFinishPicking(*self, *pick);
                       } else {
                           self->m_delegate->imagePickerControllerDidCancel(*self);
                       }
                   });
}
