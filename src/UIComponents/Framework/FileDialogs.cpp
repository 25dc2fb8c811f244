#include "UIComponents/Framework/FileDialogs.h"

#include "Platform/Foundation/Home.h"

#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTreeView>

namespace FileDialogs {

namespace {

// Ends a dialog whose asking widget went. The dialog may be asking a question of its own (a typed name
// that does not exist): that message box lives on the dialog's stack, inside its event loop, so deleting
// the dialog now would free it under that loop. The box is answered, the dialog rejected (its owner
// hears a cancel), and the dialog is freed on a later turn, once its stack has unwound.
void endForGoneAsker(QFileDialog& dialog)
{
    for (QMessageBox* box : dialog.findChildren<QMessageBox*>()) {
        box->done(QMessageBox::Cancel);
    }
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.reject();
    // Freed as a deferred delete, which a dialog answering its own question (the box's loop still on its
    // stack) holds back until that question has returned; a plain call on the next turn could run inside the
    // box's loop and free the box under it.
    dialog.deleteLater();
}

// The one placement of every file dialog: room to browse (smaller only on a smaller screen), its columns
// sized to what they show, centred over the app's window and moved as far as needed to lie wholly inside
// that screen's available area, frame included.
void place(QFileDialog& dialog, const QWidget* over)
{
    const QWidget* window = over != nullptr ? over->window() : nullptr;
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The Name column takes the room the others leave; they show their titles and contents whole, whatever
    // widths the dialog restored from its last use.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")); view != nullptr) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    const QRect available = screen->availableGeometry();
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    const QSize size = QSize(preferredWidth, preferredHeight).boundedTo(available.size() - frame);
    QRect placed(QPoint(), size + frame);
    placed.moveCenter(window != nullptr ? window->frameGeometry().center() : available.center());
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() - placed.height() + 1));
    dialog.resize(size);
    // Moved by hand, so showing it does not centre it over its parent again, past the screen's edge.
    dialog.move(placed.topLeft());
}

// Places its dialog again each time it is shown: only then is its frame known, and its asker's window may
// have moved since it was made.
class Placement final : public QObject {
public:
    explicit Placement(QFileDialog& dialog)
        : QObject(&dialog)
    {
        dialog.installEventFilter(this);
    }

    void setOver(const QWidget* over) { m_over = over; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            place(static_cast<QFileDialog&>(*watched), m_over.data());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<const QWidget> m_over;
};

} // namespace

void keepStateUnderHome()
{
    const QString settingsFolder = Home::folder(QStringLiteral("Settings"));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsFolder);
    }
}

void fitToScreen(QFileDialog& dialog, const QWidget* over)
{
    Placement* placement = nullptr;
    for (QObject* child : dialog.children()) {
        if ((placement = dynamic_cast<Placement*>(child)) != nullptr) {
            break;
        }
    }
    if (placement == nullptr) {
        placement = new Placement(dialog);
    }
    placement->setOver(over);
    place(dialog, over);
}

QFileDialog* make(QWidget* over, const QString& caption, const QString& directory, const QString& filter)
{
    keepStateUnderHome();
    QWidget* window = over != nullptr ? over->window() : nullptr;
    auto* dialog = new QFileDialog(window, caption, directory, filter);
    prepare(*dialog, over);
    return dialog;
}

void prepare(QFileDialog& dialog, QWidget* over)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (over != nullptr && over != dialog.parentWidget()) {
        QObject::connect(over, &QObject::destroyed, &dialog, [dialog = &dialog] { endForGoneAsker(*dialog); });
    }
    fitToScreen(dialog, over);
}

} // namespace FileDialogs
