#include "Extensions/UIViewControllerLoading.h"

#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Loading/LoadingView.h"

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace UIViewController {

namespace {

constexpr double shadowAlpha = 0.2;

// A radial darkening, black at its centre fading to clear at its corners. It lies over the window (the
// phone's screen) wherever the screen's view sits in it, and follows both when they are resized.
class LoadingShadow final : public QWidget {
public:
    explicit LoadingShadow(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(loadingShadowName);
        // A layer: it draws over the screen but takes no clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
        window()->installEventFilter(this);
        place();
        auto* fadeIn = new QVariantAnimation(this);
        fadeIn->setStartValue(0.0);
        fadeIn->setEndValue(shadowAlpha);
        fadeIn->setDuration(static_cast<int>(AnimationTiming::seconds(loadingShadowFadeSeconds).count()));
        connect(fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_alpha = value.toDouble();
            update();
        });
        fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            place();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const QRectF bounds = rect();
        QRadialGradient gradient(bounds.center(), QLineF(bounds.center(), bounds.topLeft()).length());
        gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, static_cast<float>(m_alpha)));
        gradient.setColorAt(1, Qt::transparent);
        QPainter(this).fillRect(bounds, gradient);
    }

private:
    void place()
    {
        const QWidget* screen = window();
        const QPoint screenOrigin = parentWidget()->mapFrom(screen, QPoint(0, 0));
        setGeometry(loadingShadowFrame(QRect(QPoint(0, 0), screen->size())).translated(screenOrigin));
    }

    double m_alpha = 0.0;
};

} // namespace

QRect loadingShadowFrame(const QRect& bounds)
{
    return {-bounds.width() / 2, 0, 2 * bounds.width(), bounds.height()};
}

void showLoading(ViewController& controller)
{
    QWidget* root = controller.view();
    if (root->findChild<QWidget*>(loadingShadowName, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* shadow = new LoadingShadow(root);
        shadow->show();
        shadow->raise();
    }
    if (root->findChild<LoadingView*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        auto* loading = new LoadingView(root->rect(), root);
        loading->show();
        loading->raise();
        // It takes the keyboard too: a key must not reach the focused control under it.
        loading->setFocus(Qt::OtherFocusReason);
    }
}

void hideLoading(ViewController& controller)
{
    QWidget* root = controller.view();
    root->setEnabled(true);
    for (auto* loading : root->findChildren<LoadingView*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete loading;
    }
    for (auto* shadow : root->findChildren<QWidget*>(loadingShadowName, Qt::FindDirectChildrenOnly)) {
        delete shadow;
    }
}

} // namespace UIViewController
