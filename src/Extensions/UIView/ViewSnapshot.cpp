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

// The content view of the first shown window, where a snapshot is attached while it is taken.
QWidget* firstWindowContent()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isWindow() || !window->isVisible() || window->windowType() == Qt::Desktop) {
            continue;
        }
        if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
            return mainWindow->centralWidget();
        }
        return window;
    }
    return nullptr;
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
    auto host = std::make_unique<QWidget>(firstWindowContent());
    // Clear: nothing of the host shows where the view draws nothing.
    host->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = view.release();
    layout->addWidget(content);
    // Far below anything visible while it is laid out and drawn.
    host->move(0, QWIDGETSIZE_MAX / 2);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->geometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->activate();
    host->resize(fittingSize(*content, screenSize));
    layout->activate();
    const QImage image = UIView::asImage(*host);
    host.reset();
    return image;
}

} // namespace View
