#pragma once

#include "UIComponents/Notification/NotificationView.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QTimer;

// Shows the banners of one screen at the top of its view. A newer banner replaces an older one once it has
// come in; each banner fades out after its visible duration. At most one hide is pending.
class NotificationManager : public QObject {
    Q_OBJECT

public:
    static constexpr double animationSeconds = 0.3;
    static constexpr int topMargin = 16;
    static constexpr int heightWithSubtitle = 68;
    static constexpr int heightWithoutSubtitle = 40;
    // The banner's side margin, as a share of the window's width.
    static constexpr double sideMarginShare = 0.045;

    explicit NotificationManager(QObject* parent = nullptr);

    virtual void show(const NotificationViewUI& description, QWidget* container);

    QRect defaultNotificationFrame() const { return m_defaultNotificationFrame; }
    // Newest first; banners that their screen already destroyed are left out.
    std::vector<NotificationView*> notificationViews() const;
    bool isHidePending() const;

protected:
    virtual void animateIn(NotificationViewAnimationStyle style, double hideAfterSeconds);
    virtual void scheduleHide(double afterSeconds);
    virtual void hide(bool animated);
    virtual void removeLast();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void layOut(NotificationView& banner, double translationY = 0.0) const;
    void pruneDestroyed();

    QRect m_defaultNotificationFrame;
    std::vector<QPointer<NotificationView>> m_notificationViews;
    QTimer* m_hideNotificationViewTimer;
};
