/*
 * Looks up the localized text for a storage error by its key.
 */
#include "Managers/StorageError.h"

#include "Platform/Foundation/Localization.h"

QString localizedDescription(StorageError error)
{
    switch (error) {
    case StorageError::cannotReachURL:
        return localized(QStringLiteral("storage.error.cannotReachURL"));
    case StorageError::fileWithoutData:
        return localized(QStringLiteral("storage.error.fileWithoutData"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}
