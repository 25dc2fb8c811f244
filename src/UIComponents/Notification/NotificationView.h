#pragma once

#include "UIComponents/Notification/NotificationViewUI.h"

#include <QWidget>

class QLabel;
class QvDesignableView;

// The banner: a rounded white card with a soft shadow, its title above an optional subtitle.
class NotificationView : public QWidget {
    Q_OBJECT

public:
    explicit NotificationView(const QRect& frame, QWidget* parent = nullptr);
    // Destroyed while it fades out (its screen goes, the window closes), it ends that fade unrun: its end
    // would reach the banners' manager from a banner half destroyed.
    ~NotificationView() override;

    void configure(const NotificationViewUI& description);

    QvDesignableView* contentView() const { return m_contentView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    bool hasSubtitle() const { return m_hasSubtitle; }

private:
    QvDesignableView* m_contentView;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    bool m_hasSubtitle = false;
};
