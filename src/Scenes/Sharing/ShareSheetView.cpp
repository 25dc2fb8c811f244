/*
 * Offers the given items for saving to files or copying to the clipboard, and reports the outcome
 * once through the callback. Saving turns each item into bytes, asks for a path and writes the
 * file; copying takes the first item. A finished or abandoned action goes through finish(), which
 * reports and then closes the dialog, while a dismissal of the window is reported by the handler
 * of rejected. A failed write does neither: the sheet stays open with the error shown. The save
 * question runs its own event loop, so the sheet may be gone when it returns.
 */
#include "Scenes/Sharing/ShareSheetView.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Logging/LogLibrary.h"
#include "UIComponents/Framework/FileDialogs.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <memory>

namespace {

QString askWhereToSave(QWidget& parent, const QString& suggestedPath)
{
    // A window of its own, owned here: the sheet that asks can be closed, and deleted, while the dialog runs
    // its own event loop, and deleting the dialog with it would also free the message box on the dialog's
    // stack that may be asking whether to replace a file. A sheet that goes ends the question instead.
    const bool isText = suggestedPath.endsWith(QLatin1String(".txt"));
    const std::unique_ptr<QFileDialog> dialog(
        FileDialogs::make(nullptr, localized(QStringLiteral("shareSheet.saveCopy")), suggestedPath,
                          isText ? QStringLiteral("Text (*.txt)") : QStringLiteral("PNG (*.png)")));
    FileDialogs::fitToScreen(*dialog, &parent);
    // The dialog is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(&parent, &QObject::destroyed, dialog.get(), [asking = dialog.get()] { asking->reject(); });
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(isText ? QStringLiteral("txt") : QStringLiteral("png"));
    // exec() blocks here until the user answers or the sheet's destruction rejects the dialog.
    // Either refusal comes back as an empty path.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList chosen = dialog->selectedFiles();
    return accepted && !chosen.isEmpty() ? chosen.front() : QString();
}

// The file bytes of a shared item: PNG for a picture, UTF-8 for a text.
std::optional<QByteArray> fileBytes(const QVariant& item)
{
    // A null picture passes the type test but has nothing to encode, so it falls through and gives
    // no bytes.
    if (item.canConvert<QImage>() && !item.value<QImage>().isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !item.value<QImage>().save(&buffer, "PNG")) {
            return std::nullopt;
        }
        return png;
    }
    if (item.typeId() == QMetaType::QString) {
        // An empty text still yields a value, an empty byte array, and is saved as an empty file;
        // only a missing value makes the caller skip the item.
        return item.toString().toUtf8();
    }
    return std::nullopt;
}

} // namespace

// Counts up from 1 until a name is unused: with corvel-1.png and corvel-2.png present, the result
// is corvel-3.png. The name is a suggestion and nothing is created to reserve it.
QString ShareSheetView::freeFileName(const QString& folder, const QString& suffix)
{
    const QDir directory(folder);
    for (int number = 1;; ++number) {
        const QString path = directory.filePath(QStringLiteral("corvel-%1.%2").arg(number).arg(suffix));
        // exists() follows links and is false for one whose target is gone, so the link test keeps
        // such a name from being taken as free.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            return path;
        }
    }
}

ShareSheetView::ShareSheetView(std::vector<QVariant> activityItems, QStringList excludedActivityTypes,
                               Callback callback, QWidget* parent)
    : QDialog(parent)
    , m_activityItems(std::move(activityItems))
    , m_excludedActivityTypes(std::move(excludedActivityTypes))
    , m_callback(std::move(callback))
    , m_saveLocation(askWhereToSave)
{
    setWindowTitle(localized(QStringLiteral("shareSheet.title")));
    auto* layout = new QVBoxLayout(this);
    m_saveButton = new QPushButton(localized(QStringLiteral("shareSheet.saveCopy")), this);
    m_copyButton = new QPushButton(localized(QStringLiteral("shareSheet.copy")), this);
    auto* cancel = new QPushButton(localized(QStringLiteral("common.cancel")), this);
    // An excluded activity is hidden, whereas a sheet without items shows its actions disabled.
    m_saveButton->setVisible(!m_excludedActivityTypes.contains(saveActivity));
    m_copyButton->setVisible(!m_excludedActivityTypes.contains(copyActivity));
    const bool hasItems = !m_activityItems.empty();
    m_saveButton->setEnabled(hasItems);
    m_copyButton->setEnabled(hasItems);
    m_saveErrorLabel = new QLabel(this);
    // The message contains a path and a system reason; as plain text, any markup characters in
    // them appear literally.
    m_saveErrorLabel->setTextFormat(Qt::PlainText);
    m_saveErrorLabel->setWordWrap(true);
    m_saveErrorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_saveErrorLabel->hide();
    layout->addWidget(m_saveErrorLabel);
    layout->addWidget(m_saveButton);
    layout->addWidget(m_copyButton);
    layout->addSpacing(8);
    layout->addWidget(cancel);
    // A column of full-width actions, as wide as a phone's share sheet leaves them.
    setMinimumWidth(320);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(8);
    for (QPushButton* button : {m_saveButton.data(), m_copyButton.data(), cancel}) {
        button->setMinimumHeight(50);
    }
    cancel->setFlat(true);

    connect(m_saveButton, &QPushButton::clicked, this, &ShareSheetView::saveCopy);
    connect(m_copyButton, &QPushButton::clicked, this, &ShareSheetView::copyToClipboard);
    // The cancel button ends through finish() with an empty activity, so the dialog closes as
    // accepted and the rejected handler below does not run.
    connect(cancel, &QPushButton::clicked, this, [this] { finish({}, false); });
    // Covers dismissals that bypass the buttons, such as the Escape key. Taking the callback out
    // before calling it means it cannot be called a second time.
    connect(this, &QDialog::rejected, this, [this] {
        if (m_callback) {
            // Closed without an activity.
            std::exchange(m_callback, {})(std::nullopt, false, std::nullopt, std::nullopt);
        }
    });
}

void ShareSheetView::saveCopy()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    for (std::size_t index = 0; index < m_activityItems.size(); ++index) {
        const auto bytes = fileBytes(m_activityItems[index]);
        if (!bytes) {
            continue;
        }
        const bool isText = m_activityItems[index].typeId() == QMetaType::QString;
        const QPointer<ShareSheetView> alive(this);
        // The free name is looked up anew for each item, after the previous one was written: once
        // corvel-1.png is saved in the folder, the next picture is offered corvel-2.png.
        const QString path =
            m_saveLocation(*this, freeFileName(folder, isText ? QStringLiteral("txt") : QStringLiteral("png")));
        // No member may be touched before this test, because the file dialog's event loop can have
        // deleted the sheet.
        if (alive.isNull()) {
            return; // the sheet was closed and deleted while the file dialog asked
        }
        // Declining one file ends the whole action as not completed; files already written for
        // earlier items stay.
        if (path.isEmpty()) {
            finish(saveActivity, false);
            return;
        }
        if (auto written = FileSystem::writeAtomically(path, *bytes); !written) {
            // The callback is kept and the sheet stays open, so the user can try again; a new
            // attempt starts from the first item.
            tellNotSaved(path, written.error());
            return;
        }
    }
    finish(saveActivity, true);
}

void ShareSheetView::copyToClipboard()
{
    if (m_activityItems.empty()) {
        finish(copyActivity, false);
        return;
    }
    // Just the first item is copied, because each call that sets the clipboard replaces its
    // contents.
    const QVariant& item = m_activityItems.front();
    if (item.canConvert<QImage>() && !item.value<QImage>().isNull()) {
        QGuiApplication::clipboard()->setImage(item.value<QImage>());
    } else {
        QGuiApplication::clipboard()->setText(item.toString());
    }
    finish(copyActivity, true);
}

void ShareSheetView::tellNotSaved(const QString& path, const QString& reason)
{
    Log::error(QStringLiteral("The copy could not be saved to %1: %2").arg(path, reason));
    // The two-argument arg() fills both places in one pass, so a percent sign and digit inside the
    // path are not taken for a placeholder.
    m_saveErrorLabel->setText(localized(QStringLiteral("shareSheet.error.notSaved")).arg(path, reason));
    m_saveErrorLabel->show();
}

// An empty activity is reported as no activity. The callback runs before accept(), so it is told
// the outcome before the dialog signals that it has finished.
void ShareSheetView::finish(const QString& activity, bool completed)
{
    if (auto callback = std::exchange(m_callback, {})) {
        callback(activity.isEmpty() ? std::nullopt : std::optional(activity), completed, std::nullopt, std::nullopt);
    }
    accept();
}
