/*
 * Builds the store page's address from the application's configuration, as a URL for the page
 * itself and as text with a query for the review page.
 */
#include "Services/StoreLinks.h"

#include "Services/AppConfiguration.h"

namespace {

QString storePageAddress()
{
    const AppConfiguration& configuration = AppConfiguration::shared();
    return QStringLiteral("https://%1/app/Corvel/%2").arg(configuration.appStoreHost, configuration.appStoreIdentifier);
}

} // namespace

namespace StoreLinks {

QUrl storePageURL()
{
    return QUrl(storePageAddress(), QUrl::StrictMode);
}

} // namespace StoreLinks

const QString& writeReviewURL()
{
    // Later calls return this same text.
    static const QString address = storePageAddress() + QStringLiteral("?action=write-review");
    return address;
}
