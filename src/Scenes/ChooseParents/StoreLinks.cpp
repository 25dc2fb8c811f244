#include "Scenes/ChooseParents/StoreLinks.h"

#include "Services/AppConfiguration.h"

namespace StoreLinks {

QUrl storePageURL()
{
    return QUrl(AppConfiguration::shared().storePageAddress, QUrl::StrictMode);
}

const QUrl& writeReviewURL()
{
    static const QUrl url(AppConfiguration::shared().storePageAddress + QStringLiteral("?action=write-review"),
                          QUrl::StrictMode);
    return url;
}

} // namespace StoreLinks
