#pragma once

#include <QFont>
#include <QString>

#include <optional>

// How a banner comes in: fading in where it stands, or sliding down from above the top edge as it fades in.
enum class NotificationViewAnimationStyle { fade, translation };

// One banner: a title, an optional second line, their look and how long the banner stays.
struct NotificationViewUI {
    QString title;
    std::optional<QString> subtitle;
    Qt::Alignment textAlignment = Qt::AlignCenter;
    QFont titleFont;
    QFont subtitleFont;
    double visibleDuration = 3.0;
    NotificationViewAnimationStyle animationStyle = NotificationViewAnimationStyle::translation;
};
