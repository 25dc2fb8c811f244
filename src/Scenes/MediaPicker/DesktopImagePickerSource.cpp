#include "Scenes/MediaPicker/DesktopImagePickerSource.h"

#include "Platform/Dispatch.h"
#include "Platform/Media/QtStillCamera.h"

#include <QFileDialog>
#include <QStandardPaths>

DesktopImagePickerSource::DesktopImagePickerSource(std::shared_ptr<StillCamera> camera)
    : m_camera(std::move(camera))
{
}

std::shared_ptr<ImagePickerSource> DesktopImagePickerSource::shared()
{
    static const auto source = std::make_shared<DesktopImagePickerSource>(std::make_shared<QtStillCamera>());
    return source;
}

bool DesktopImagePickerSource::isSourceTypeAvailable(SourceType source) const
{
    return source == SourceType::photoLibrary || (m_camera && m_camera->isAvailable());
}

void DesktopImagePickerSource::pick(SourceType source, CameraDevice camera, QWidget* parent, Completion completion)
{
    if (source == SourceType::camera) {
        const auto device = camera == CameraDevice::front ? StillCamera::Device::front : StillCamera::Device::rear;
        m_camera->capture(device, [completion = std::move(completion)](std::expected<QImage, QString> picture) {
            completion(picture ? std::optional(Pick{Image(*picture)}) : std::nullopt);
        });
        return;
    }
    auto* dialog =
        new QFileDialog(parent, QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                        QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.webp *.bmp *.gif)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [completion, answered](const QString& path) {
        *answered = true;
        Dispatch::onMain([completion, path] { completion(Pick{Image::load(path)}); });
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [completion, answered](int) {
        if (!*answered) {
            *answered = true;
            Dispatch::onMain([completion] { completion(std::nullopt); });
        }
    });
    dialog->open();
}
