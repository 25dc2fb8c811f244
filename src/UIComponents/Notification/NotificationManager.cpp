#include "UIComponents/Notification/NotificationManager.h"

#include "Extensions/UIApplication.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"

#include <QEvent>
#include <QTimer>
#include <QVariantAnimation>

NotificationManager::NotificationManager(QObject* parent)
    : QObject(parent)
    , m_hideNotificationViewTimer(new QTimer(this))
{
    // The app's window is the phone's screen.
    const QWidget* window = UIApplication::firstKeyWindow();
    const int screenWidth = window != nullptr ? window->width() : 0;
    const int width = qRound((1.0 - 2 * sideMarginShare) * screenWidth);
    // The desktop's windows have no top safe-area inset.
    const int top = window != nullptr ? UIApplication::topSafeAreaInset() : 0;
    m_defaultNotificationFrame = QRect((screenWidth - width) / 2, top, width, qRound(0.12 * width));

    m_hideNotificationViewTimer->setSingleShot(true);
    connect(m_hideNotificationViewTimer, &QTimer::timeout, this, [this] { hide(true); });
}

std::vector<NotificationView*> NotificationManager::notificationViews() const
{
    std::vector<NotificationView*> views;
    for (const auto& view : m_notificationViews) {
        if (view) {
            views.push_back(view);
        }
    }
    return views;
}

bool NotificationManager::isHidePending() const
{
    return m_hideNotificationViewTimer->isActive();
}

void NotificationManager::show(const NotificationViewUI& description, QWidget* container)
{
    m_hideNotificationViewTimer->stop();
    auto* banner = new NotificationView(m_defaultNotificationFrame, container);
    banner->configure(description);
    Fade::setOpacity(*banner, 0.0);
    container->installEventFilter(this);
    layOut(*banner);
    banner->show();
    banner->raise();
    m_notificationViews.insert(m_notificationViews.begin(), banner);
    animateIn(description.animationStyle, description.visibleDuration);
}

void NotificationManager::layOut(NotificationView& banner, double translationY) const
{
    // Pinned under the top edge, inset on both sides by a share of the placed window, as high as its lines need.
    const int inset = qRound(sideMarginShare * banner.window()->width());
    const int width = std::max(0, banner.parentWidget()->width() - 2 * inset);
    const int height = banner.hasSubtitle() ? heightWithSubtitle : heightWithoutSubtitle;
    banner.setGeometry(inset, topMargin + qRound(translationY), width, height);
}

void NotificationManager::animateIn(NotificationViewAnimationStyle style, double hideAfterSeconds)
{
    pruneDestroyed();
    if (m_notificationViews.empty()) {
        return;
    }
    NotificationView* banner = m_notificationViews.front();
    // Fully above the top edge: its whole height and the margin above it.
    const double startY =
        style == NotificationViewAnimationStyle::translation
            ? -(topMargin + (banner->hasSubtitle() ? heightWithSubtitle : heightWithoutSubtitle) + topMargin)
            : 0.0;
    auto* animation = new QVariantAnimation(banner);
    animation->setDuration(static_cast<int>(AnimationTiming::seconds(animationSeconds).count()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    const auto apply = [this, banner, startY](double progress) {
        Fade::setOpacity(*banner, progress);
        layOut(*banner, startY * (1.0 - progress));
    };
    apply(0.0);
    connect(animation, &QVariantAnimation::valueChanged, banner,
            [apply](const QVariant& value) { apply(value.toDouble()); });
    // Finished or interrupted (the banner went away with its screen), the hide is scheduled.
    connect(animation, &QObject::destroyed, this, [this, hideAfterSeconds] { scheduleHide(hideAfterSeconds); });
    connect(animation, &QAbstractAnimation::finished, animation, &QObject::deleteLater);
    animation->start();
}

void NotificationManager::scheduleHide(double afterSeconds)
{
    pruneDestroyed();
    while (m_notificationViews.size() >= 2) {
        // Out of the list and off the screen at once, deleted on a later turn: this may run while the
        // oldest banner's own appearance, its child, is being destroyed, and deleting the banner here
        // would delete that animation a second time. Its interrupted appearance schedules a hide as it dies.
        NotificationView* oldest = m_notificationViews.back();
        m_notificationViews.pop_back();
        oldest->hide();
        oldest->deleteLater();
    }
    m_hideNotificationViewTimer->start(AnimationTiming::seconds(afterSeconds));
}

void NotificationManager::hide(bool animated)
{
    m_hideNotificationViewTimer->stop();
    if (!animated) {
        removeLast();
        return;
    }
    pruneDestroyed();
    if (m_notificationViews.empty()) {
        return;
    }
    Fade::animate(*m_notificationViews.back(), 0.0, AnimationTiming::seconds(animationSeconds),
                  [self = QPointer(this)] {
                      if (self) {
                          self->removeLast();
                      }
                  });
}

void NotificationManager::removeLast()
{
    pruneDestroyed();
    if (m_notificationViews.empty()) {
        return;
    }
    m_notificationViews.back()->deleteLater();
    m_notificationViews.pop_back();
}

void NotificationManager::pruneDestroyed()
{
    std::erase_if(m_notificationViews, [](const QPointer<NotificationView>& view) { return view.isNull(); });
}

bool NotificationManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        for (NotificationView* banner : notificationViews()) {
            if (banner->parentWidget() == watched) {
                layOut(*banner);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
