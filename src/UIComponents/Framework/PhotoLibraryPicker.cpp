#include "UIComponents/Framework/PhotoLibraryPicker.h"

#include "Platform/Foundation/Dispatch.h"

#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

class FileDialogPhotoLibraryPicker final : public PhotoLibraryPicker {
public:
    void pickImage(QWidget* over, Completion completion) override
    {
        auto* dialog =
            new QFileDialog(over, QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setMimeTypeFilters({"image/jpeg", "image/png", "image/heic", "image/webp", "image/gif", "image/bmp"});
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
            const auto files = dialog->selectedFiles();
            std::optional<PhotosPickerItem> picked;
            if (result == QDialog::Accepted && !files.isEmpty()) {
                picked = PhotosPickerItem{files.first()};
            }
            // Posted: the answer may close the screen that holds the dialog, which must not go while it
            // is still emitting.
            Dispatch::onMain([completion, picked = std::move(picked)] { completion(picked); });
        });
        dialog->open();
    }

    std::optional<QByteArray> loadData(const PhotosPickerItem& item) override
    {
        QFile file(item.filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        QByteArray data = file.readAll();
        if (data.isEmpty()) {
            return std::nullopt;
        }
        return data;
    }
};

} // namespace

std::shared_ptr<PhotoLibraryPicker> PhotoLibraryPicker::desktop()
{
    static const auto picker = std::make_shared<FileDialogPhotoLibraryPicker>();
    return picker;
}
