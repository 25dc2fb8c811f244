/*
 * Builds the store page address from the configured host and identifier; strict parsing leaves a
 * malformed result an invalid URL.
 */
#include "Scenes/ChooseParents/StoreLinks.h"

#include "Services/AppConfiguration.h"

namespace StoreLinks {

QUrl storePageURL()
{
    const AppConfiguration& configuration = AppConfiguration::shared();
    return QUrl(
        QStringLiteral("https://%1/app/Corvel/%2").arg(configuration.appStoreHost, configuration.appStoreIdentifier),
        QUrl::StrictMode);
}

} // namespace StoreLinks
