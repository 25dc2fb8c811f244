#include "UIComponents/Framework/FileDialogs.h"

#include "Platform/Foundation/Dispatch.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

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
    Dispatch::onMain([ended = QPointer(&dialog)] { delete ended.data(); });
}

} // namespace

void fitToScreen(QFileDialog& dialog, const QWidget* over)
{
    const QWidget* window = over != nullptr ? over->window() : nullptr;
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize size = QSize(preferredWidth, preferredHeight).boundedTo(available.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(window != nullptr ? window->frameGeometry().center() : available.center());
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() - size.width() + 1));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() - size.height() + 1));
    dialog.resize(size);
    // Moved by hand, so showing it does not centre it over its parent again, past the screen's edge.
    dialog.move(placed.topLeft());
}

QFileDialog* make(QWidget* over, const QString& caption, const QString& directory, const QString& filter)
{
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
