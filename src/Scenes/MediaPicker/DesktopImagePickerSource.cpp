#include "Scenes/MediaPicker/DesktopImagePickerSource.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/PlatformSet.h"
#include "Scenes/ThemeInputs/CameraView.h"

#include <QVBoxLayout>

DesktopImagePickerSource::DesktopImagePickerSource(std::shared_ptr<Camera> camera,
                                                   std::shared_ptr<PhotoLibraryPicker> photoLibrary)
    : m_camera(std::move(camera))
    , m_photoLibrary(std::move(photoLibrary))
{
}

std::shared_ptr<ImagePickerSource> DesktopImagePickerSource::shared()
{
    static const auto source =
        std::make_shared<DesktopImagePickerSource>(PlatformSet::current().camera, PhotoLibraryPicker::desktop());
    return source;
}

bool DesktopImagePickerSource::isSourceTypeAvailable(SourceType source) const
{
    return source == SourceType::photoLibrary || (m_camera && m_camera->isAvailable());
}

void DesktopImagePickerSource::pick(SourceType source, CameraDevice camera, QWidget* parent, Completion completion)
{
    if (source == SourceType::camera) {
        takePhoto(camera, parent, std::move(completion));
    } else {
        pickFromLibrary(parent, std::move(completion));
    }
}

void DesktopImagePickerSource::takePhoto(CameraDevice camera, QWidget* parent, Completion completion)
{
    // Without a camera nothing opens and nothing is said: the picker goes as if cancelled.
    if (!m_camera || !m_camera->isAvailable() || parent == nullptr) {
        Dispatch::onMain([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    // The photo is the user's to take: the camera view fills the picker's screen until its shutter or cancel.
    // The answers are posted: the picker's delegate may close the screen that holds the view.
    auto taken = std::make_shared<bool>(false);
    auto* view = new CameraView(
        *m_camera,
        [taken, completion](const ImageWrapper& photo) {
            *taken = true;
            Dispatch::onMain([completion, picture = *photo.image] { completion(Pick{picture}); });
        },
        parent, camera == CameraDevice::front ? CameraPosition::front : CameraPosition::back);
    if (!view->hasCamera()) {
        delete view;
        Dispatch::onMain([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    QObject::connect(view, &HostedView::dismissRequested, view, [view, taken, completion] {
        view->hide();
        view->deleteLater();
        if (!*taken) {
            Dispatch::onMain([completion] { completion(std::nullopt); });
        }
    });
    auto* layout = parent->layout() != nullptr ? parent->layout() : new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->show();
    view->setFocus();
}

void DesktopImagePickerSource::pickFromLibrary(QWidget* parent, Completion completion)
{
    m_photoLibrary->pickImage(
        parent, [library = m_photoLibrary, completion = std::move(completion)](std::optional<PhotosPickerItem> picked) {
            if (!picked) {
                completion(std::nullopt);
                return;
            }
            // A file that cannot be read, is too large to be a picture or is no picture gives a null picture,
            // which the screen reports. A large photo takes a while to decode: off the main thread.
            library->loadData(*picked, [completion](std::optional<QByteArray> data) {
                Dispatch::onGlobal([completion, data = std::move(data)]() mutable {
                    Image picture = data ? Image::decode(*data) : Image();
                    Dispatch::onMain([completion = std::move(completion), picture = std::move(picture)] {
                        completion(Pick{picture});
                    });
                });
            });
        });
}
