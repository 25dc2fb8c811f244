#include "UIComponents/Framework/PhotoLibraryPicker.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Logging/LogLibrary.h"
#include "UIComponents/Framework/FileDialogs.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

// The raster types the picture decoder reads, by name and file suffixes; offered when Qt has a plugin that
// reads one of their suffixes.
struct PictureType {
    const char* name;
    const char* suffixes;
};
constexpr std::array pictureTypes{
    PictureType{"JPEG", "*.jpg *.jpeg"}, PictureType{"PNG", "*.png"}, PictureType{"HEIC", "*.heic *.heif"},
    PictureType{"WebP", "*.webp"},       PictureType{"GIF", "*.gif"}, PictureType{"BMP", "*.bmp"},
};

bool isReadable(const PictureType& type, const QList<QByteArray>& readableFormats)
{
    const QStringList suffixes = QString::fromLatin1(type.suffixes).split(' ');
    return std::ranges::any_of(
        suffixes, [&](const QString& suffix) { return readableFormats.contains(suffix.mid(2).toLatin1()); });
}

// The platform's picker only hands over pictures it can show: a chosen file is read and decoded whole, off
// the main thread, before the dialog accepts it; one that is no picture, a type no decoder here reads or a
// picture that ends early is refused with a message over the dialog, which stays open for another choice.
class PictureFileDialog final : public QFileDialog {
public:
    PictureFileDialog(QWidget* over, const QString& directory)
        : QFileDialog(over != nullptr ? over->window() : nullptr, QString(), directory)
    {
        FileDialogs::prepare(*this, over);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder to open, a name that does not exist: the dialog's own handling.
        if (files.size() != 1 || !QFileInfo(files.front()).isFile()) {
            acceptHoldingThisDialog();
            return;
        }
        if (m_checking) {
            return;
        }
        m_checking = true;
        Dispatch::onGlobal([self = QPointer(this), path = files.front()] {
            const std::optional<QByteArray> bytes = PhotoLibraryPicker::readFile(path);
            const bool readable = bytes && !Image::decodeWhole(*bytes).isNull();
            Dispatch::onMain([self, path, readable] {
                if (self) {
                    self->checked(path, readable);
                }
            });
        });
    }

    void done(int result) override
    {
        // A question still open goes with the dialog, instead of staying over nothing.
        for (QMessageBox* box : findChildren<QMessageBox*>()) {
            box->done(QMessageBox::Cancel);
        }
        QFileDialog::done(result);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete && m_ownAccepts > 0) {
            m_freeAfterOwnAccept = true;
            return true;
        }
        return QFileDialog::event(event);
    }

private:
    // The dialog's own accept asks about a typed name that does not exist in a message box, a child of the
    // dialog that lives on this stack, in a loop of its own. A cancel meanwhile (the window closing over its
    // dialogs) closes the dialog, which frees itself on close: it is freed only once that stack has unwound.
    void acceptHoldingThisDialog()
    {
        ++m_ownAccepts;
        QFileDialog::accept();
        --m_ownAccepts;
        if (m_ownAccepts == 0 && m_freeAfterOwnAccept) {
            // Its freeing on close was asked for already, so asking again would do nothing.
            Dispatch::onMain([self = QPointer(this)] { delete self.data(); });
        }
    }

    void checked(const QString& path, bool readable)
    {
        m_checking = false;
        // Cancelled or chosen again meanwhile: that choice holds.
        if (!isVisible() || selectedFiles() != QStringList{path}) {
            return;
        }
        if (readable) {
            acceptHoldingThisDialog();
            return;
        }
        Log::error(QStringLiteral("The chosen file %1 is not a picture that can be read").arg(path));
        auto* message =
            new QMessageBox(QMessageBox::Warning, QString(),
                            localized(QStringLiteral("photoLibrary.error.notAPicture")), QMessageBox::Ok, this);
        message->setTextFormat(Qt::PlainText);
        message->setAttribute(Qt::WA_DeleteOnClose);
        message->open();
    }

    bool m_checking = false;
    int m_ownAccepts = 0;
    bool m_freeAfterOwnAccept = false;
};

class FileDialogPhotoLibraryPicker final : public PhotoLibraryPicker {
public:
    void pickImage(QWidget* over, Completion completion) override
    {
        FileDialogs::keepStateUnderHome();
        QFileDialog* dialog = new PictureFileDialog(over, m_folder);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = pictureFilters();
        dialog->setNameFilters(filters);
        dialog->selectNameFilter(filters.contains(m_filter) ? m_filter : filters.value(0));
        QObject::connect(dialog, &QFileDialog::finished, dialog, [this, dialog, completion](int result) {
            // The folder and the filter stay as the user left them, for the next pick of this run.
            m_folder = dialog->directory().absolutePath();
            m_filter = dialog->selectedNameFilter();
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

    void loadData(const PhotosPickerItem& item, DataCompletion completion) override
    {
        Dispatch::onGlobal([path = item.filePath, completion = std::move(completion)] {
            auto data = std::make_shared<std::optional<QByteArray>>(readFile(path));
            Dispatch::onMain([data, completion] { completion(std::move(*data)); });
        });
    }

private:
    // Touched on the main thread only, where the dialogs run.
    QString m_folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QString m_filter;
};

} // namespace

std::shared_ptr<PhotoLibraryPicker> PhotoLibraryPicker::desktop()
{
    static const auto picker = std::make_shared<FileDialogPhotoLibraryPicker>();
    return picker;
}

QStringList PhotoLibraryPicker::pictureFilters()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList eachType;
    QStringList allSuffixes;
    for (const PictureType& type : pictureTypes) {
        if (isReadable(type, readable)) {
            eachType << QStringLiteral("%1 (%2)").arg(QLatin1String(type.name), QLatin1String(type.suffixes));
            allSuffixes << QLatin1String(type.suffixes);
        }
    }
    return QStringList{QStringLiteral("All pictures (%1)").arg(allSuffixes.join(' '))} + eachType;
}

std::optional<QByteArray> PhotoLibraryPicker::readFile(const QString& path)
{
    QFile file(path);
    if (file.size() > maxFileBytes || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // A read allocates what it is asked for and keeps it: asked for the limit, each pick of a small picture
    // would hold 640 MiB. So the file's own size and a byte more are asked first, and only a file that grew
    // since is read on, to one byte past the limit, so that one grown past it is refused as well.
    const qint64 expectedBytes = file.size();
    QByteArray data = file.read(expectedBytes + 1);
    if (data.size() > expectedBytes) {
        data += file.read(maxFileBytes + 1 - data.size());
    }
    if (data.isEmpty() || data.size() > maxFileBytes) {
        return std::nullopt;
    }
    return data;
}
