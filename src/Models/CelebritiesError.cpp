#include "Models/CelebritiesError.h"

#include "Platform/Localization.h"

QString localizedDescription(CelebritiesError error)
{
    switch (error) {
    case CelebritiesError::getCelebrities:
        return localized(QStringLiteral("browseCelebrities.error.getCelebrities"));
    }
    return {};
}
