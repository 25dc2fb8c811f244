#pragma once

#include "Platform/Json/RawValues.h"

#include <QString>

// The errors of the sharing area; each text is the localisation key "sharing.error.<case>".
enum class ShareContentError { failed, appNotInstalled, missingPermissions, emptyURL };

template <> struct RawValues<ShareContentError> {
    static constexpr std::array entries{
        std::pair{ShareContentError::failed, "failed"},
        std::pair{ShareContentError::appNotInstalled, "appNotInstalled"},
        std::pair{ShareContentError::missingPermissions, "missingPermissions"},
        std::pair{ShareContentError::emptyURL, "emptyURL"},
    };
};

QString localizedDescription(ShareContentError error);
