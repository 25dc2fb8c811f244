/*
 * Builds the view model of an error popup: its only button dismisses it and then runs
 * closeCompletion, which may be empty, while a tap outside the card leaves it open.
 */
#include "UIComponents/Popup/QvPopupViewModel.h"

QvPopupViewModel QvPopupViewModel::error(const QString& message, QvPopupTemplate popupTemplate,
                                         std::function<void()> closeCompletion)
{
    return QvPopupViewModel{
        .icon = QvIcon::alert,
        .popupTemplate = popupTemplate,
        .title = QStringLiteral("common.error"),
        .message = message,
        .close = QStringLiteral("common.ok"),
        .action = std::nullopt,
        .closeCompletion = std::move(closeCompletion),
        .actionCompletion = {},
        .autoHide = true,
        .isInverted = false,
        .isDismissible = false,
    };
}
