#include "Extensions/UIView/ViewSnapshot.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace UIView {

QImage asImage(QWidget& view)
{
    const qreal ratio = view.devicePixelRatioF();
    QImage image((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // A background is drawn only where the view fills its own.
    const QWidget::RenderFlags flags =
        view.autoFillBackground() ? QWidget::DrawWindowBackground | QWidget::DrawChildren : QWidget::DrawChildren;
    view.render(&image, QPoint(), QRegion(), flags);
    return image;
}

} // namespace UIView

namespace View {

namespace {

// The first shown window: the phone's screen, whose size a snapshot is measured against.
QWidget* firstWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isWindow() && window->isVisible() && window->windowType() != Qt::Desktop) {
            return window;
        }
    }
    return nullptr;
}

// Where a snapshot is attached while it is taken: the window's content view.
QWidget* contentOf(QWidget* window)
{
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        return mainWindow->centralWidget();
    }
    return window;
}

// Without a window the desktop's screen stands in for it.
QSize measuringSize(const QWidget* window)
{
    if (window != nullptr) {
        return window->size();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

QSize fittingSize(const QWidget& view, QSize proposal)
{
    const QSizePolicy policy = view.sizePolicy();
    const QSize hint = view.sizeHint().expandedTo(view.minimumSizeHint());
    const int width = (policy.horizontalPolicy() & QSizePolicy::ExpandFlag) ? proposal.width() : hint.width();
    int height = (policy.verticalPolicy() & QSizePolicy::ExpandFlag) ? proposal.height() : hint.height();
    if (view.hasHeightForWidth()) {
        height = view.heightForWidth(width);
    }
    return QSize(width, height).expandedTo(view.minimumSize()).boundedTo(view.maximumSize());
}

QImage snapshot(std::unique_ptr<QWidget> view)
{
    QWidget* window = firstWindow();
    auto host = std::make_unique<QWidget>(window != nullptr ? contentOf(window) : nullptr);
    // Clear: nothing of the host shows where the view draws nothing.
    host->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = view.release();
    layout->addWidget(content);
    // Far below anything visible while it is laid out and drawn.
    host->move(0, QWIDGETSIZE_MAX / 2);

    layout->activate();
    host->resize(fittingSize(*content, measuringSize(window)));
    layout->activate();
    const QImage image = UIView::asImage(*host);
    host.reset();
    return image;
}

} // namespace View
