#include "Scenes/MediaPicker/DesktopImagePickerSource.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/PlatformSet.h"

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
        takePhoto(camera, std::move(completion));
    } else {
        pickFromLibrary(parent, std::move(completion));
    }
}

void DesktopImagePickerSource::takePhoto(CameraDevice camera, Completion completion)
{
    std::shared_ptr<CameraSession> session =
        m_camera->openSession(camera == CameraDevice::front ? CameraPosition::front : CameraPosition::back);
    if (!session) {
        Dispatch::onMain([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    session->start({});
    session->capturePhoto(
        [session, completion = std::move(completion)](std::expected<Image, CameraError> photo) mutable {
            completion(photo ? std::optional(Pick{std::move(*photo)}) : std::nullopt);
            // The session is let go on a later turn, not inside its own capture signal.
            Dispatch::onMain([session = std::move(session)] {});
        });
}

void DesktopImagePickerSource::pickFromLibrary(QWidget* parent, Completion completion)
{
    m_photoLibrary->pickImage(
        parent, [library = m_photoLibrary, completion = std::move(completion)](std::optional<PhotosPickerItem> picked) {
            if (!picked) {
                completion(std::nullopt);
                return;
            }
            // A file that cannot be read or is no picture gives a null picture, which the screen reports.
            const std::optional<QByteArray> data = library->loadData(*picked);
            completion(Pick{data ? Image::decode(*data) : Image()});
        });
}
