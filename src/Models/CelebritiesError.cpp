/*
 * Looks up the localized text for the catalogue server's failure.
 */
#include "Models/CelebritiesError.h"

#include "Platform/Foundation/Localization.h"

QString localizedDescription(CelebritiesError error)
{
    switch (error) {
    case CelebritiesError::getCelebrities:
        return localized(QStringLiteral("browseCelebrities.error.getCelebrities"));
    }
    // Reached only by a value outside the enum.
    return {};
}
