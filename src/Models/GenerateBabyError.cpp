/*
 * Looks up the localized text for an error of a two-parent generation.
 */
#include "Models/GenerateBabyError.h"

#include "Platform/Foundation/Localization.h"

QString localizedDescription(GenerateBabyError error)
{
    // Without a default label, compilers can warn when a new enumerator has no case here.
    switch (error) {
    case GenerateBabyError::cannotGenerate:
        return localized(QStringLiteral("generateBaby.error.cannotGenerate"));
    case GenerateBabyError::downloadFailed:
        return localized(QStringLiteral("generateBaby.error.downloadFailed"));
    case GenerateBabyError::defaultPathsEmpty:
        return localized(QStringLiteral("generateBaby.error.defaultPathsEmpty"));
    }
    return {};
}
