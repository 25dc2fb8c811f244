#pragma once

#include "UIComponents/Popup/QvIcon.h"
#include "UIComponents/Popup/QvPopupTemplate.h"

#include <QString>

#include <functional>
#include <optional>

// Everything a popup shows and does. Texts are localisation keys, or texts already localised (a text that
// is no key shows as it is).
struct QvPopupViewModel {
    QvIcon icon;
    QvPopupTemplate popupTemplate;
    std::optional<QString> title;
    std::optional<QString> message;
    std::optional<QString> close;
    std::optional<QString> action;
    std::function<void()> closeCompletion;
    std::function<void()> actionCompletion;
    // The buttons dismiss the popup, then run their completion.
    bool autoHide;
    // The two buttons swap places.
    bool isInverted;
    // A tap outside the card dismisses the popup.
    bool isDismissible;

    // The one shape of every error message: alert icon, "common.error", the message, "common.ok".
    static QvPopupViewModel error(const QString& message, QvPopupTemplate popupTemplate = QvPopupTemplate::red,
                                  std::function<void()> closeCompletion = {});
};
