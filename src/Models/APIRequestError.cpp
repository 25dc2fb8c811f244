/*
 * Looks up the localized text for the catalogue download's error.
 */
#include "Models/APIRequestError.h"

#include "Platform/Foundation/Localization.h"

QString localizedDescription(APIRequestError error)
{
    switch (error) {
    case APIRequestError::cannotDecode:
        return localized(QStringLiteral("common.error.cannotDecode"));
    }
    // Reached only by a value outside the enum.
    return {};
}
